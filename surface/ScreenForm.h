#pragma once

#include "platform/ScreenCapture.h"
#include "surface/DrawingSurface.h"
#include "surface/ImageView.h"
#include "surface/TextEdit.h"
#include "surface/ToolState.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>

class QMenu;

namespace markora {

// The drawing surface: a borderless window over the whole frozen screen showing
// the surface picture, picture pixel (x, y) on the screen's pixel (x, y).
class TScreenForm : public QWidget {
    Q_OBJECT
  public:
    explicit TScreenForm(TToolState& tools, QWidget* parent = nullptr);
    ~TScreenForm() override;

    DrawingSurface& Drawing() { return drawing_; }
    TImage* Img1() { return img1_; }
    // The text box and its font are made when the text tool first needs them,
    // or when the program has time after the start (PrepareTextBox): together
    // they cost more than the rest of the start-up's own work, and the tool
    // window's first paint needs neither.
    TTextEdit* Edit1();
    void PrepareTextBox();
    // The program's own shortcuts that win over the text box's.
    void SetReservedShortcuts(QList<QKeySequence> keys);

    // The tool window's context menu, used as this window's own.
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    // MauszeigerMode: 2 hides the pointer over the picture, anything else shows it.
    std::function<int()> PointerMode;
    // Runs when the surface is closed other than by the tool window's Done.
    std::function<void()> OnClosedByUser;

    // Makes the window and the window system's image of it for a screen while
    // the surface is not shown, and touches every page of the image on a
    // thread: the first paint of a whole screen into fresh memory would
    // otherwise pay for them, about 100 ms at 4K here, with the surface
    // already on screen.
    void PrepareBackingStore(const ScreenMetrics& screen);
    void ApplyPointerStyle();
    // Covers the screen exactly and shows the picture, picture pixel on device
    // pixel.
    void ShowCovering(const ScreenMetrics& screen);
    void RepaintAll();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormShow();
    void FormKeyDown(int key, TShiftState shift);
    void FormKeyUp(int key, TShiftState shift);
    void SyncTextBox();
    // Places the window over the screen, picture pixel on device pixel.
    void Cover(const ScreenMetrics& screen);
    // Waits for the thread touching the window image, if it runs.
    void FinishPreparing();

    TToolState& tools_;
    DrawingSurface drawing_;
    TImage* img1_;
    TTextEdit* edit1_ = nullptr;
    QList<QKeySequence> reservedShortcuts_;
    bool syncing_ = false;
    QMenu* popupMenu_ = nullptr;
    std::thread toucher_;
    std::atomic<bool> stopPreparing_{false};
};

} // namespace markora
