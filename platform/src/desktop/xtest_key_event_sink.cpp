// Posting key events through XTest, as the translated desktop keys.
#include <mutex>

#include "key_translation.h"
#include "platform/diagnostics.h"
#include "platform/key_events.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include <X11/extensions/XTest.h>
#include "x11_connection.h"

namespace platform {

namespace {

class XTestKeyEventSink : public KeyEventSink {
  public:
    explicit XTestKeyEventSink(std::unique_ptr<X11Connection> conn) : conn_(std::move(conn)) {}

    void post(const KeyEvent& event) override {
        std::lock_guard<std::mutex> lock(mu_);
        if (!conn_->isAlive()) return;
        auto actions = translator_.translate(event);
        if (actions.empty()) return;
        Display* dpy = conn_->display();
        for (const auto& a : actions) {
            KeyCode code = XKeysymToKeycode(dpy, a.keysym);
            if (code == 0) {
                if (!conn_->isAlive()) return;
                reportDiagnostic("The keyboard map has no key for keysym " + std::to_string(a.keysym) + ".");
                continue;
            }
            XTestFakeKeyEvent(dpy, code, a.press ? True : False, CurrentTime);
        }
        XFlush(dpy);
    }

  private:
    std::mutex mu_;
    std::unique_ptr<X11Connection> conn_;
    PostingKeyTranslator translator_;
};

}  // namespace

std::shared_ptr<KeyEventSink> makeXTestKeyEventSink(NSErrorPtr* error) {
    auto conn = X11Connection::open(error);
    if (!conn) return nullptr;
    int event, errorBase, major, minor;
    if (!XTestQueryExtension(conn->display(), &event, &errorBase, &major, &minor)) {
        if (error) *error = x11Error("the X display has no XTest extension");
        return nullptr;
    }
    return std::make_shared<XTestKeyEventSink>(std::move(conn));
}

}  // namespace platform
