// The MosArt cipher: AES exactly with the reduction byte 0x1B, and a working cipher with any other.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "paddriver/tvox_aes128.h"

namespace paddriver {

namespace {
using Block = std::array<std::uint8_t, 16>;

// FIPS-197 appendix C.1 (AES-128) and C.3 (AES-256).
const Block kPlain = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                      0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
const std::uint8_t kKey256[32] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a,
                                  0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                                  0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f};
const Block kCipher128 = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                          0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
const Block kCipher256 = {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf,
                          0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89};
}  // namespace

TEST(TVoxAes128, WithReductionByte1BItIsAesOfFips197) {
    TVoxAes128_Aes128 aes;
    ASSERT_EQ(aes.Init(kKey256, 16, 0x1B), 176);
    Block b = kCipher128;
    aes.Decrypt(b.data(), 16);
    EXPECT_EQ(b, kPlain);
    aes.Encrypt(b.data(), 16);
    EXPECT_EQ(b, kCipher128);

    // The last round key of the FIPS-197 appendix A.1 expansion of 2b7e1516 28aed2a6 abf71588 09cf4f3c.
    const std::uint8_t key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                  0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    aes.Init(key, 16, 0x1B);
    std::int32_t len = 0;
    const std::uint8_t* expanded = aes.GetExpandKey(&len);
    ASSERT_EQ(len, 176);
    const std::uint8_t lastRound[16] = {0xd0, 0x14, 0xf9, 0xa8, 0xc9, 0xee, 0x25, 0x89,
                                        0xe1, 0x3f, 0x0c, 0xc8, 0xb6, 0x63, 0x0c, 0xa6};
    EXPECT_EQ(std::memcmp(expanded + 160, lastRound, 16), 0);

    ASSERT_EQ(aes.Init(kKey256, 32, 0x1B), 240);
    b = kCipher256;
    aes.Decrypt(b.data(), 16);
    EXPECT_EQ(b, kPlain);
}

TEST(TVoxAes128, AnotherReductionByteGivesAnotherCipherThatStillInverts) {
    TVoxAes128_Aes128 aes;
    for (std::uint8_t reduction : {0x1D, 0x4D, 0x00, 0xFF}) {
        aes.Init(kKey256, 16, reduction);
        std::uint8_t two[32];
        std::memcpy(two, kPlain.data(), 16);
        std::memcpy(two + 16, kCipher128.data(), 16);
        std::uint8_t original[32];
        std::memcpy(original, two, 32);
        aes.Encrypt(two, 32);
        EXPECT_NE(std::memcmp(two, kCipher128.data(), 16), 0);
        aes.Decrypt(two, 32);
        EXPECT_EQ(std::memcmp(two, original, 32), 0) << "reduction " << int(reduction);
    }
    std::int32_t len = 0;
    aes.Init(kKey256, 16, 0x1D);
    const std::uint8_t* xt = aes.GetXTimeTable(&len);
    EXPECT_EQ(len, 256);
    EXPECT_EQ(xt[0x40], 0x80);
    EXPECT_EQ(xt[0x80], 0x1D);
    EXPECT_EQ(xt[0xC3], (0x86 ^ 0x1D));
}

TEST(TVoxAes128, PartialBlocksAndBadKeysLeaveBytesAlone) {
    TVoxAes128_Aes128 aes;
    EXPECT_EQ(aes.Init(kKey256, 15, 0x1B), 0);
    Block b = kCipher128;
    aes.Decrypt(b.data(), 16);  // no key expanded
    EXPECT_EQ(b, kCipher128);

    aes.Init(kKey256, 16, 0x1B);
    for (std::int32_t len : {15, 0, -16, 17}) {
        b = kCipher128;
        aes.Decrypt(b.data(), len);
        EXPECT_EQ(b, kCipher128) << len;
    }
    std::int32_t len = 0;
    const std::uint8_t* inv = aes.GetSBoxInvTable(&len);
    const std::uint8_t* box = TVoxAes128_Aes128::GetSBoxTable(nullptr);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(inv[box[i]], i);
    const std::uint8_t* shift = TVoxAes128_Aes128::GetShiftRowTable(&len);
    EXPECT_EQ(len, 16);
    const std::uint8_t* shiftInv = aes.GetShiftRowInvTable(nullptr);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(shiftInv[shift[i]], i);
}

}  // namespace paddriver
