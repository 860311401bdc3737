// Starting the GTK backend: the display, the toolkit's events in the main loop, the presenters, and the end
// of the program when the X server goes away.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gtk_backend.h"
#include "platform/screen.h"
#include "platform/user_defaults.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace platform {

namespace {

// At most this many toolkit events at a time, so that a flood of them cannot hold up the queue's jobs.
constexpr int kEventsPerTurn = 64;
// A wait is cut into pieces of at most this length; the loop then looks at its queue and waits again.
constexpr long kLongestWaitMs = 60 * 1000;

std::string& programName() {
    static auto* name = new std::string("program");
    return *name;
}
std::string& displayName() {
    static auto* name = new std::string();
    return *name;
}

// Returning hands over to the connection's own exit handler (below for the toolkit's connection; the
// platform's other connections mark themselves lost and go on).
int returnFromIOError(Display*) {
    return 0;
}

void displayLost(Display*, void*) {
    std::fprintf(
        stderr,
        "%s: the connection to the X display %s was lost; the settings are saved and the program ends\n",
        programName().c_str(), displayName().c_str());
    std::fflush(stderr);
    UserDefaults::standardUserDefaults().synchronize();
    // Nothing of the toolkit can be used any more, nor can the exit handlers that would use it.
    _exit(1);
}

}  // namespace

bool GlibEventSource::dispatchPending() {
    bool any = false;
    for (int i = 0; i < kEventsPerTurn && g_main_context_iteration(nullptr, FALSE); ++i)
        any = true;
    return any;
}

bool GlibEventSource::waitAndDispatch(std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    auto left = duration_cast<milliseconds>(until - steady_clock::now()).count() + 1;
    if (left <= 0) return dispatchPending();
    bool fired = false;
    guint timeout = g_timeout_add(
        static_cast<guint>(std::min(left, kLongestWaitMs)),
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &fired);
    bool dispatched = g_main_context_iteration(nullptr, TRUE);
    if (!fired) g_source_remove(timeout);
    return dispatched;
}

void GlibEventSource::wake() {
    g_main_context_wakeup(nullptr);
}

bool startGtkDesktop(const GtkDesktopOptions& options, std::string* error) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (error)
            *error =
                "there is no X display to show the windows on (DISPLAY is not set; --headless runs without "
                "one)";
        return false;
    }
    // The backend draws on X11 and types through XTest, so it opens the X display whatever else is there.
    // The platform's other X connections live on threads of their own.
    XInitThreads();
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) {
        if (error)
            *error = std::string("cannot open the X display ") + display + " (--headless runs without one)";
        return false;
    }
    programName() = options.programName.empty() ? std::string("program") : options.programName;
    displayName() = display;
    if (!options.displayName.empty()) g_set_application_name(options.displayName.c_str());

    XSetIOErrorHandler(returnFromIOError);
    Display* xdisplay = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XSetIOErrorExitHandler(xdisplay, displayLost, nullptr);

    // Windows are placed on the primary monitor's work area (y up from the screen's bottom).
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(gdkDisplay);
    if (!monitor && gdk_display_get_n_monitors(gdkDisplay) > 0)
        monitor = gdk_display_get_monitor(gdkDisplay, 0);
    if (monitor) {
        GdkRectangle screen, work;
        gdk_monitor_get_geometry(monitor, &screen);
        gdk_monitor_get_workarea(monitor, &work);
        setMainScreenVisibleFrame({double(work.x), double(screen.height - work.y - work.height),
                                   double(work.width), double(work.height)});
    }
    MainLoop::main().setEventSource(std::make_shared<GlibEventSource>());
    setWindowPresenter(std::make_shared<GtkWindowPresenter>(options));
    setAlertPresenter(std::make_shared<GtkAlertPresenter>());
    setOpenPanelPresenter(std::make_shared<GtkOpenPanelPresenter>());
    return true;
}

}  // namespace platform
