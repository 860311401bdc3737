// The front application from _NET_ACTIVE_WINDOW and that window's WM_CLASS.
#include <mutex>

#include "platform/front_application.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include "x11_connection.h"

namespace platform {

namespace {

class X11FrontApplication : public FrontApplicationSource {
  public:
    explicit X11FrontApplication(std::unique_ptr<X11Connection> conn)
        : conn_(std::move(conn)), activeAtom_(conn_->atom("_NET_ACTIVE_WINDOW")) {}

    std::optional<ApplicationIdentity> activeApplication() override {
        std::lock_guard<std::mutex> lock(mu_);
        if (!conn_->isAlive()) return std::nullopt;
        unsigned long active = activeWindowOf(conn_->display(), activeAtom_);
        if (active == 0) return std::nullopt;
        return classOfWindow(conn_->display(), active);
    }

  private:
    std::mutex mu_;
    std::unique_ptr<X11Connection> conn_;
    Atom activeAtom_;
};

}  // namespace

unsigned long activeWindowOf(Display* dpy, Atom activeAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(dpy, DefaultRootWindow(dpy), activeAtom, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data);
    unsigned long active = 0;
    if (status == Success && data && type == XA_WINDOW && format == 32 && count == 1)
        active = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return active;
}

std::optional<ApplicationIdentity> classOfWindow(Display* dpy, unsigned long window) {
    XClassHint hint{nullptr, nullptr};
    if (!XGetClassHint(dpy, window, &hint)) return std::nullopt;  // also when the window is gone
    ApplicationIdentity id{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    if (id.className.empty() && id.instanceName.empty()) return std::nullopt;
    return id;
}

std::shared_ptr<FrontApplicationSource> makeX11FrontApplication(NSErrorPtr* error) {
    auto conn = X11Connection::open(error);
    if (!conn) return nullptr;
    return std::make_shared<X11FrontApplication>(std::move(conn));
}

}  // namespace platform
