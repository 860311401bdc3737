/*
 * Checks that dates are formatted and parsed by pattern in a named zone, or in the zone of the TZ
 * variable when none is given.
 */
#include "foundation/ns_date_format.h"

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace foundation {

namespace {

// 2024-01-02 03:04:05.678 UTC
constexpr double kSample = 1704164645.678;

TEST(NSDateFormat, FormatsInNamedAndLocalZones) {
    platform::Date d{kSample};
    EXPECT_EQ(NSDateFormat::stringWithFormat(d, "yy/MM/dd HH:mm:ss:SSS", "UTC"), "24/01/02 03:04:05:678");
    // Taipei is eight hours ahead of UTC, so 03 becomes 11.
    EXPECT_EQ(NSDateFormat::stringWithFormat(d, "yyMMdd_HHmmss", "Asia/Taipei"), "240102_110405");
    {
        testsupport::ScopedEnv tz{{"TZ", "Asia/Tokyo"}};
        EXPECT_EQ(NSDateFormat::stringWithFormat(d, "HHmmss"), "120405");
    }
    {
        // A second zone in the same process shows that TZ is followed when it changes; a zone
        // remembered from the Tokyo block would give 120405 again.
        testsupport::ScopedEnv tz{{"TZ", "UTC"}};
        EXPECT_EQ(NSDateFormat::stringWithFormat(d, "HHmmss"), "030405");
    }
    EXPECT_FALSE(NSDateFormat::stringWithFormat(d, ""));
}

TEST(NSDateFormat, ParsesWhatItFormats) {
    auto d = NSDateFormat::dateFromString("24/01/02 03:04:05:678", "yy/MM/dd HH:mm:ss:SSS", "UTC");
    ASSERT_TRUE(d);
    // The fraction .678 has no exact binary form, so the comparison allows a small difference.
    EXPECT_NEAR(d->secondsSince1970, kSample, 1e-6);
    EXPECT_FALSE(NSDateFormat::dateFromString("not a date", "yyMMdd", "UTC"));
    // The pattern must use up the whole text; a valid date with something after it is refused.
    EXPECT_FALSE(NSDateFormat::dateFromString("240102x", "yyMMdd", "UTC"));
    EXPECT_FALSE(NSDateFormat::dateFromString("", "yyMMdd", "UTC"));
    EXPECT_FALSE(NSDateFormat::dateFromString("240102", "", "UTC"));
}

}  // namespace

}  // namespace foundation
