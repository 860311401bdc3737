// User notifications: short messages shown by the desktop's notification service (a banner with a title,
// a subtitle, a body and an image). The desktop backend calls org.freedesktop.Notifications on the session
// bus; without that service, or headless, the message is printed on standard error instead.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ns_error.h"

namespace platform {

struct UserNotification {
    std::string title;
    std::string subtitle;
    std::string informativeText;
    std::string contentImagePath;  // a PNG file shown with the message; "" for none
    bool operator==(const UserNotification&) const = default;
};

class UserNotificationCenter {
  public:
    virtual ~UserNotificationCenter() = default;
    virtual void deliverNotification(const UserNotification& notification) = 0;
};

// The one-line text a printed notification shows: title, subtitle and body joined by " - ".
std::string describeUserNotification(const UserNotification& notification);

// Prints each notification through `print` (standard error by default).
class PrintingUserNotificationCenter : public UserNotificationCenter {
  public:
    explicit PrintingUserNotificationCenter(std::function<void(const std::string&)> print = {})
        : print_(std::move(print)) {}
    void deliverNotification(const UserNotification& notification) override;

  private:
    std::function<void(const std::string&)> print_;
};

class RecordingUserNotificationCenter : public UserNotificationCenter {
  public:
    void deliverNotification(const UserNotification& notification) override {
        delivered_.push_back(notification);
    }
    const std::vector<UserNotification>& delivered() const { return delivered_; }

  private:
    std::vector<UserNotification> delivered_;
};

// The desktop's notification service on the session bus, shown under `applicationName`. Null with `error`
// set when there is no session bus or nobody owns org.freedesktop.Notifications there.
std::shared_ptr<UserNotificationCenter> makeFreedesktopNotifications(const std::string& applicationName,
                                                                     NSErrorPtr* error);

}  // namespace platform
