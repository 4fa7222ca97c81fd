#include "platform/EndSignals.h"

#include "platform/windows/ConsoleEvent.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

#include <cstdio>
#include <mutex>

namespace markora {

namespace {

// The console the program joined when started from one (LostStderr.cpp)
// tells it of Ctrl+C, Ctrl+Break and its window closing through a handler
// that Windows runs on a thread of its own. The watch it hands them to may be
// going on the GUI thread at that moment: the gate keeps the two apart.
std::mutex consoleGate;
EndSignalWatch* consoleWatch = nullptr;
// Set when the watch goes, that is when the program's end has been run.
HANDLE consoleDone = nullptr;

// Queued to the watch's thread; a watch destroyed before it runs takes the
// call with it.
void Hand(EndSignalWatch* watch, void (EndSignalWatch::*signal)()) {
    QMetaObject::invokeMethod(
        watch, [watch, signal] { emit(watch->*signal)(); }, Qt::QueuedConnection);
}

} // namespace

BOOL WINAPI OnConsoleEvent(DWORD event) {
    // The end of the session reaches a windowed program through its windows
    // (WM_ENDSESSION), not here; what else may come is left to the others.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    {
        const std::lock_guard<std::mutex> lock(consoleGate);
        if (!consoleWatch) return FALSE;
        // As SIGINT on Linux: the program closes once it is at rest, so a save
        // under way finishes (or fails) cleanly first, its temporary file gone.
        Hand(consoleWatch, &EndSignalWatch::Arrived);
    }
    // Ctrl+C and Ctrl+Break are handled once the program knows: it goes on
    // to its own end.
    if (event != CTRL_CLOSE_EVENT) return TRUE;
    // A closed console ends the process once this returns, and about 5 s
    // after the close whatever it does. The program's end runs meanwhile;
    // where it has not come within 3 s (a native dialog's loop never rests
    // for it), the settings are written at once, from wherever the program
    // is, as at the end of the session.
    if (WaitForSingleObject(consoleDone, 3000) == WAIT_OBJECT_0) return TRUE;
    {
        const std::lock_guard<std::mutex> lock(consoleGate);
        if (consoleWatch) Hand(consoleWatch, &EndSignalWatch::EndingNow);
    }
    WaitForSingleObject(consoleDone, 1500);
    return TRUE;
}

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
    bool console_ = false;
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
    // Without a console nothing comes; the handler costs nothing then.
    if (!consoleDone) consoleDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (consoleDone && SetConsoleCtrlHandler(OnConsoleEvent, TRUE)) {
        ResetEvent(consoleDone);
        const std::lock_guard<std::mutex> lock(consoleGate);
        consoleWatch = this;
        system_->console_ = true;
    } else {
        std::fputs("markora: Ctrl+C and the console's close will end the program without its "
                   "settings written\n",
                   stderr);
    }
}

EndSignalWatch::~EndSignalWatch() {
    if (system_->console_) {
        {
            const std::lock_guard<std::mutex> lock(consoleGate);
            consoleWatch = nullptr;
        }
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        SetEvent(consoleDone);
    }
    if (system_->installed_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(system_.get());
}

bool EndSignalWatch::Installed() const {
    return system_->installed_;
}

} // namespace markora
