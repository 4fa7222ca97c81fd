#include "platform/X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace markora {

namespace {

// One place per trap alive at a time; the capture and its toucher use two,
// and a ninth would wait for one to end.
// The handler runs on whichever thread the error arrives on and reads them
// without a lock: it must not wait for a thread that may be setting a trap.
struct Slot {
    std::atomic<Display*> display{nullptr};
    std::atomic<int> error{0};
};
constexpr int kSlots = 8;
Slot slots[kSlots];

std::mutex traps; // guards trapCount and the handler's setting and putting back
std::condition_variable slotFreed;
int trapCount = 0;
std::atomic<XErrorHandler> before{nullptr};

int CatchXError(Display* display, XErrorEvent* event) {
    bool trapped = false;
    for (Slot& slot : slots)
        if (slot.display.load(std::memory_order_acquire) == display) {
            // The first error tells why a call failed; later ones follow from it.
            int none = 0;
            slot.error.compare_exchange_strong(none, event->error_code);
            trapped = true;
        }
    if (trapped) return 0;
    const XErrorHandler next = before.load();
    return next ? next(display, event) : 0;
}

} // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    if (!display) return; // no connection: nothing to trap, nothing to hold
    std::unique_lock lock(traps);
    for (;;) {
        slot_ = 0;
        while (slot_ < kSlots && slots[slot_].display.load() != nullptr)
            ++slot_;
        if (slot_ < kSlots) break;
        slotFreed.wait(lock);
    }
    slots[slot_].error.store(0);
    slots[slot_].display.store(display, std::memory_order_release);
    if (trapCount++ == 0) {
        const XErrorHandler was = XSetErrorHandler(CatchXError);
        before.store(was == CatchXError ? nullptr : was);
    }
}

XErrorTrap::~XErrorTrap() {
    if (slot_ < 0) return;
    XSync(display_, False);
    std::lock_guard lock(traps);
    slots[slot_].display.store(nullptr, std::memory_order_release);
    if (--trapCount == 0) {
        const XErrorHandler now = XSetErrorHandler(before.load());
        // A handler someone else set meanwhile stays: it is theirs to put back.
        if (now != CatchXError) XSetErrorHandler(now);
    }
    slotFreed.notify_one();
}

int XErrorTrap::Error() {
    if (slot_ >= 0) XSync(display_, False);
    return ErrorSoFar();
}

int XErrorTrap::ErrorSoFar() const {
    return slot_ >= 0 ? slots[slot_].error.load() : 0;
}

} // namespace markora
