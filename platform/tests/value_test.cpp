#include "platform/value.h"

#include <gtest/gtest.h>

#include "platform/ns_error.h"

using platform::Value;

TEST(Value, NumberConversions) {
    struct Case {
        Value v;
        std::int64_t i64;
        std::int32_t i32;
        double d;
    } cases[] = {
        {Value(5), 5, 5, 5.0},
        {Value(-5), -5, -5, -5.0},
        {Value(4294967296LL), 4294967296LL, 0, 4294967296.0},
        {Value(4294967295LL), 4294967295LL, -1, 4294967295.0},
        {Value(2.75), 2, 2, 2.75},
        {Value(true), 1, 1, 1.0},
        {Value("12"), 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.int64Value(), c.i64) << c.v.description();
        EXPECT_EQ(c.v.int32Value(), c.i32) << c.v.description();
        EXPECT_DOUBLE_EQ(c.v.doubleValue(), c.d) << c.v.description();
    }
}

TEST(Value, ObjectsCompareByIdentityAndCast) {
    auto e = platform::NSError::make("D", 1);
    Value a(e), b(e), c(platform::NSError::make("D", 1));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(a.objectAs<platform::NSError>()->domain(), "D");
    EXPECT_EQ(Value("s").objectAs<platform::NSError>(), nullptr);
}
