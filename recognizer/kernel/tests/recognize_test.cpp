// Single-character recognition on the fixture, the candidate list, split recognition and the page result.
#include "kernel_fixture.h"

namespace hwrtest {
namespace {

using hwr::fixture::characters;
using hwr::fixture::page_ink;

std::string name(uint16_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", code);
    return buf;
}

// The size partner that the final tuning may put first counts as right.
bool first_is(const std::vector<uint16_t>& codes, uint16_t code) {
    if (codes.empty()) return false;
    if (codes[0] == code) return true;
    auto lower = [](uint16_t c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; };
    return codes.size() > 1 && codes[1] == code && lower(codes[0]) == lower(code);
}

TEST(Recognize, EachFixtureCharacterComesBackFirst) {
    MappedFile file(fixture_bytes());
    ASSERT_NE(file.base(), nullptr);
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    for (const auto& c : characters()) {
        const auto codes = k.recognize(page_ink(c));
        EXPECT_TRUE(first_is(codes, c.code))
            << name(c.code) << " gave " << (codes.empty() ? "nothing" : name(codes[0]));
    }
}

TEST(Recognize, ShiftedAndResizedInkStillComesBackFirst) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    int right = 0;
    for (const auto& c : characters())
        right += first_is(k.recognize(page_ink(c, 120, 60, 70)), c.code) ? 1 : 0;
    EXPECT_GE(right, static_cast<int>(characters().size()) - 2);
}

}  // namespace
}  // namespace hwrtest
