#include "platform/EndSignals.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include <cstdio>

namespace markora {

// Windows asks every top-level window whether the session may end
// (WM_QUERYENDSESSION) and then tells it whether it does (WM_ENDSESSION);
// once a window has returned from the second with wParam TRUE, the process may
// be ended at any moment. The question changes nothing: Qt answers yes, and a
// logout that another program then cancels leaves Markora running, as Windows
// programs stay when nothing ended. The end itself runs the path SIGTERM runs
// on Linux, at once, from within the message: the settings written with no
// message box to confirm (nobody may be there to), the pictures let go. Qt's
// own handling of the message goes on afterwards; it is never swallowed.
struct EndSignalWatch::System final : QAbstractNativeEventFilter {
    explicit System(EndSignalWatch& watch) : watch_(watch) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        // Every top-level window, Qt's hidden ones included, gets it: the
        // program's end makes sure it runs once.
        if (msg->message == WM_ENDSESSION && msg->wParam) emit watch_.EndingNow();
        return false;
    }

    EndSignalWatch& watch_;
    bool installed_ = false;
};

EndSignalWatch::EndSignalWatch(QObject* parent)
    : QObject(parent), system_(std::make_unique<System>(*this)) {
    if (!QCoreApplication::instance()) {
        std::fputs("markora: the end of the session cannot be watched before the application "
                   "exists\n",
                   stderr);
        return;
    }
    QCoreApplication::instance()->installNativeEventFilter(system_.get());
    system_->installed_ = true;
}

EndSignalWatch::~EndSignalWatch() {
    if (system_->installed_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(system_.get());
}

bool EndSignalWatch::Installed() const {
    return system_->installed_;
}

} // namespace markora
