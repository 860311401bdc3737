// Kernel codes and strings, over a fake kernel whose table maps U+E000 to U+20000.
#include <gtest/gtest.h>

#include "fake_kernel.h"
#include "qzrecognizer/code_conversion.h"

namespace {

using namespace recognizer;

class CodeConversionTest : public ::testing::Test {
  protected:
    CodeConversionTest() { fake.codePoints[0xE000] = 0x20000; }
    const KernelEntryPoints& kernel() const { return *fake.builds().plain; }
    FakeKernel fake;
};

TEST_F(CodeConversionTest, BmpCodeRoundTrips) {
    EXPECT_EQ(kernelCodeToString(kernel(), 0x4E2D), "\xE4\xB8\xAD");  // 中
    EXPECT_EQ(stringToKernelCode(kernel(), "\xE4\xB8\xAD"), 0x4E2D);
}

TEST_F(CodeConversionTest, CodesBeyondBmpGoThroughTheKernelTable) {
    const std::string u20000 = "\xF0\xA0\x80\x80";
    EXPECT_EQ(kernelCodeToString(kernel(), 0xE000), u20000);
    EXPECT_EQ(stringToKernelCode(kernel(), u20000), 0xE000);
    EXPECT_EQ(stringToKernelCode(kernel(), u20000 + "a"), 0xE000);
}

TEST_F(CodeConversionTest, LongerStringsGiveTheirFirstUnit) {
    EXPECT_EQ(stringToKernelCode(kernel(), ""), 0);
    EXPECT_EQ(stringToKernelCode(kernel(), "ab"), 'a');
    EXPECT_EQ(stringToKernelCode(kernel(),
                                 "\xE4\xB8\xAD"
                                 "\xE6\x96\x87"),
              0x4E2D);
}

TEST_F(CodeConversionTest, LearnStringsGiveOneCodePerCharacter) {
    EXPECT_EQ(stringToKernelCodes(kernel(),
                                  "a\xF0\xA0\x80\x80"
                                  "b"),
              (std::vector<std::uint16_t>{'a', 0xE000, 'b'}));
    EXPECT_TRUE(stringToKernelCodes(kernel(), "").empty());
}

}  // namespace
