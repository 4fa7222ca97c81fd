#include "platform/ShellOpen.h"

#include <QTimer>
#include <QWidget>

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

namespace markora {

namespace {

// The top-level window of the owner where it already has one, so that a
// question the shell asks itself ("open with") comes up above the info box,
// which stays on top; none is made for the purpose.
HWND OwnerWindow(QObject* owner) {
    if (!owner || !owner->isWidgetType()) return nullptr;
    QWidget* top = static_cast<QWidget*>(owner)->window();
    if (!top->testAttribute(Qt::WA_WState_Created)) return nullptr;
    return reinterpret_cast<HWND>(top->winId());
}

} // namespace

void OpenWithDesktop(const QUrl& address, QObject* owner, std::function<void()> failed) {
    bool opened = false;
    if (const std::optional<QString> target = ShellTarget(address, true)) {
        // The shell may hand the document to an extension that needs COM on
        // this thread; Qt has set it up on its GUI thread already, which then
        // only counts one more use here.
        const HRESULT com =
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // The target alone, with no parameters and no folder: nothing of it can
        // be read as a command line.
        const HINSTANCE result =
            ShellExecuteW(OwnerWindow(owner), L"open", reinterpret_cast<LPCWSTR>(target->utf16()),
                          nullptr, nullptr, SW_SHOWNORMAL);
        if (SUCCEEDED(com)) CoUninitialize();
        // Not a handle: a number, above 32 when the shell has handed the target on.
        opened = reinterpret_cast<INT_PTR>(result) > 32;
    }
    if (opened || !failed) return;
    // Reported from the event loop, as the Linux opener's failure is, so that
    // the caller is back from its click before the error box comes up.
    if (owner)
        QTimer::singleShot(0, owner, std::move(failed));
    else
        QTimer::singleShot(0, std::move(failed));
}

} // namespace markora
