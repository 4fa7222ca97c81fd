#pragma once

#include "platform/PortalPicture.h"
#include "platform/ScreenCapture.h"

#include <QDBusConnection>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

namespace markora {

// What one request to the desktop portal's Screenshot interface gave: the
// address of the picture file, or why there is none.
struct PortalAnswer {
    bool Ok = false;
    QString Uri;
    QString Error; // German, for the "Fehler" box
};

// Asks org.freedesktop.portal.Screenshot for a picture of the desktop without
// asking the user (interactive=false) and waits for the answer in a local event
// loop that holds back all user input, so no second Start can begin meanwhile.
// Only a Response from the portal's own bus name counts; another client's is
// ignored, and the wait goes on.
// parentWindow is "x11:<hex id>" or empty.
PortalAnswer RequestPortalScreenshot(const QDBusConnection& bus, const QString& parentWindow,
                                     int timeoutMs);

// The screen capture of Wayland sessions: there neither the X server of XWayland
// nor Qt's grab sees the screen, the compositor hands it out through the portal.
class PortalScreenCapture final : public IScreenCapture {
  public:
    // The first use on some desktops asks the user once; 30 s leave time for that.
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit PortalScreenCapture(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 int timeoutMs = kDefaultTimeoutMs);

    // The window the portal may place its questions over (the tool window).
    void SetParentWindow(const QWidget* window) override { parent_ = window; }

    bool Grab(const ScreenMetrics& screen, QString& error) override;
    void CopyTo(TBitmap& target) override;

  private:
    QString ParentWindowHandle() const;

    QDBusConnection bus_;
    int timeoutMs_;
    QPointer<const QWidget> parent_;
    QImage shot_;
    PortalPictureBuffers kept_;
};

// TakePortalPicture with the limit for the desktop Qt shows now.
QImage TakePortalPicture(const QString& uri, QString& error);

// The bounding box of all screens in logical coordinates; the primary screen's
// own rectangle where there is no GUI application.
QRect DesktopLogicalRect(const ScreenMetrics& screen);

// That bounding box in device pixels, at the largest ratio of any screen.
QSize DesktopDeviceSize(const ScreenMetrics& screen);

} // namespace markora
