// NotificationCenter: the in-process notification centre. Observers register for a name (empty: every name)
// and optionally an object; postNotification calls the matching observers synchronously on the posting
// thread, in the order they registered.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace platform {

struct Notification {
    std::string name;
    Value object;
    Dictionary userInfo;
};

class NotificationCenter {
  public:
    using Observer = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // `object` null matches any object; otherwise only notifications with an equal object.
    Token addObserver(std::string name, Value object, Observer fn);
    void removeObserver(Token token);
    void postNotification(const Notification& n);
    void postNotification(std::string name, Value object = {}, Dictionary userInfo = {});

  private:
    struct Entry {
        Token token;
        std::string name;
        Value object;
        std::shared_ptr<Observer> fn;
    };
    std::mutex mu_;
    std::vector<Entry> entries_;
    Token next_ = 1;
};

}  // namespace platform
