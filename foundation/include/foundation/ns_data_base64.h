// NSData(Base64): Base64 of RFC 4648 over any 64-character alphabet, with "=" padding. Decoding goes through
// a 128-entry table from character to 6-bit value; characters outside the alphabet count as 0, so decoding
// is forgiving about content but strict about length (a multiple of 4).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/value.h"

namespace foundation {

inline constexpr const char* kBase64StandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr const char* kBase64WebSafeAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

struct NSDataBase64 {
    using DecodingTable = std::array<std::uint8_t, 128>;

    // Nothing for a null alphabet or one shorter than 64 characters.
    static std::optional<std::string> base64EncodedStringWithTable(const platform::Bytes& data,
                                                                   const char* alphabet);
    static std::string base64EncodedStandardString(const platform::Bytes& data);
    static std::string base64EncodedWebSafeString(const platform::Bytes& data);

    // table[character] = its position in the alphabet; every other entry 0. Characters of the alphabet that
    // are not ASCII have no entry.
    static void convertBase64EncodingTable(const char* alphabet, DecodingTable& table);
    // Nothing for text that is not pure ASCII or whose length is not a multiple of 4; empty data for "".
    static std::optional<platform::Bytes> dataWithBase64EncodedString(const std::string& text,
                                                                      const DecodingTable& table);
    static std::optional<platform::Bytes> dataWithBase64EncodedStandardString(const std::string& text);
    static std::optional<platform::Bytes> dataWithBase64EncodedWebSafeString(const std::string& text);
};

}  // namespace foundation
