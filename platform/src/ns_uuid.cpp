// NSUUID over libuuid.
#include "platform/ns_uuid.h"

#include <uuid/uuid.h>

#include <cstring>

namespace platform {

NSUUID::NSUUID() {
    uuid_t u;
    uuid_generate_random(u);
    std::memcpy(bytes_.data(), u, bytes_.size());
}

std::optional<NSUUID> NSUUID::fromString(const std::string& text) {
    if (text.size() != 36) return std::nullopt;
    uuid_t u;
    if (uuid_parse(text.c_str(), u) != 0) return std::nullopt;
    std::array<std::uint8_t, 16> bytes;
    std::memcpy(bytes.data(), u, bytes.size());
    return NSUUID(bytes);
}

std::string NSUUID::UUIDString() const {
    char text[37];
    uuid_unparse_upper(bytes_.data(), text);
    return text;
}

std::string NSUUID::lowercaseString() const {
    char text[37];
    uuid_unparse_lower(bytes_.data(), text);
    return text;
}

}  // namespace platform
