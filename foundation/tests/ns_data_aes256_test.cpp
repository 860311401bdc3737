/*
 * Checks AES-256-CBC encryption with padding, first against itself and then against the openssl
 * program. The tests fix how keys and vectors of the wrong length are cut or filled, since data
 * encrypted earlier depends on it. The last test also uses the shared vector, which is
 * process-wide state and is put back to unset at the end.
 */
#include "foundation/ns_data_aes256.h"

#include <gtest/gtest.h>

#include "run_program.h"

namespace foundation {

using platform::Bytes;

namespace {

Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(NSDataAES256, SixteenBytesGainAFullPaddingBlockAndComeBack) {
    Bytes plain = bytesOf("0123456789abcdef");
    Bytes iv = bytesOf("fedcba9876543210");
    auto enc = NSDataAES256::AES256EncryptDataWithKey(plain, "secret", iv);
    ASSERT_TRUE(enc);
    // Sixteen bytes fill a block exactly, so the padding needs a block of its own: 16 + 16 = 32.
    EXPECT_EQ(enc->size(), 32u);
    auto dec = NSDataAES256::AES256DecryptDataWithKey(*enc, "secret", iv);
    ASSERT_TRUE(dec);
    EXPECT_EQ(*dec, plain);

    auto wrong = NSDataAES256::AES256DecryptDataWithKey(*enc, "other", iv);
    // A wrong key usually breaks the padding, but the garbled last block can end in valid padding
    // by chance. Either no result or different bytes is therefore accepted.
    EXPECT_TRUE(!wrong || *wrong != plain);
    // Eleven bytes are not a multiple of the 16-byte block, so decryption gives nothing.
    EXPECT_FALSE(NSDataAES256::AES256DecryptDataWithKey(bytesOf("not a block"), "secret"));
}

TEST(NSDataAES256, KeyIsCutToThirtyTwoBytesAndVectorToSixteen) {
    Bytes plain = bytesOf("some text");
    std::string key32(32, 'k');
    // The key has 39 bytes and the vector 19; the extra 7 and 3 must not change the result.
    auto a = NSDataAES256::AES256EncryptDataWithKey(plain, key32 + "ignored", bytesOf("0123456789abcdefXYZ"));
    auto b = NSDataAES256::AES256EncryptDataWithKey(plain, key32, bytesOf("0123456789abcdef"));
    EXPECT_EQ(a, b);
    // No vector and a short one are zero-padded the same way.
    EXPECT_EQ(NSDataAES256::AES256EncryptDataWithKey(plain, "k"),
              NSDataAES256::AES256EncryptDataWithKey(plain, "k", Bytes{}));
}

TEST(NSDataAES256, MatchesTheOpensslCommand) {
    if (!foundation_test::programExists("openssl")) GTEST_SKIP() << "openssl not installed";
    Bytes plain = bytesOf("The quick brown fox jumps over the lazy dog, twice over.");
    std::string key = "key-of-handwriting";
    Bytes iv = bytesOf("0123456789ABCDEF");
    // openssl takes the raw key in hexadecimal, so the 18 key bytes are extended here to 32 with
    // zeros, the filling expected of the code under test.
    Bytes keyBytes(32, 0);
    std::copy(key.begin(), key.end(), keyBytes.begin());
    auto expected = foundation_test::runProgram(
        {"openssl", "enc", "-aes-256-cbc", "-K", foundation_test::hexString(keyBytes), "-iv",
         foundation_test::hexString(iv)},
        plain);
    ASSERT_TRUE(expected);
    EXPECT_EQ(NSDataAES256::AES256EncryptDataWithKey(plain, key, iv), *expected);
}

TEST(NSDataAES256, GeneratedVectorsAreSixteenFreshBytes) {
    Bytes a = NSDataAES256::generateInitializationVector();
    Bytes b = NSDataAES256::generateInitializationVector();
    EXPECT_EQ(a.size(), 16u);
    // Two random 16-byte vectors are equal so rarely that a match points to a fixed or repeated
    // one.
    EXPECT_NE(a, b);

    EXPECT_FALSE(NSDataAES256::shareInitializationVector());
    NSDataAES256::setShareInitializationVector(a);
    EXPECT_EQ(NSDataAES256::shareInitializationVector(), a);
    NSDataAES256::setShareInitializationVector(std::nullopt);
}

}  // namespace

}  // namespace foundation
