// QZEncodeController. The scrambling and RC4 are written out here because their buffers and state have a
// fixed layout of their own (the scrambled buffer with its check sum, the 258-byte RC4 state).
#include "foundation/qz_encode_controller.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "system_log.h"

namespace foundation {

namespace {

// XORed into every key byte and every source byte; encoder and decoder share them.
constexpr std::uint8_t kKeyMask = 0x5A;
constexpr std::uint8_t kDataMask = 0xC3;

// Allocation size of 2 * n + 10, or 0 when it does not fit.
std::size_t doubledSize(std::size_t n) {
    if (n > (std::numeric_limits<std::size_t>::max() - 10) / 2) return 0;
    return 2 * n + 10;
}

}  // namespace

// Letters beyond 'f' continue the count up to 35 for 'z', and any other character returns its own
// code, so the result does not signal bad input.
int QZEncodeController::intValueOfHexChar(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return static_cast<signed char>(c);
}

// Only the pointer and the even length are checked, not the characters. A length of 0 passes.
bool QZEncodeController::isValidHexCharData(const char* data, std::size_t length) {
    return data && length % 2 == 0;
}

// The caller owns the buffer and releases it with free. "4F" becomes 4 << 4 | 15 = 79. On a null
// result, retLen is left as it was.
std::uint8_t* QZEncodeController::allocHexBytesFromHexCharData(const char* data, std::size_t length,
                                                               std::size_t* retLen) {
    if (!isValidHexCharData(data, length)) return nullptr;
    std::size_t size = doubledSize(length);
    auto* out = size ? static_cast<std::uint8_t*>(std::calloc(size, 1)) : nullptr;
    if (!out) return nullptr;
    for (std::size_t i = 0; i < length / 2; ++i)
        out[i] = static_cast<std::uint8_t>((intValueOfHexChar(data[2 * i]) << 4) |
                                           (intValueOfHexChar(data[2 * i + 1]) & 15));
    if (retLen) *retLen = length / 2;
    return out;
}

void QZEncodeController::logBuf(const std::uint8_t* buffer, std::size_t length) {
    if (!buffer) return;
    for (std::size_t i = 0; i < length; ++i)
        systemLog("[%zu] %d", i, buffer[i]);
}

// The result is n scrambled bytes followed by a two-byte check sum, in a buffer the caller must
// free.
std::uint8_t* QZEncodeController::allocEncodeDataWithSource(const std::uint8_t* source, std::size_t n,
                                                            const std::uint8_t* key, std::size_t keyLength,
                                                            std::size_t* retLen) {
    if (!source || !key || n == 0 || keyLength == 0) return nullptr;
    std::size_t size = doubledSize(n);
    auto* b = size ? static_cast<std::uint8_t*>(std::calloc(size, 1)) : nullptr;
    if (!b) return nullptr;
    for (std::size_t p = 0; p < n; ++p)
        b[p] = source[p] ^ kDataMask;
    // One pass per key byte chains every byte to the scrambled byte before it, starting from the key byte.
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < keyLength; ++k) {
        std::uint8_t c = key[k] ^ kKeyMask;
        for (std::size_t p = 0; p < n; ++p) {
            std::uint8_t old = b[p];
            // Take source 01 02 and key 5B, in hex. Masking gives C2 C1, and c starts as 01. The
            // bytes become C2 ^ 01 = C3 and C1 ^ C3 = 02, the sum is C2 + C1 = 183, and the output
            // is C3 02 01 83.
            b[p] = old ^ c;
            c = b[p];
            // The sum takes each byte as it was before this pass, which is the value the decoder
            // recovers in the matching pass.
            sum += old;
        }
    }
    // The high byte comes first, and only the low 16 bits of the sum are kept.
    b[n] = static_cast<std::uint8_t>(sum >> 8);
    b[n + 1] = static_cast<std::uint8_t>(sum);
    if (retLen) *retLen = n + 2;
    return b;
}

std::uint8_t* QZEncodeController::allocDecodeDataWithSource(const std::uint8_t* source, std::size_t m,
                                                            const std::uint8_t* key, std::size_t keyLength,
                                                            std::size_t* retLen) {
    if (!source || !key || m == 0 || keyLength == 0) return nullptr;
    if (m < 2) {
        if (retLen) *retLen = 0;
        return nullptr;
    }
    if (m > std::numeric_limits<std::size_t>::max() - 4) return nullptr;
    auto* b = static_cast<std::uint8_t*>(std::calloc(m + 4, 1));
    if (!b) return nullptr;
    std::memcpy(b, source, m);
    // With m == 2 there is no data. The result is then an empty but non-null buffer, provided the
    // stored sum is 0.
    const std::size_t n = m - 2;
    const std::uint16_t stored = static_cast<std::uint16_t>(b[m - 2] << 8 | b[m - 1]);
    std::uint32_t sum = 0;
    // The passes are undone last key byte first. k is tested before it is decremented, so the
    // unsigned index ends at 0 without wrapping.
    for (std::size_t k = keyLength; k-- > 0 && n >= 1;) {
        std::uint8_t c = key[k] ^ kKeyMask;
        for (std::size_t p = 0; p < n; ++p) {
            std::uint8_t enc = b[p];
            b[p] = enc ^ c;
            sum += b[p];
            // The chain continues from the scrambled byte, saved before it was overwritten. For C3
            // 02 with key 5B this gives C3 ^ 01 = C2 and 02 ^ C3 = C1, whose sum 183 matches the
            // stored one.
            c = enc;
        }
    }
    // A wrong key or altered data usually shows up here. The buffer is freed, and the caller gets
    // null and length 0.
    if (static_cast<std::uint16_t>(sum) != stored) {
        std::free(b);
        if (retLen) *retLen = 0;
        return nullptr;
    }
    // The mask comes off after the check, because the encoder summed masked bytes.
    for (std::size_t p = 0; p < n; ++p)
        b[p] ^= kDataMask;
    // Clearing the check sum leaves the data followed by zero bytes, together with the spare ones
    // from calloc.
    b[m - 2] = 0;
    b[m - 1] = 0;
    if (retLen) *retLen = n;
    return b;
}

// state must have room for 258 bytes: the 256-byte permutation and the two running indexes. A key
// whose first byte is 0 is refused.
bool QZEncodeController::RC4Init(const std::uint8_t* key, std::int64_t keyLength, std::uint8_t* state) {
    if (!key || !state || keyLength < 1 || key[0] == 0) return false;
    // Shorter keys repeat, and bytes after the 256th have no effect.
    const std::int64_t period = keyLength < 256 ? keyLength : 256;
    std::uint8_t* s = state;
    for (int n = 0; n < 256; ++n)
        s[n] = static_cast<std::uint8_t>(n);
    std::uint8_t j = 0;
    for (int n = 0; n < 256; ++n) {
        j = static_cast<std::uint8_t>(j + s[n] + key[n % period]);
        std::uint8_t t = s[n];
        s[n] = s[j];
        s[j] = t;
    }
    state[256] = 0;
    state[257] = 0;
    return true;
}

// XOR with the key stream both encrypts and decrypts, but decrypting needs a state freshly set up
// by RC4Init with the same key.
bool QZEncodeController::RC4Works(std::uint8_t* data, std::int64_t length, std::uint8_t* state) {
    if (!data || !state || length < 1) return false;
    std::uint8_t* s = state;
    std::uint8_t i = state[256], j = state[257];
    for (std::int64_t p = 0; p < length; ++p) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + s[i]);
        std::uint8_t t = s[i];
        s[i] = s[j];
        s[j] = t;
        // The cast reduces the sum modulo 256, which keeps the index inside the permutation and
        // off the two saved indexes.
        data[p] ^= s[static_cast<std::uint8_t>(s[i] + s[j])];
    }
    // Saving the indexes lets the next call continue the stream: two calls of 10 bytes equal one
    // call of 20.
    state[256] = i;
    state[257] = j;
    return true;
}

}  // namespace foundation
