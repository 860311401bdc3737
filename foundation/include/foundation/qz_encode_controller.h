// QZEncodeController: hexadecimal text to bytes, a keyed scrambling with a 16-bit check sum, and the RC4
// stream cipher, over plain byte buffers. Buffers that a method allocates belong to the caller, who frees
// them with free().
//
// Scrambled buffer: the n source bytes, scrambled, then a 2-byte check sum, high byte first (n + 2 bytes).
// RC4 state: 258 bytes, the permutation, then the indexes i and j.
#pragma once

#include <cstddef>
#include <cstdint>

namespace foundation {

struct QZEncodeController {
    static constexpr std::size_t kRC4StateSize = 258;

    // 0-9 give 0-9, a-z and A-Z give 10-35, any other character its own code as a signed byte.
    static int intValueOfHexChar(char c);
    static bool isValidHexCharData(const char* data, std::size_t length);
    // A new buffer of 2 * length + 10 bytes whose first length / 2 bytes hold the pairs' values; null for
    // invalid text. *retLen = length / 2.
    static std::uint8_t* allocHexBytesFromHexCharData(const char* data, std::size_t length,
                                                      std::size_t* retLen);
    // One "[index] value" line per byte to the system log.
    static void logBuf(const std::uint8_t* buffer, std::size_t length);

    // The scrambled buffer in a new buffer of 2 * n + 10 bytes; *retLen = n + 2. Null when n or the key
    // length is 0.
    static std::uint8_t* allocEncodeDataWithSource(const std::uint8_t* source, std::size_t n,
                                                   const std::uint8_t* key, std::size_t keyLength,
                                                   std::size_t* retLen);
    // The restored bytes followed by zero bytes in a new buffer of m + 4 bytes; *retLen = m - 2. Null, with
    // *retLen = 0, when the check sum does not match or m is below 2; null when m or the key length is 0.
    static std::uint8_t* allocDecodeDataWithSource(const std::uint8_t* source, std::size_t m,
                                                   const std::uint8_t* key, std::size_t keyLength,
                                                   std::size_t* retLen);

    // Key scheduling into the 258-byte state; false for an empty key or one whose first byte is 0.
    static bool RC4Init(const std::uint8_t* key, std::int64_t keyLength, std::uint8_t* state);
    // XORs the data in place with the key stream, continuing from the state's indexes.
    static bool RC4Works(std::uint8_t* data, std::int64_t length, std::uint8_t* state);
};

}  // namespace foundation
