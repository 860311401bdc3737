// A window manager on the test's private X server, as a person's desktop has one: openbox with its
// packaged configuration, no compositor, no panel (the work area is the whole screen). Started after the
// server and ended by its process id. Xlib's macros come with it: include this header after every other.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

#include "testsupport/desktop_session.h"

namespace testsupport {

class WindowManager {
  public:
    // False when openbox is not installed, or it did not take the screen within `seconds`.
    bool start(const std::string& display, const std::string& configHome, double seconds = 20) {
        const std::string openbox = findProgram("openbox");
        if (openbox.empty()) return false;
        if (!process_.start({openbox, "--sm-disable"},
                            environmentWith({"DISPLAY=" + display, "XDG_CONFIG_HOME=" + configHome})))
            return false;
        Display* dpy = XOpenDisplay(display.c_str());
        if (!dpy) return false;
        // A window manager that has taken the screen names its check window on the root window.
        const bool up = pollUntil([&] { return managing(dpy); }, seconds);
        XCloseDisplay(dpy);
        return up;
    }
    void stop() { process_.stop(SIGTERM); }
    ~WindowManager() { stop(); }

    // The window the window manager says is active, or 0.
    static ::Window activeWindow(Display* dpy) { return rootWindowProperty(dpy, "_NET_ACTIVE_WINDOW"); }

  private:
    static ::Window rootWindowProperty(Display* dpy, const char* name) {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ::Window value = 0;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, name, False), 0, 1, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data && count == 1 && format == 32)
            value = *reinterpret_cast<::Window*>(data);
        if (data) XFree(data);
        return value;
    }
    static bool managing(Display* dpy) {
        XSync(dpy, False);
        return rootWindowProperty(dpy, "_NET_SUPPORTING_WM_CHECK") != 0;
    }

    Process process_;
};

}  // namespace testsupport
