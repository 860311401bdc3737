// Pasteboard helpers and the in-memory pasteboard.
#include "platform/pasteboard.h"

namespace platform {

bool Pasteboard::setString(const std::string& text, const std::string& type) {
    return setData(Bytes(text.begin(), text.end()), type);
}

std::optional<std::string> Pasteboard::stringForType(const std::string& type) const {
    auto data = dataForType(type);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

long MemoryPasteboard::declareTypes(const std::vector<std::string>& types) {
    std::lock_guard<std::mutex> lock(mu_);
    content_.clear();
    for (const auto& t : types)
        content_.emplace_back(t, std::nullopt);
    return ++changeCount_;
}

bool MemoryPasteboard::setData(const Bytes& data, const std::string& type) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& [t, d] : content_) {
        if (t == type) {
            d = data;
            return true;
        }
    }
    return false;
}

std::vector<std::string> MemoryPasteboard::types() const {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<std::string> out;
    for (const auto& entry : content_)
        out.push_back(entry.first);
    return out;
}

std::optional<Bytes> MemoryPasteboard::dataForType(const std::string& type) const {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& [t, d] : content_)
        if (t == type) return d;
    return std::nullopt;
}

long MemoryPasteboard::changeCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    return changeCount_;
}

}  // namespace platform
