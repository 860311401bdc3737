// Opening X11 connections with error handlers that never end the process.
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/diagnostics.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include "x11_connection.h"

namespace platform {

namespace {

int ignoreProtocolError(Display*, XErrorEvent*) {
    return 0;
}
// Returning (instead of ending the process, as the default does) hands over to the connection's exit handler.
int noteLostConnection(Display*) {
    return 0;
}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(ignoreProtocolError);
        XSetIOErrorHandler(noteLostConnection);
    });
}

}  // namespace

NSErrorPtr x11Error(const std::string& reason) {
    return NSError::make("X11", 1, {{NSLocalizedDescriptionKey, reason}});
}

std::unique_ptr<X11Connection> X11Connection::open(NSErrorPtr* error) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        if (error) *error = x11Error("no X display: DISPLAY is not set");
        return nullptr;
    }
    installHandlers();
    Display* dpy = XOpenDisplay(name);
    if (!dpy) {
        if (error) *error = x11Error(std::string("cannot open the X display ") + name);
        return nullptr;
    }
    std::unique_ptr<X11Connection> c(new X11Connection(dpy));
    XSetIOErrorExitHandler(dpy, &X11Connection::connectionLost, c.get());
    return c;
}

void X11Connection::connectionLost(Display*, void* self) {
    auto* c = static_cast<X11Connection*>(self);
    if (c->alive_.exchange(false)) reportDiagnostic("The connection to the X display was lost.");
}

X11Connection::~X11Connection() {
    if (alive_.load()) {
        XCloseDisplay(dpy_);
        return;
    }
    // Closing a lost connection waits forever on Xlib's locks; it is kept instead (few, and small).
    static std::mutex mu;
    static auto* lost = new std::vector<Display*>();
    std::lock_guard<std::mutex> lock(mu);
    lost->push_back(dpy_);
}

}  // namespace platform
