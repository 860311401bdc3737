// The front application: which program has the active window. On the X11 desktop it is read from the
// WM_CLASS of the window that _NET_ACTIVE_WINDOW names.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ns_error.h"

namespace platform {

struct ApplicationIdentity {
    std::string instanceName;  // WM_CLASS instance, e.g. "navigator"
    std::string className;     // WM_CLASS class, e.g. "Firefox": the application's identifier here
    bool operator==(const ApplicationIdentity&) const = default;
};

class FrontApplicationSource {
  public:
    virtual ~FrontApplicationSource() = default;
    // Nothing when no window is active or it carries no class.
    virtual std::optional<ApplicationIdentity> activeApplication() = 0;
};

// Answers what it was told: the fake of tests and the answer of headless runs (no application).
class FixedFrontApplication : public FrontApplicationSource {
  public:
    explicit FixedFrontApplication(std::optional<ApplicationIdentity> identity = std::nullopt)
        : identity_(std::move(identity)) {}
    void set(std::optional<ApplicationIdentity> identity) { identity_ = std::move(identity); }
    std::optional<ApplicationIdentity> activeApplication() override { return identity_; }

  private:
    std::optional<ApplicationIdentity> identity_;
};

// Null with `error` set when there is no display.
std::shared_ptr<FrontApplicationSource> makeX11FrontApplication(NSErrorPtr* error);

}  // namespace platform
