// In-process notification centre.
#include "platform/notification_center.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Value object, Observer fn) {
    std::lock_guard<std::mutex> lock(mu_);
    Token t = next_++;
    entries_.push_back({t, std::move(name), std::move(object), std::make_shared<Observer>(std::move(fn))});
    return t;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard<std::mutex> lock(mu_);
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; }),
        entries_.end());
}

void NotificationCenter::postNotification(const Notification& n) {
    // Observers run outside the lock so they may add or remove observers or post in turn.
    std::vector<std::pair<Token, std::shared_ptr<Observer>>> matching;
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (const auto& e : entries_)
            if ((e.name.empty() || e.name == n.name) && (e.object.isNull() || e.object == n.object))
                matching.emplace_back(e.token, e.fn);
    }
    for (auto& match : matching) {
        const auto& token = match.first;  // a plain reference: clang 14 captures no structured binding
        bool stillRegistered;
        {
            std::lock_guard<std::mutex> lock(mu_);
            stillRegistered = std::any_of(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.token == token; });
        }
        if (stillRegistered) (*match.second)(n);
    }
}

void NotificationCenter::postNotification(std::string name, Value object, Dictionary userInfo) {
    postNotification(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

}  // namespace platform
