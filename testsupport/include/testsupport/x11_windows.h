// Finding a program's top-level windows on the test's X server by title (Xlib; the including test links X11).
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace testsupport {

// The top-level window titled `title` on `dpy`'s root, if it is mapped and viewable; 0 otherwise.
inline ::Window mappedWindow(Display* dpy, const std::string& title) {
    ::Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        if (XFetchName(dpy, children[i], &name) && name && title == name &&
            XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace testsupport
