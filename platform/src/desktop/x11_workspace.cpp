// The workspace on X11: the active window polled from _NET_ACTIVE_WINDOW on the main queue, and activation
// by the _NET_ACTIVE_WINDOW client message that window managers act on.
#include <mutex>

#include "platform/workspace.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include "x11_connection.h"

namespace platform {

bool RecordingWorkspace::activateApplication(const RunningApplication& application) {
    activations_.push_back(application);
    if (activationMovesFront_) front_ = application;
    return true;
}

namespace {

class X11Workspace : public Workspace, public std::enable_shared_from_this<X11Workspace> {
  public:
    explicit X11Workspace(std::unique_ptr<X11Connection> conn)
        : conn_(std::move(conn)), activeAtom_(conn_->atom("_NET_ACTIVE_WINDOW")) {}
    ~X11Workspace() override {
        if (timer_) timer_->invalidate();
    }

    void start(MainLoop& loop, double seconds) {
        last_ = activeWindow();
        std::weak_ptr<X11Workspace> weak = weak_from_this();
        timer_ = loop.scheduleTimer(seconds, true, [weak] {
            if (auto self = weak.lock()) self->poll();
        });
    }

    void setObserver(Observer observer) override { observer_ = std::move(observer); }

    bool activateApplication(const RunningApplication& application) override {
        std::lock_guard<std::mutex> lock(mu_);
        if (!conn_->isAlive() || application.window == 0) return false;
        Display* dpy = conn_->display();
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = application.window;
        e.xclient.message_type = activeAtom_;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // a pager's request: window managers honour it without focus stealing rules
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(dpy);
        return true;
    }

    std::optional<RunningApplication> frontApplication() override {
        std::lock_guard<std::mutex> lock(mu_);
        return applicationOf(activeWindowLocked());
    }

  private:
    void poll() {
        std::optional<RunningApplication> lost;
        {
            std::lock_guard<std::mutex> lock(mu_);
            unsigned long now = activeWindowLocked();
            if (now == last_) return;
            lost = applicationOf(last_);
            last_ = now;
        }
        if (observer_) observer_(kWorkspaceDidDeactivateApplicationNotification, lost);
    }

    unsigned long activeWindow() {
        std::lock_guard<std::mutex> lock(mu_);
        return activeWindowLocked();
    }

    unsigned long activeWindowLocked() {
        return conn_->isAlive() ? activeWindowOf(conn_->display(), activeAtom_) : 0;
    }

    std::optional<RunningApplication> applicationOf(unsigned long window) {
        if (window == 0 || !conn_->isAlive()) return std::nullopt;
        auto identity = classOfWindow(conn_->display(), window);
        if (!identity) return std::nullopt;
        return RunningApplication{*identity, window};
    }

    std::mutex mu_;
    std::unique_ptr<X11Connection> conn_;
    Atom activeAtom_;
    unsigned long last_ = 0;
    Observer observer_;
    TimerPtr timer_;
};

}  // namespace

std::shared_ptr<Workspace> makeX11Workspace(MainLoop& loop, NSErrorPtr* error, double pollSeconds) {
    auto conn = X11Connection::open(error);
    if (!conn) return nullptr;
    auto workspace = std::make_shared<X11Workspace>(std::move(conn));
    workspace->start(loop, pollSeconds);
    return workspace;
}

}  // namespace platform
