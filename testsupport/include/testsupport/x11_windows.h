// Finding a program's top-level windows on the test's X server by title (Xlib; the including test links X11).
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace testsupport {

// The program's window titled `title`, if it is mapped and viewable; 0 otherwise. It is a child of the root,
// or, under a window manager, a child of its frame there.
inline ::Window mappedWindow(Display* dpy, const std::string& title, ::Window under = 0, int depth = 0) {
    ::Window root = under ? under : DefaultRootWindow(dpy), parent, *children = nullptr;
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
    for (unsigned i = 0; i < count && !found && depth < 2; ++i)
        found = mappedWindow(dpy, title, children[i], depth + 1);
    if (children) XFree(children);
    return found;
}

// The window's rectangle on the screen, with the frame a window manager put around it: the ancestor that
// is a child of the root.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};
inline ScreenRect frameOnScreen(Display* dpy, ::Window window) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    for (;;) {
        if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return {};
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        window = parent;
    }
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, window, &a)) return {};
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

// The window's top-left corner on the screen (its content, without a frame).
inline ScreenRect contentOnScreen(Display* dpy, ::Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, window, &a)) return {};
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

}  // namespace testsupport
