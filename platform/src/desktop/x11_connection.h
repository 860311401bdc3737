// Private: an Xlib connection to the display in $DISPLAY that reports failures instead of ending the
// process. Protocol errors (a window that vanished, say) are noted and ignored; a lost connection marks the
// connection dead, and its users stop using it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/front_application.h"
#include "platform/ns_error.h"

// Xlib's macros (Bool, None, Status) must come after every other header.
#include <X11/Xlib.h>

namespace platform {

class X11Connection {
  public:
    static std::unique_ptr<X11Connection> open(NSErrorPtr* error);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display() const { return dpy_; }
    bool isAlive() const { return alive_.load(); }
    Atom atom(const char* name) const { return XInternAtom(dpy_, name, False); }

  private:
    explicit X11Connection(Display* dpy) : dpy_(dpy) {}
    static void connectionLost(Display* dpy, void* self);
    Display* dpy_;
    std::atomic<bool> alive_{true};
};

NSErrorPtr x11Error(const std::string& reason);

// The window that the root window's _NET_ACTIVE_WINDOW (`activeAtom`) names; 0 for none.
unsigned long activeWindowOf(Display* dpy, Atom activeAtom);
// The WM_CLASS of a window; nothing when it carries none or is gone.
std::optional<ApplicationIdentity> classOfWindow(Display* dpy, unsigned long window);

}  // namespace platform
