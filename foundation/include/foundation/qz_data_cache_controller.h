// QZDataCacheController: a fixed-capacity in-memory cache from text keys to values that evicts the least
// recently used key. Reading a key or storing under it makes it the most recent; each store evicts at most
// one key. Safe to share between threads.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/value.h"

namespace foundation {

class QZDataCacheController {
  public:
    explicit QZDataCacheController(std::int64_t capacity);

    std::int64_t cacheCapacity() const { return capacity_; }
    // Keys in use order, most recent first.
    std::vector<std::string> cacheAge() const;

    // The cached value, or null when the key is not cached.
    platform::Value objectForKey(const std::string& key);
    void setObject(const platform::Value& object, const std::string& key);
    void removeAllObjects();

  private:
    struct Entry {
        platform::Value object;
        std::list<std::string>::iterator age;
    };
    const std::int64_t capacity_;
    mutable std::mutex mu_;
    std::list<std::string> age_;  // most recent first
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace foundation
