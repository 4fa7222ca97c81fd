// The window watcher of the latency probes (bench_latency, bench_wine_latency):
// the map state and geometry of every top-level window on the X server in
// $DISPLAY, read after every X event and at least every half millisecond, with
// all windows asked in one round trip, and input sent in through XTest.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

namespace markora::bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct WindowState {
    bool Viewable = false;
    int Width = 0, Height = 0;
    int X = 0, Y = 0; // on the root window
};

// Whose windows to look at: a process's by _NET_WM_PID, or, when Class is
// set, every window whose WM_CLASS instance name is Class. Wine gives a
// program's windows the process id of whichever Wine process made them, not
// necessarily the one started, but names them after the .exe.
struct Owner {
    pid_t Pid = 0;
    std::string Class;
};

class XProbe {
  public:
    XProbe() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) throw std::runtime_error("cannot open the display");
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, screen_->root, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = Atom("_NET_WM_PID");
        xcb_flush(c_);
    }
    ~XProbe() { xcb_disconnect(c_); }
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    // A new client gets the resource ids of one that has left: every window's
    // owner is asked again.
    void ForgetOwners() {
        for (auto& w : windows_)
            w.second = Known{};
    }

    int ScreenWidth() const { return screen_->width_in_pixels; }
    int ScreenHeight() const { return screen_->height_in_pixels; }

    // Waits until pred holds for some window of owner; returns the window's
    // state, or nothing after timeoutMs.
    template <typename Pred>
    std::optional<WindowState> WaitFor(const Owner& owner, Pred pred, double timeoutMs) {
        std::optional<WindowState> w;
        Wait(timeoutMs, [&] { return (w = Find(owner, pred)).has_value(); });
        return w;
    }
    template <typename Pred>
    std::optional<WindowState> WaitFor(pid_t pid, Pred pred, double timeoutMs) {
        return WaitFor(Owner{pid, {}}, pred, timeoutMs);
    }

    // Waits until pred holds for no window of owner; false after timeoutMs.
    template <typename Pred> bool WaitForNone(const Owner& owner, Pred pred, double timeoutMs) {
        return Wait(timeoutMs, [&] { return !Find(owner, pred); });
    }
    template <typename Pred> bool WaitForNone(pid_t pid, Pred pred, double timeoutMs) {
        return WaitForNone(Owner{pid, {}}, pred, timeoutMs);
    }

    template <typename Done> bool Wait(double timeoutMs, Done done) {
        const auto start = Clock::now();
        for (;;) {
            Drain();
            if (done()) return true;
            if (MsSince(start) > timeoutMs) return false;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            // 0.5 ms: poll's own unit is 1 ms, so wait in ppoll's nanoseconds.
            timespec half{0, 500000};
            ppoll(&p, 1, &half, nullptr);
        }
    }

    void Click(int x, int y) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, x, y, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        Sync();
    }

  private:
    // What is known of a window's owner; an unset property is asked again,
    // since a client may set it after creating the window.
    struct Known {
        uint32_t Pid = 0;
        std::string Class;
        bool HasPid = false, HasClass = false;
    };

    void Sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_atom_t Atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        free(r);
        return a;
    }

    void Drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            const int type = e->response_type & 0x7f;
            // A window may also come to the root from elsewhere (Qt re-creates
            // or re-parents one when its flags change).
            if (type == XCB_CREATE_NOTIFY)
                windows_.emplace(reinterpret_cast<xcb_create_notify_event_t*>(e)->window, Known{});
            else if (type == XCB_REPARENT_NOTIFY)
                windows_.emplace(reinterpret_cast<xcb_reparent_notify_event_t*>(e)->window,
                                 Known{});
            else if (type == XCB_MAP_NOTIFY)
                windows_.emplace(reinterpret_cast<xcb_map_notify_event_t*>(e)->window, Known{});
            else if (type == XCB_DESTROY_NOTIFY)
                windows_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window);
            free(e);
        }
        if (xcb_connection_has_error(c_)) throw std::runtime_error("lost the display");
    }

    bool Owns(const Owner& owner, const Known& k) const {
        return owner.Class.empty() ? k.HasPid && k.Pid == static_cast<uint32_t>(owner.Pid)
                                   : k.HasClass && k.Class == owner.Class;
    }

  public:
    // Every known window asked at once: attributes, geometry and, until known,
    // its owner. The first window of owner for which pred holds, if any; call
    // it within Wait, which reads the events that name new windows.
    template <typename Pred> std::optional<WindowState> Find(const Owner& owner, Pred pred) {
        struct Ask {
            xcb_window_t W;
            xcb_get_window_attributes_cookie_t A;
            xcb_get_geometry_cookie_t G;
            xcb_translate_coordinates_cookie_t T;
            xcb_get_property_cookie_t P;
            bool AskOwner;
        };
        const bool byClass = !owner.Class.empty();
        std::vector<Ask> asks;
        for (auto& [w, known] : windows_) {
            Ask a{w,
                  xcb_get_window_attributes(c_, w),
                  xcb_get_geometry(c_, w),
                  xcb_translate_coordinates(c_, w, screen_->root, 0, 0),
                  {},
                  byClass ? !known.HasClass : !known.HasPid};
            if (a.AskOwner)
                a.P = byClass
                          ? xcb_get_property(c_, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64)
                          : xcb_get_property(c_, 0, w, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
            asks.push_back(a);
        }
        std::optional<WindowState> found;
        for (const Ask& a : asks) {
            auto* attr = xcb_get_window_attributes_reply(c_, a.A, nullptr);
            auto* geo = xcb_get_geometry_reply(c_, a.G, nullptr);
            auto* tr = xcb_translate_coordinates_reply(c_, a.T, nullptr);
            if (a.AskOwner) {
                auto* prop = xcb_get_property_reply(c_, a.P, nullptr);
                const int length = prop ? xcb_get_property_value_length(prop) : 0;
                Known& k = windows_[a.W];
                if (byClass && length > 0) {
                    // "instance\0class\0": the instance name comes first.
                    const auto* v = static_cast<const char*>(xcb_get_property_value(prop));
                    k.Class.assign(v, strnlen(v, static_cast<size_t>(length)));
                    k.HasClass = true;
                } else if (!byClass && length == 4) {
                    k.Pid = *static_cast<uint32_t*>(xcb_get_property_value(prop));
                    k.HasPid = true;
                }
                free(prop);
            }
            if (!attr) windows_.erase(a.W); // gone; its destruction went to its frame
            if (attr && geo && tr && !found && Owns(owner, windows_[a.W])) {
                WindowState s{attr->map_state == XCB_MAP_STATE_VIEWABLE, geo->width, geo->height,
                              tr->dst_x, tr->dst_y};
                if (pred(s)) found = s;
            }
            free(attr);
            free(geo);
            free(tr);
        }
        return found;
    }

  private:
    xcb_connection_t* c_;
    xcb_screen_t* screen_;
    xcb_atom_t pidAtom_;
    std::map<xcb_window_t, Known> windows_;
};

} // namespace markora::bench
