// NSUUID: a 128-bit universally unique identifier, compared and hashed by value. New identifiers are random
// (version 4, from the system's secure random source); text forms are the standard 36 characters with
// hyphens, read in either case.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

class NSUUID {
  public:
    // A new random identifier.
    NSUUID();
    // Null unless the text is a UUID in its standard form (upper, lower or mixed case).
    static std::optional<NSUUID> fromString(const std::string& text);

    // The standard text in upper case, as the platform writes it.
    std::string UUIDString() const;
    std::string lowercaseString() const;

    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
    auto operator<=>(const NSUUID&) const = default;
    bool operator==(const NSUUID&) const = default;

  private:
    explicit NSUUID(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace platform

template <>
struct std::hash<platform::NSUUID> {
    size_t operator()(const platform::NSUUID& u) const noexcept {
        size_t h = 0;
        for (std::uint8_t b : u.bytes())
            h = h * 131 + b;
        return h;
    }
};
