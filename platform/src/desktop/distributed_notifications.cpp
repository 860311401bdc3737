// Observer lists, bus names and the in-process centres of distributed notifications.
#include "platform/distributed_notifications.h"

#include <algorithm>

namespace platform {

std::string busNameForBundleIdentifier(const std::string& bundleIdentifier) {
    std::vector<std::string> elements(1);
    for (char c : bundleIdentifier) {
        if (c == '.') {
            elements.emplace_back();
            continue;
        }
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-';
        elements.back() += ok ? c : '_';
    }
    std::string out;
    if (elements.size() == 1) out = "app.";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        std::string e = elements[i].empty() ? "_" : elements[i];
        if (e[0] >= '0' && e[0] <= '9') e = "_" + e;
        out += (i ? "." : "") + e;
    }
    return out;
}

DistributedNotificationCenter::Token DistributedObserverList::add(
    std::string name, std::string object, DistributedNotificationCenter::Observer fn) {
    std::lock_guard<std::mutex> lock(mu_);
    DistributedNotificationCenter::Token t = next_++;
    entries_.push_back({t, std::move(name), std::move(object),
                        std::make_shared<DistributedNotificationCenter::Observer>(std::move(fn))});
    return t;
}

void DistributedObserverList::remove(DistributedNotificationCenter::Token token) {
    std::lock_guard<std::mutex> lock(mu_);
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; }),
        entries_.end());
}

void DistributedObserverList::dispatch(const Notification& n) {
    const std::string* object = n.object.string();
    std::vector<Entry> matching;
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (const auto& e : entries_)
            if ((e.name.empty() || e.name == n.name) && (e.object.empty() || (object && *object == e.object)))
                matching.push_back(e);
    }
    for (const auto& e : matching) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            bool still = std::any_of(entries_.begin(), entries_.end(),
                                     [&](const Entry& x) { return x.token == e.token; });
            if (!still) continue;
        }
        (*e.fn)(n);
    }
}

DistributedNotificationCenter::Token RecordingDistributedNotificationCenter::addObserver(
    const std::string& name, const std::string& object, Observer observer) {
    return observers_->add(name, object, std::move(observer));
}

void RecordingDistributedNotificationCenter::removeObserver(Token token) {
    observers_->remove(token);
}

void RecordingDistributedNotificationCenter::postNotification(const std::string& name,
                                                              const std::string& object,
                                                              const Dictionary& userInfo,
                                                              bool deliverImmediately) {
    posted_.push_back({{name, object, userInfo}, deliverImmediately});
}

void RecordingDistributedNotificationCenter::deliver(const Notification& n) {
    if (loop_)
        loop_->post([list = observers_, n] { list->dispatch(n); });
    else
        observers_->dispatch(n);
}

}  // namespace platform
