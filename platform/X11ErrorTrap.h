#pragma once

// Xlib's own name for a connection; its header's macros stay out of this one.
struct _XDisplay;
typedef struct _XDisplay Display;

namespace markora {

// Catches the X errors of one connection's requests while it exists, where
// Xlib's default would print them and end the program. Xlib has one error
// handler for the whole process, and the capture's thread and the thread that
// touches its segment each trap errors on a connection of their own: the first
// trap sets the handler, the last one puts back what was there before, and
// each sees the errors of its own connection alone. Errors of any other
// connection go on to the handler that was there before.
class XErrorTrap {
  public:
    explicit XErrorTrap(Display* display);
    // Waits until the server has answered every request sent so far, so that
    // none of their errors comes after the handler has gone.
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // The code of the first error since the trap was set (0: none), once the
    // server has answered every request sent so far.
    int Error();
    // The same without the round trip: enough after a call that waits for its
    // reply, whose error has then come.
    int ErrorSoFar() const;

  private:
    Display* display_;
    int slot_ = -1; // none for a null connection
};

} // namespace markora
