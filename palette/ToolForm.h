#pragma once

#include "common/Language.h"
#include "palette/SelectionTables.h"
#include "palette/ToolWindowLogic.h"
#include "palette/ToolWindowServices.h"
#include "palette/ToolbarLayout.h"
#include "surface/ToolState.h"

#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTimer;
class QWindow;
class QToolButton;

namespace markora {

class TScreenForm;

// The tool window: a small stay-on-top palette at the top right of the screen.
// Collapsed it is the Start button alone; while the screen is frozen it shows the
// toolbar. It owns the tool, pen and freeze state and the frozen pictures.
class TToolForm : public QWidget {
    Q_OBJECT
  public:
    explicit TToolForm(ToolWindowServices services, QWidget* parent = nullptr);
    ~TToolForm() override;

    // The drawing surface is created after the tool window; it is handed in here.
    void AttachSurface(TScreenForm* surface);

    TToolState& State() { return state_; }
    ToolWindowLogic& Logic() { return *logic_; }
    QMenu* PopupMenu1() { return popupMenu1_; }
    QPushButton* StartFertigBtn() { return startFertigBtn_; }
    QToolButton* Button(const char* name) const { return buttons_.value(QLatin1String(name)); }
    QAction* MenuItem(const char* name) const { return menuItems_.value(QLatin1String(name)); }
    QTimer* Timer1() { return timer1_; }
    bool FirstActivation() const { return firstActivation_; }
    // A freeze the program starts by itself is due, or a freeze is reading the
    // screen.
    bool FreezePending() const;

    // The error boxes of the tool window and of its host.
    IMessages& Messages() { return *services_.Messages; }

    void StartFertigBtnClick();
    void Timer1Timer();
    void FormActivate();
    // This start only: the first activation freezes the screen as AutoOpen
    // does, and the stored AutoOpen stays as it is.
    void FreezeAtFirstActivation() { freezeAtFirstActivation_ = true; }
    void CollapseToolWindow();
    void ExpandToolWindow();
    void UpdateStartDoneButton();
    // Puts the tool window's texts in one language on: the Start/Done texts, the
    // context menu's captions and the buttons' hints. The window is made German.
    void ApplyTexts(Language language);
    void HideToolFeedback() { logic_->HideToolFeedback(); }
    // The context menu opens: the outline leaves the surface first.
    void PopupMenu1Popup();
    // Whether a pointer at this screen point is over a control whose moves take
    // the outline off the surface (all but four tool buttons and the gaps).
    bool ReportsPointerMove(QPoint global) const;
    void ShowToolFeedback() { logic_->ShowToolFeedback(); }
    // False when the screen could not be read; then no surface is shown.
    bool FreezeScreen();
    // The six commands, each a button, a menu item and a shortcut.
    void RueckgaengigBtnClick() { logic_->RueckgaengigBtnClick(); }
    void ClearBtnClick() { logic_->ClearBtnClick(); }
    void DruckBtnClick();
    void SaveBtnClick();
    void ClipBtnClick();
    void InfoBtnClick();
    QtSaveDialog& SaveBMP() { return *services_.SaveDialog; }
    // Applies StiftdickeMode, FarbMode and WerkzeugMode through the handlers.
    void ApplySettings();

    // One handler per width, colour and tool: button and menu item share it.
    void SelectWidthStep(int index);
    void SelectColour(int index);
    void SelectTool(int index);
    // The handler of the command in this row of kCommands.
    void RunCommand(int index);

    // Puts the window at the top right of the primary screen, frame included.
    void PlaceTopRight();
    // Moves the window so that the outer frame the system draws has its top
    // left corner here.
    void MoveFrameTo(TPoint corner);
    // The screen the last Start froze; null once it is gone.
    QScreen* FrozenScreen() const { return frozenScreen_; }
    // Where the window belongs when the screen is not frozen: where it is now,
    // or, while it sits at the top right of a screen frozen under the pointer,
    // where it came from. The settings store this place.
    QPoint StoredPlace() const;

  signals:
    // At the first activation, when the program is about to freeze the screen
    // by itself (AutoOpen, a --toggle start): what the freeze needs can be
    // made ready now rather than by the freeze.
    void FreezeComing();
    // Done has given the screen back (the surface is closed, the window
    // collapsed), also when the frozen screen went away.
    void FreezeEnded();

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    void FormCreate();
    void BuildToolbar();
    void BuildPopupMenu();
    // A group's controls in its table's order: each face's button and menu item.
    struct ChoiceGroup {
        std::vector<const ControlFace*> Faces;
        std::vector<QToolButton*> Buttons;
        std::vector<QAction*> MenuItems;
        void Check(int index) const;
        void ApplyTexts(Language language) const;
    };
    // Makes the button and the menu item of each row, both running pick with the
    // row's index; BuildPopupMenu puts the menu items in their menus.
    template <typename Rows>
    void BuildGroup(ChoiceGroup& group, ToolbarGroup place, const Rows& rows,
                    void (TToolForm::*pick)(int));
    QToolButton* MakeButton(const ControlFace& face, ToolbarCell cell);
    QAction* MakeMenuItem(const char* name, const char* shortcut, std::optional<Glyph> image);
    void SetClientHeight(int h);
    void KeepAboveSurface(bool keep);
    // Brings the tool window to the front of the shown surface: makes it the
    // surface's transient anew and raises it.
    void BringToFront();
    // Brings the tool window to the front if the window system stacks it below
    // the shown surface, now and a few times over the next second or two.
    void KeepInFront();
    void CheckInFront();
    // Done's part that never ends the program: the surface closes and the window
    // collapses and goes back to its place; the pictures stay.
    void EndFreeze();
    void ScreenRemoved(QScreen* screen);
    template <typename Command> void WithoutOutline(Command command);

    TToolState state_;
    // After state_, so it goes first: the capture's segment may still be the
    // original picture's memory, and the capture hands the picture its own copy
    // before letting the segment go.
    ToolWindowServices services_;
    SettingsVariables& settings_;
    // The Start/Done button's caption and hint while Collapsed and while
    // Frozen, in the language ApplyTexts last put on.
    struct StartTexts {
        QString Captions[2];
        QString Hints[2];
    } startTexts_;
    std::unique_ptr<ISurfaceWindow> surfaceWindow_;
    std::unique_ptr<ToolWindowLogic> logic_;
    std::unique_ptr<DrawingSurface> detachedSurface_; // until the real one is attached
    TScreenForm* surface_ = nullptr;
    bool firstActivation_ = true;
    bool closing_ = false;
    bool freezeAtFirstActivation_ = false;
    QPointer<QScreen> frozenScreen_;
    // Set while the window sits at the top right of a screen frozen under the
    // pointer: the place it goes back to.
    std::optional<QPoint> placeBeforeFreeze_;
    // A capture waits for the desktop portal in a local event loop; a timer or a
    // queued event must not start a second freeze inside the first.
    bool freezing_ = false;
    // The surface was shown and the window system has not yet shown it on the
    // screen.
    bool surfaceMapPending_ = false;
    QPointer<QWindow> surfaceHandle_; // the surface's window, whose exposes it watches
    // Counts the series of checks KeepInFront starts: only the latest runs.
    unsigned frontChecks_ = 0;
    // Where the window was placed at the first activation (top right, or the
    // stored position); a compositor that places windows itself is asked to keep
    // it there.
    QPoint place_{-1, -1};
    void KeepPlace();

    QPushButton* startFertigBtn_ = nullptr;
    QWidget* toolBar1_ = nullptr;
    QMenu* popupMenu1_ = nullptr;
    QAction* startFertig1_ = nullptr;
    QTimer* timer1_ = nullptr;
    QMap<QString, QToolButton*> buttons_;
    QMap<QString, QAction*> menuItems_;
    QMenu* widthMenu_ = nullptr;
    QMenu* colourMenu_ = nullptr;
    ChoiceGroup widths_;
    ChoiceGroup colours_;
    ChoiceGroup tools_;
    ChoiceGroup commands_;
};

} // namespace markora
