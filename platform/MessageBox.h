#pragma once

#include "output/ExportPorts.h"

#include <QMargins>
#include <QObject>
#include <QString>

class QWidget;

namespace markora {

// Modal error boxes with one OK button. ShowErrorBox is the program's own
// message (caption "Fehler", centred on the screen); ShowApplicationError is the
// default display of a failed command, captioned with the application's title
// (QGuiApplication::applicationDisplayName).
// The parent, if given (the tool window), keeps the box above the program's
// stay-on-top windows; the box is centred on the screen either way.
class QtMessages final : public IMessages {
  public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void ShowErrorBox(const std::string& text) override;
    void ShowApplicationError(const std::string& text) override;

  private:
    QWidget* parent_;
};

void ShowErrorMessage(QWidget* parent, const QString& caption, const QString& text);

// Keeps a top-level window centred on a screen, frame included: the screen of
// its parent, else the one under the pointer. The frame belongs to the window
// manager and is known only once the window has been framed, which on X11
// happens after it is mapped; so a showing placed with no known frame is
// centred again as soon as the frame has come, and the frame is remembered for
// the program's other windows, which the same window manager frames alike.
class ScreenCentring final : public QObject {
  public:
    enum class When {
        EveryShowing,
        FirstShowing, // later showings keep the place the user may have moved it to
    };
    // Watches window's showings; owned by window.
    ScreenCentring(QWidget* window, When when);
    // Centres again at once, for a window that settles its size only in its own
    // show handler, after the showing has been centred with the size before.
    void CentreAgain();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void Centre(const QMargins& frame);
    QMargins CurrentFrame() const;
    void FrameMaybeKnown();

    QWidget* window_;
    QObject* watchedHandle_ = nullptr;
    When when_;
    bool shownBefore_ = false;
    bool awaitingFrame_ = false; // centred with a frame that may not be the real one
    QMargins placedWith_;
};

// The wait cursor as Qt's override cursor, which every window of the program
// shows. Hide undoes one Show.
class QtWaitCursor final : public IWaitCursor {
  public:
    void Show() override;
    void Hide() override;
};

} // namespace markora
