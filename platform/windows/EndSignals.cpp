#include "platform/EndSignals.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include <cstdio>

namespace markora {

// Windows asks every top-level window whether the session may end
// (WM_QUERYENDSESSION) and then tells it that it ends (WM_ENDSESSION, wParam
// TRUE); once a window has returned from the second the process may be ended
// at any moment. The question is taken as the request to end, the same one
// SIGTERM makes at a logout on Linux: the program closes at its next rest,
// normally right after the answer (which Qt gives: yes), with the settings
// written. A logout that another program then cancels leaves Markora closed,
// as a user who logs out expects it to be anyway. Should the close not have
// come by the time the session ends (a handler at work all along), it comes
// then, at once. Qt's own handling of both messages goes on afterwards: they
// are never swallowed.
struct EndSignalWatch::System final : QAbstractNativeEventFilter {
    explicit System(EndSignalWatch& watch) : watch_(watch) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        // Every top-level window, Qt's hidden ones included, gets both: the
        // program's end makes sure it runs once.
        if (msg->message == WM_QUERYENDSESSION) emit watch_.Arrived();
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
