// Reminders: found by the 3-second check, shown as cards and user notifications, switched off, and set
// again by remind later.
#include "notewell_fixture.h"

namespace notewell::test {
namespace {

class NotewellReminders : public NotewellTest {
  protected:
    // 10:00:00 UTC of a day.
    static constexpr double kTen = 1700042400;
    void fireReminderCheck() {
        auto timers = timersOf(3.0);
        ASSERT_EQ(timers.size(), 1u);
        timers[0]->fire();
    }
    memostore::MemoPtr remindingMemo(const std::string& title, const std::string& location,
                                     const std::string& summary, double when) {
        auto memo = memoOn(2024, 7, 1, title, location, summary);
        memo->setUseNotify(true);
        memo->setNotifyTime(platform::Date{when});
        return memo;
    }
};

TEST_F(NotewellReminders, AReminderThatPassedWhileClosedIsShownAtTheFirstCheckAndSwitchedOff) {
    now_ = platform::Date{kTen};
    auto memo = remindingMemo("Dentist", "", "", kTen - 7200);
    storeMemo(memo);
    writePages(*memo, {0});
    start();
    EXPECT_TRUE(userNotifications_->delivered().empty());
    fireReminderCheck();
    EXPECT_EQ(hub().memoAlertWindowCtr().containerView().memos().size(), 1u);
    EXPECT_TRUE(hub().memoAlertWindowCtr().window().isVisible());
    EXPECT_EQ(hub().memoAlertWindowCtr().window().parentWindow(), &hub().window());
    ASSERT_EQ(userNotifications_->delivered().size(), 1u);
    EXPECT_EQ(userNotifications_->delivered()[0].title, "Event Title Dentist");
    EXPECT_EQ(userNotifications_->delivered()[0].contentImagePath, memo->getImagePathWithIndex(0));
    EXPECT_FALSE(memostore::MemoDataManager().getMemos()[0]->UseNotify());
    fireReminderCheck();
    EXPECT_EQ(userNotifications_->delivered().size(), 1u) << "a reminder is reported once";
}

TEST_F(NotewellReminders, TheNotificationCarriesTheFirstTextThatIsThere) {
    now_ = platform::Date{kTen};
    struct Case {
        const char *title, *location, *summary;
        platform::UserNotification expected;
    } cases[] = {
        {"T", "L", "S", {"Event Title T", "", "", ""}},
        {"", "L", "S", {"", "Location L", "", ""}},
        {"", "", "S", {"", "", "Description S", ""}},
        {"", "", "", {"Untitled", "", "", ""}},
    };
    for (const Case& c : cases)
        storeMemo(remindingMemo(c.title, c.location, c.summary, kTen));  // exactly now is due
    start();
    fireReminderCheck();
    ASSERT_EQ(userNotifications_->delivered().size(), 4u);
    EXPECT_EQ(hub().memoAlertWindowCtr().containerView().memos().size(), 4u);
    for (const Case& c : cases) {
        bool found = false;
        for (const auto& n : userNotifications_->delivered())
            found = found || n == c.expected;
        EXPECT_TRUE(found) << c.expected.title << c.expected.subtitle << c.expected.informativeText;
    }
}

TEST_F(NotewellReminders, RemindLaterSetsTheReminderFromNow) {
    storeMemo(remindingMemo("Call", "", "", kTen - 60));
    start();
    memostore::MemoPtr memo = hub().memoDataManager().getMemos()[0];
    now_ = platform::Date{kTen};
    fireReminderCheck();
    struct Case {
        unsigned long index;
        bool on;
        double at;
    } cases[] = {
        {2, true, kTen + 1800}, {1, true, kTen + 600}, {3, true, kTen + 3600}, {4, true, kTen + 86400}};
    for (const Case& c : cases) {
        hub().memoAlertWindowCtrUpdate(hub().memoAlertWindowCtr(), memo, c.index);
        EXPECT_EQ(memo->UseNotify(), c.on);
        EXPECT_EQ(memo->NotifyTime()->secondsSince1970, c.at) << c.index;
    }
    memo->setUseNotify(false);
    for (unsigned long index : {0ul, 5ul}) {
        hub().memoAlertWindowCtrUpdate(hub().memoAlertWindowCtr(), memo, index);
        EXPECT_FALSE(memo->UseNotify()) << index;
    }
    // A memo object the store no longer holds changes nothing.
    auto stranger = std::make_shared<memostore::Memo>();
    stranger->setGUID(memo->GUID());
    hub().memoAlertWindowCtrUpdate(hub().memoAlertWindowCtr(), stranger, 2);
    EXPECT_FALSE(memo->UseNotify());

    // Remind later 2 at 10:00:00 shows the card again at 10:30:00.
    hub().memoAlertWindowCtrUpdate(hub().memoAlertWindowCtr(), memo, 2);
    std::size_t before = userNotifications_->delivered().size();
    now_ = platform::Date{kTen + 1799};
    fireReminderCheck();
    EXPECT_EQ(userNotifications_->delivered().size(), before);
    now_ = platform::Date{kTen + 1800};
    fireReminderCheck();
    EXPECT_EQ(userNotifications_->delivered().size(), before + 1);
}

}  // namespace
}  // namespace notewell::test
