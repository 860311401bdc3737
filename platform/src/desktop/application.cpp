// Application: the main queue's run and the nested runs of modal windows.
#include "platform/application.h"

#include "platform/window.h"

namespace platform {

namespace {
// Long enough to stand for "until stopped"; a modal run ends through its flag, not this.
constexpr double kForever = 1e9;
}  // namespace

Application& Application::shared() {
    static Application* app = new Application(MainLoop::main());
    return *app;
}

int Application::run() {
    if (!terminated_) loop_.runUntil([this] { return terminated_; }, kForever);
    return exitStatus_;
}

void Application::terminate(int exitStatus) {
    if (terminated_) return;
    exitStatus_ = exitStatus;
    auto handlers = willTerminate_;
    for (auto& h : handlers)
        h();
    terminated_ = true;
    for (ModalSession* s : modal_) {
        if (!s->done) {
            s->done = true;
            s->code = kModalResponseAbort;
        }
    }
    loop_.stop();
}

long Application::runModalForWindow(Window& window) {
    if (terminated_) return kModalResponseAbort;
    ModalSession session{&window, kModalResponseAbort, false};
    modal_.push_back(&session);
    window.makeKeyAndOrderFront();
    loop_.runUntil([&session] { return session.done; }, kForever);
    modal_.pop_back();
    return session.code;
}

void Application::stopModalWithCode(long code) {
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
        if (!(*it)->done) {
            (*it)->done = true;
            (*it)->code = code;
            return;
        }
    }
}

Window* Application::modalWindow() const {
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
        if (!(*it)->done) return (*it)->window;
    return nullptr;
}

}  // namespace platform
