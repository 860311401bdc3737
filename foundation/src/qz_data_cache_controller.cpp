// QZDataCacheController: a use-ordered list of keys beside a map from key to value and list position.
#include "foundation/qz_data_cache_controller.h"

namespace foundation {

// Holds up to capacity_ values and evicts the least recently used one when a new key exceeds that.
// The front of age_ is the latest key, and each entry keeps an iterator to its own list node, so
// list and map must change together under mu_. With a capacity of 0 or less, a new entry is
// evicted at once.
QZDataCacheController::QZDataCacheController(std::int64_t capacity) : capacity_(capacity) {
    if (capacity > 0) entries_.reserve(static_cast<size_t>(capacity));
}

std::vector<std::string> QZDataCacheController::cacheAge() const {
    std::lock_guard<std::mutex> lock(mu_);
    return {age_.begin(), age_.end()};
}

platform::Value QZDataCacheController::objectForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return {};
    // Reading counts as use. splice relinks the node without copying it, so the stored iterator
    // stays valid.
    age_.splice(age_.begin(), age_, it->second.age);
    return it->second.object;
}

void QZDataCacheController::setObject(const platform::Value& object, const std::string& key) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        age_.splice(age_.begin(), age_, it->second.age);
        it->second.object = object;
        return;
    }
    age_.push_front(key);
    entries_[key] = Entry{object, age_.begin()};
    if (static_cast<std::int64_t>(age_.size()) > capacity_) {
        // The map entry goes first, because its key is read from the list node that pop_back
        // destroys.
        entries_.erase(age_.back());
        age_.pop_back();
    }
}

void QZDataCacheController::removeAllObjects() {
    std::lock_guard<std::mutex> lock(mu_);
    entries_.clear();
    age_.clear();
}

}  // namespace foundation
