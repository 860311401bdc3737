// Rule lines of the repeat choices and the repeat sheet's controls, reset, save, restore and count limit.
#include <gtest/gtest.h>
#include <time.h>

#include "calendar/recurrence.h"
#include "calendar/repeat_window.h"
#include "testsupport/temp_dir.h"

namespace calendar {
namespace {

// Checks that a repeat setting plus a start date gives the expected RRULE line, and that the
// repeat sheet's controls lead to such settings. The rule tests build settings by hand and compare
// the text from convert2String. The sheet tests drive pop-ups, day buttons and the count field as
// a user would, then read the result through getters, stored defaults or the same conversion.
// Every date is made in New York time, so that expected weekdays and month days do not depend on
// the machine's zone.
class LocalTime : public ::testing::Test {
  protected:
    // The tz_ member is already constructed when SetUp runs, so tzset picks up its zone;
    // localtime_r is not required to reread TZ by itself.
    void SetUp() override { tzset(); }
    void TearDown() override { tzset(); }
    static platform::Date localDate(int y, int m, int d, int hour = 9) {
        struct tm t {};
        t.tm_year = y - 1900;
        t.tm_mon = m - 1;
        t.tm_mday = d;
        t.tm_hour = hour;
        // A negative value lets mktime decide whether daylight saving applies, so 9 o'clock stays
        // 9 o'clock in June and in December.
        t.tm_isdst = -1;
        return {static_cast<double>(mktime(&t))};
    }
    testsupport::ScopedEnv tz_{{"TZ", "America/New_York"}};
};

TEST_F(LocalTime, RuleLinesOfTheChoices) {
    const platform::Date start = localDate(2015, 6, 10);
    // Takes frequency, interval and end format in that order. End format 0 adds no end part, 1
    // adds COUNT and 2 adds UNTIL.
    auto rs = [](std::int64_t f, std::int64_t every, std::int64_t end) {
        QZRecurringSetting r;
        r.frequency = f;
        r.interval = every;
        r.endDayFormat = end;
        return r;
    };
    QZRecurringSetting weeklyDays = rs(2, 2, 1);
    weeklyDays.byDay = std::vector<std::string>{"MO", "WE"};
    weeklyDays.endAfterCount = 10;
    // Day type 2 repeats by weekday position: 10 June 2015 is the second Wednesday, hence +2WE.
    QZRecurringSetting monthlyWeekday = rs(3, 1, 2);
    monthlyWeekday.monthlyDayType = 2;
    // 23:00 on 31 December in New York is 04:00 UTC on 1 January, which is why the expected UNTIL
    // is 20160101.
    monthlyWeekday.endByDate = localDate(2015, 12, 31, 23);
    QZRecurringSetting yearly = rs(4, 1, 1);
    yearly.endAfterCount = 5;
    // An interval and a count of zero both come out as 1 in the rule.
    QZRecurringSetting zeroes = rs(1, 0, 1);
    zeroes.endAfterCount = 0;
    struct Case {
        QZRecurringSetting r;
        const char* line;
    } cases[] = {
        {rs(1, 1, 0), "RRULE:FREQ=DAILY;INTERVAL=1"},
        {weeklyDays, "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10"},
        {rs(2, 1, 0), "RRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=WE"},
        {monthlyWeekday, "RRULE:FREQ=MONTHLY;INTERVAL=1;BYDAY=+2WE;UNTIL=20160101"},
        {rs(3, 3, 0), "RRULE:FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=10"},
        {yearly, "RRULE:FREQ=YEARLY;INTERVAL=1;BYMONTH=6;BYMONTHDAY=10;COUNT=5"},
        {zeroes, "RRULE:FREQ=DAILY;INTERVAL=1;COUNT=1"},
        {rs(7, 2, 0), "RRULE:FREQ=;INTERVAL=2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert2String(start, c.r), c.line);
}

// The ordinal counts weeks from the first of the month: day 29 gives (29 - 1) / 7 + 1 = 5 and day
// 7 gives 1. Month days are padded to two digits, so the 5th is written 05.
TEST_F(LocalTime, MonthDayPartsAndOrdinals) {
    QZRecurringSetting byWeekday;
    byWeekday.frequency = 3;
    byWeekday.monthlyDayType = 2;
    QZRecurringSetting byDay = byWeekday;
    byDay.monthlyDayType = 1;
    EXPECT_EQ(convert2String(localDate(2015, 5, 29), byWeekday), "RRULE:FREQ=MONTHLY;INTERVAL=1;BYDAY=+5FR");
    EXPECT_EQ(convert2String(localDate(2015, 5, 31), byWeekday), "RRULE:FREQ=MONTHLY;INTERVAL=1;BYDAY=+5SU");
    EXPECT_EQ(convert2String(localDate(2015, 5, 7), byWeekday), "RRULE:FREQ=MONTHLY;INTERVAL=1;BYDAY=+1TH");
    EXPECT_EQ(convert2String(localDate(2015, 5, 5), byDay), "RRULE:FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=05");
    // Late evening local time is still that local day.
    EXPECT_EQ(convert2String(localDate(2015, 6, 10, 23), byDay),
              "RRULE:FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=10");
}

// Member order matters. The temporary folder and environment exist before the defaults are
// constructed, and the sheet comes last because it holds pointers to the defaults and the
// recorder; being destroyed first, it never outlives them.
class RepeatSheet : public LocalTime {
  protected:
    void SetUp() override {
        LocalTime::SetUp();
        sheet_.setDelegate(&recorder_);
        sheet_.setStartDate(localDate(2015, 6, 10));
        sheet_.setEndDate(localDate(2015, 6, 10, 10));
        sheet_.window();
    }
    // Keeps the action codes in order of arrival, so a test can check both which buttons reported
    // and their sequence.
    struct Recorder : RepeatWindowControllerDelegate {
        std::vector<long> actions;
        void repeatWindowControllerAction(RepeatWindowController&, long a) override { actions.push_back(a); }
    };
    int checkedDays() {
        int n = 0;
        // Each comparison adds 1 or 0, which makes the sum the number of checked days.
        for (int i = 0; i < 7; ++i)
            n += sheet_.dayButton(i).state() == platform::kControlStateOn;
        return n;
    }
    testsupport::TempDir home_{"calendar-repeat"};
    testsupport::ScopedEnv env_{{"XDG_CONFIG_HOME", home_.path().string()}, {"LC_ALL", "C"}};
    platform::UserDefaults defaults_{"com.quorvine.test"};
    Recorder recorder_;
    RepeatWindowController sheet_{&defaults_};
};

TEST_F(RepeatSheet, LoadsResetAndStoresTheResetChoice) {
    EXPECT_EQ(sheet_.repeatEvery().itemTitles().size(), 30u);
    EXPECT_EQ(sheet_.repeatEvery().itemTitles().back(), "30");
    // The stored frequency counts from 0 while getQZRSFrequency counts from 1, so daily is 0 here
    // and 1 from the getter.
    EXPECT_EQ(defaults_.integerForKey(kKeyNameRepeatFrequency), 0);
    EXPECT_EQ(defaults_.integerForKey(kKeyNameRepeatEvery), 1);
    EXPECT_EQ(defaults_.integerForKey(kKeyNameEndCount), 1);
    EXPECT_TRUE(defaults_.objectForKey(kKeyNameByDay).isNull());
    EXPECT_FALSE(sheet_.endCount().isEnabled());
    EXPECT_FALSE(sheet_.endDatePicker().isEnabled());
    EXPECT_EQ(sheet_.startDatePicker().dateValue(), localDate(2015, 6, 10));
}

TEST_F(RepeatSheet, WeeklySwitchChecksTodayAndResetsTheInterval) {
    // Index 4 is an interval of 5, so the 1 read after the frequency change shows a real reset.
    sheet_.repeatEvery().userSelect(4);
    sheet_.repeatFrequency().userSelect(1);
    EXPECT_EQ(sheet_.getQZRSInterval(), 1);
    EXPECT_EQ(sheet_.unitLabel().stringValue(), "week(s)");
    // The empty check keeps a missing subview a plain test failure instead of an out-of-range
    // access.
    EXPECT_EQ(
        sheet_.repeatContainer().subviews().empty() ? nullptr : sheet_.repeatContainer().subviews()[0].get(),
        &sheet_.repeatWeeklyView());
    // The day checked by the switch follows the current clock, not the sheet's start date of 10
    // June 2015. Button indexes match tm_wday, with Sunday as 0.
    time_t now = time(nullptr);
    struct tm parts {};
    localtime_r(&now, &parts);
    EXPECT_EQ(checkedDays(), 1);
    EXPECT_EQ(sheet_.dayButton(parts.tm_wday).state(), platform::kControlStateOn);
    // Checks a second day, wrapping from Saturday (6) to Sunday (0). Leaving weekly and coming
    // back must drop it, leaving one checked day.
    sheet_.dayButton((parts.tm_wday + 1) % 7).performClick();
    sheet_.repeatFrequency().userSelect(2);
    EXPECT_EQ(sheet_.unitLabel().stringValue(), "month(s)");
    sheet_.repeatFrequency().userSelect(1);
    EXPECT_EQ(checkedDays(), 1);
}

TEST_F(RepeatSheet, CountFieldTakesWholeNumbersUpTo999) {
    sheet_.endType().userSelect(1);
    EXPECT_TRUE(sheet_.endCount().isEnabled());
    // A number above the limit is accepted but cut to 999, whereas text with a letter is refused
    // and leaves the field as it was.
    EXPECT_TRUE(sheet_.userEditEndCount("1000"));
    EXPECT_EQ(sheet_.endCount().stringValue(), "999");
    EXPECT_FALSE(sheet_.userEditEndCount("12a"));
    EXPECT_EQ(sheet_.endCount().stringValue(), "999");
    // Typed straight into the field (as the desktop does), letters do not stay either.
    sheet_.endCount().userEdit("x");
    EXPECT_EQ(sheet_.endCount().stringValue(), "999");
    // Zero is accepted as input; the rule line still carries a count of 1.
    EXPECT_TRUE(sheet_.userEditEndCount("0"));
    EXPECT_EQ(convert2String(localDate(2015, 6, 10), sheet_.recurringSetting()),
              "RRULE:FREQ=DAILY;INTERVAL=1;COUNT=1");
}

TEST_F(RepeatSheet, CancelRestoresTheConfirmedChoiceAndRemoveResets) {
    sheet_.repeatFrequency().userSelect(1);
    sheet_.repeatEvery().userSelect(1);
    // Sets all seven buttons, because switching to weekly has already checked today's weekday.
    // Indexes 1 and 3 are Monday and Wednesday.
    for (int i = 0; i < 7; ++i)
        sheet_.dayButton(i).setState(i == 1 || i == 3 ? 1 : 0);
    sheet_.endType().userSelect(1);
    sheet_.userEditEndCount("10");
    // Done confirms this choice, and it is the state that the later cancel has to bring back.
    sheet_.doneButton().performClick();
    EXPECT_EQ(convert2String(localDate(2015, 6, 10), sheet_.recurringSetting()),
              "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10");

    // Moves to yearly with no end, so the getters below can match only if cancel undoes these
    // unconfirmed changes.
    sheet_.repeatFrequency().userSelect(3);
    sheet_.endType().userSelect(0);
    sheet_.cancelButton().performClick();
    EXPECT_EQ(sheet_.getQZRSFrequency(), 2);
    EXPECT_EQ(sheet_.getQZRSInterval(), 2);
    EXPECT_EQ(sheet_.getQZRSByDay(), (std::vector<std::string>{"MO", "WE"}));
    EXPECT_EQ(sheet_.getQZRSEndDayFormat(), 1);
    EXPECT_EQ(sheet_.getQZRSEndCount(), 10);
    EXPECT_TRUE(sheet_.endCount().isEnabled());

    sheet_.removeButton().performClick();
    // One code per click, in click order; the control changes in between report nothing to the
    // delegate.
    EXPECT_EQ(recorder_.actions, (std::vector<long>{kRepeatDone, kRepeatCancel, kRepeatRemove}));
    EXPECT_EQ(sheet_.getQZRSFrequency(), 1);
    EXPECT_EQ(sheet_.getQZRSEndDayFormat(), 0);
    // Remove resets the stored values along with the sheet's own, and the day list goes back to
    // null.
    EXPECT_EQ(defaults_.integerForKey(kKeyNameRepeatFrequency), 0);
    EXPECT_TRUE(defaults_.objectForKey(kKeyNameByDay).isNull());
}

}  // namespace
}  // namespace calendar
