// Dates in tests of the date pickers: the process's time zone is UTC while a test runs, so that a date made
// from its parts shows those parts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/date_picker.h"

namespace desktoptest {

class UtcDates : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
    static platform::Date utc(int y, int mo, int d, int h, int mi) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        return {static_cast<double>(timegm(&t))};
    }
};

}  // namespace desktoptest
