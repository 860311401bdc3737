#include "platform/ns_uuid.h"

#include <gtest/gtest.h>

#include <unordered_set>

using platform::NSUUID;

TEST(NSUUID, NewIdentifiersAreRandomVersion4) {
    std::unordered_set<NSUUID> seen;
    for (int i = 0; i < 100; ++i) {
        NSUUID u;
        EXPECT_EQ(u.bytes()[6] >> 4, 4);
        EXPECT_EQ(u.bytes()[8] >> 6, 2);
        EXPECT_TRUE(seen.insert(u).second);
    }
}

TEST(NSUUID, ParsesEitherCaseAndWritesBoth) {
    auto upper = NSUUID::fromString("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    auto lower = NSUUID::fromString("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    ASSERT_TRUE(upper);
    ASSERT_TRUE(lower);
    EXPECT_EQ(*upper, *lower);
    EXPECT_EQ(upper->UUIDString(), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ(upper->lowercaseString(), "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    EXPECT_EQ(NSUUID::fromString(upper->lowercaseString()), upper);

    for (const char* bad :
         {"", "3f2504e0-4f89-11d3-9a0c-0305e82c330", "3f2504e0-4f89-11d3-9a0c-0305e82c33011",
          "3f2504e0x4f89-11d3-9a0c-0305e82c3301", "zf2504e0-4f89-11d3-9a0c-0305e82c3301"})
        EXPECT_FALSE(NSUUID::fromString(bad)) << bad;
}
