// The desktop backend of the window model: GTK 3 on X11. Starting it opens the display and puts the model
// on the screen: each window that is shown becomes a top-level window that draws the model's own rendering
// and hands the pointer and keys to the model's views (window_input.h); menus pop up as real menus; the
// status item becomes a tray icon (StatusNotifierItem) or, on a desktop without a tray, a small window with
// the status menu's entries; alerts become modal dialogs. The toolkit's events are served by the main loop
// itself (one loop, one thread). Losing the X server ends the program with a message, the user defaults
// written first.
#pragma once

#include <string>

namespace platform {

struct GtkDesktopOptions {
    std::string programName;  // names the program in messages ("TolvaneMac")
    std::string displayName;  // the tray item's and the fallback window's name
    std::string identifier;   // the tray item's identifier (the bundle identifier)
};

// False, with a one-line reason, when there is no display to show windows on. Call once, on the main
// thread, before any window is shown.
bool startGtkDesktop(const GtkDesktopOptions& options, std::string* error);

}  // namespace platform
