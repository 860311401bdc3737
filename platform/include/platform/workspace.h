// Workspace: which application the user works in, and bringing one to the front. The desktop backend
// watches _NET_ACTIVE_WINDOW and, each time the active window changes, tells its observer the application
// whose window lost activity (notification "NSWorkspaceDidDeactivateApplicationNotification", the
// application under "NSWorkspaceApplicationKey"). Applications are known by their window's WM_CLASS.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/front_application.h"
#include "platform/main_loop.h"
#include "platform/ns_error.h"

namespace platform {

inline constexpr const char* kWorkspaceApplicationKey = "NSWorkspaceApplicationKey";
inline constexpr const char* kWorkspaceDidDeactivateApplicationNotification =
    "NSWorkspaceDidDeactivateApplicationNotification";

// A running application as one of its windows shows it.
struct RunningApplication {
    ApplicationIdentity identity;
    unsigned long window = 0;  // the X11 window it was seen through; 0 when not known
    bool operator==(const RunningApplication&) const = default;
};

class Workspace {
  public:
    // Told on the main queue: the notification's name and the application it names (none: nobody).
    using Observer = std::function<void(const std::string& name, const std::optional<RunningApplication>&)>;
    virtual ~Workspace() = default;
    virtual void setObserver(Observer observer) = 0;
    // Brings the application's window to the front; answers whether the request was made.
    virtual bool activateApplication(const RunningApplication& application) = 0;
    // The application of the active window, if any.
    virtual std::optional<RunningApplication> frontApplication() = 0;
};

// The fake of tests and the stand-in without a desktop: tests announce changes and set the front.
class RecordingWorkspace : public Workspace {
  public:
    void setObserver(Observer observer) override { observer_ = std::move(observer); }
    bool activateApplication(const RunningApplication& application) override;
    std::optional<RunningApplication> frontApplication() override { return front_; }

    void announce(const std::string& name, const std::optional<RunningApplication>& application) {
        if (observer_) observer_(name, application);
    }
    void setFront(std::optional<RunningApplication> front) { front_ = std::move(front); }
    // When set, an activation makes the activated application the front one.
    void setActivationMovesFront(bool moves) { activationMovesFront_ = moves; }
    const std::vector<RunningApplication>& activations() const { return activations_; }

  private:
    Observer observer_;
    std::optional<RunningApplication> front_;
    bool activationMovesFront_ = true;
    std::vector<RunningApplication> activations_;
};

// The X11 workspace of the display in $DISPLAY, polled on `loop` every `pollSeconds`. Null with `error`
// set when there is no display.
std::shared_ptr<Workspace> makeX11Workspace(MainLoop& loop, NSErrorPtr* error, double pollSeconds = 0.2);

}  // namespace platform
