/*
 * Checks hexadecimal decoding, a keyed scrambler with a built-in checksum, and RC4. The scrambler
 * and hexadecimal calls return newly allocated buffers with the length in an out parameter, so the
 * tests hold them in an owning pointer. RC4 works in place on caller memory, with a state that
 * must be set up by RC4Init and that moves on with the data. Its output is compared with a known
 * vector and, where available, with the openssl program.
 */
#include "foundation/qz_encode_controller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "run_program.h"

namespace foundation {

using E = QZEncodeController;

namespace {

// The buffers have to be released with free, not delete. Wrapping even the results that are
// expected to be null means an unexpected buffer is still released.
struct FreeDeleter {
    void operator()(std::uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, FreeDeleter>;
using Bytes = std::vector<std::uint8_t>;

TEST(QZEncodeController, HexCharacters) {
    EXPECT_EQ(E::intValueOfHexChar('f'), 15);
    EXPECT_EQ(E::intValueOfHexChar('F'), 15);
    // Letters go on counting past F, so z is 10 + 25 = 35, and the hyphen gives its own character
    // code, 45. A result is thus not certain to be below 16.
    EXPECT_EQ(E::intValueOfHexChar('z'), 35);
    EXPECT_EQ(E::intValueOfHexChar('-'), 45);
    EXPECT_EQ(E::intValueOfHexChar('\xFF'), -1);

    // Starts at a wrong value, so the check proves that the call writes the length.
    std::size_t len = 99;
    Buffer b(E::allocHexBytesFromHexCharData("0aFF", 4, &len));
    ASSERT_TRUE(b);
    EXPECT_EQ(len, 2u);
    EXPECT_EQ(b.get()[0], 0x0A);
    EXPECT_EQ(b.get()[1], 0xFF);
    // An odd number of digits is refused outright; the last digit is not dropped.
    EXPECT_FALSE(Buffer(E::allocHexBytesFromHexCharData("0aF", 3, &len)));
    EXPECT_FALSE(Buffer(E::allocHexBytesFromHexCharData(nullptr, 4, &len)));
}

TEST(QZEncodeController, ScramblerRoundTripsAndChecksItsSum) {
    // The zero byte in the middle shows that the key is bounded by its length and not by a
    // terminator.
    const Bytes key{'k', 'e', 'y', '!', 0x00, 0xFF};
    // Covers a single byte, data that is all zeros, and nine bytes, which is longer than the
    // six-byte key.
    for (Bytes source :
         {Bytes{0x42}, Bytes{0, 0, 0, 0}, Bytes{'h', 'a', 'n', 'd', 'w', 'r', 'i', 't', 'e'}}) {
        std::size_t encLen = 0;
        Buffer enc(
            E::allocEncodeDataWithSource(source.data(), source.size(), key.data(), key.size(), &encLen));
        ASSERT_TRUE(enc);
        // The encoded form is two bytes longer than its source.
        EXPECT_EQ(encLen, source.size() + 2);
        std::size_t decLen = 99;
        Buffer dec(E::allocDecodeDataWithSource(enc.get(), encLen, key.data(), key.size(), &decLen));
        ASSERT_TRUE(dec);
        ASSERT_EQ(decLen, source.size());
        EXPECT_EQ(Bytes(dec.get(), dec.get() + decLen), source);
        // The decoded buffer is larger than its content and zero-filled behind it. For the
        // one-byte source encLen is 3, so bytes 1 to 6 must be readable and zero.
        for (std::size_t i = decLen; i < encLen + 4; ++i)
            EXPECT_EQ(dec.get()[i], 0) << i;
    }
}

TEST(QZEncodeController, ScramblerRejectsTamperingAndEmptyInput) {
    const Bytes key{'a', 'b'};
    const Bytes source{'t', 'e', 'x', 't'};
    std::size_t encLen = 0, decLen = 7;
    Buffer enc(E::allocEncodeDataWithSource(source.data(), source.size(), key.data(), key.size(), &encLen));
    ASSERT_TRUE(enc);
    Bytes tampered(enc.get(), enc.get() + encLen);
    // One flipped bit in the last byte has to be caught by the checksum. The call then returns
    // null and sets the length to 0, which is why decLen starts at 7.
    tampered[encLen - 1] ^= 1;
    EXPECT_FALSE(
        Buffer(E::allocDecodeDataWithSource(tampered.data(), encLen, key.data(), key.size(), &decLen)));
    EXPECT_EQ(decLen, 0u);

    EXPECT_FALSE(Buffer(E::allocEncodeDataWithSource(source.data(), 0, key.data(), key.size(), &encLen)));
    EXPECT_FALSE(Buffer(E::allocEncodeDataWithSource(source.data(), source.size(), key.data(), 0, &encLen)));
    decLen = 7;
    // A single byte is shorter than the two that encoding adds, so it cannot be valid input.
    EXPECT_FALSE(Buffer(E::allocDecodeDataWithSource(source.data(), 1, key.data(), key.size(), &decLen)));
    EXPECT_EQ(decLen, 0u);
}

TEST(QZEncodeController, RC4RejectsEmptyAndZeroLedKeys) {
    std::uint8_t state[E::kRC4StateSize];
    const std::uint8_t zeroLed[] = {0, 1, 2};
    EXPECT_FALSE(E::RC4Init(zeroLed, 3, state));
    // Skipping the leading zero leaves a key that starts with 1, so the refusal is due to the
    // length of 0 alone.
    EXPECT_FALSE(E::RC4Init(zeroLed + 1, 0, state));
    std::uint8_t data[1] = {0};
    EXPECT_FALSE(E::RC4Works(data, 0, state));
    EXPECT_FALSE(E::RC4Works(nullptr, 1, state));
}

TEST(QZEncodeController, RC4TwiceFromTheSameStateRestores) {
    const std::uint8_t key[] = {'K', 'e', 'y'};
    std::uint8_t a[E::kRC4StateSize], b[E::kRC4StateSize];
    ASSERT_TRUE(E::RC4Init(key, 3, a));
    // The copy must be taken before the first RC4Works call, because that call advances the state.
    std::copy(a, a + E::kRC4StateSize, b);
    Bytes data{'P', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'};
    Bytes work = data;
    ASSERT_TRUE(E::RC4Works(work.data(), 5, a));  // in two pieces: the indexes carry over
    ASSERT_TRUE(E::RC4Works(work.data() + 5, 4, a));
    // The published test vector for key "Key" and "Plaintext".
    EXPECT_EQ(foundation_test::hexString(work), "bbf316e8d940af0ad3");
    // RC4 combines data with its key stream by exclusive or, so running the same stream from the
    // saved starting state restores the text.
    ASSERT_TRUE(E::RC4Works(work.data(), static_cast<std::int64_t>(work.size()), b));
    EXPECT_EQ(work, data);
}

TEST(QZEncodeController, RC4MatchesOpensslForSixteenByteKeys) {
    if (!foundation_test::programExists("openssl")) GTEST_SKIP() << "openssl not installed";
    Bytes key;
    // The bytes run from 49 to 49 + 15 x 13 = 244, so none overflows and the first is not zero,
    // which RC4Init would refuse.
    for (int i = 0; i < 16; ++i)
        key.push_back(static_cast<std::uint8_t>(0x31 + i * 13));
    Bytes data;
    for (int i = 0; i < 1000; ++i)
        data.push_back(static_cast<std::uint8_t>(i * 7));
    // -K passes the raw key, so no password derivation or salt is involved. RC4 lives in the
    // legacy provider, and the default one is named too because it is not loaded automatically
    // once a provider is given explicitly.
    auto expected =
        foundation_test::runProgram({"openssl", "enc", "-rc4", "-K", foundation_test::hexString(key),
                                     "-provider", "legacy", "-provider", "default"},
                                    data);
    if (!expected) GTEST_SKIP() << "openssl has no legacy provider for RC4";
    std::uint8_t state[E::kRC4StateSize];
    ASSERT_TRUE(E::RC4Init(key.data(), 16, state));
    ASSERT_TRUE(E::RC4Works(data.data(), static_cast<std::int64_t>(data.size()), state));
    EXPECT_EQ(data, *expected);
}

}  // namespace

}  // namespace foundation
