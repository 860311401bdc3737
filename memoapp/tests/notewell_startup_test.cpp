// NotewellMac's start-up: the tool bar's enabling rule, the observers and timers it sets up, and the child
// windows' frames.
#include "notewell_fixture.h"

#include "memoapp/memo_board.h"

namespace notewell::test {
namespace {

class NotewellStartup : public NotewellTest {};

TEST_F(NotewellStartup, AnEmptyStoreStartsWithTheSwitchableButtonsOffAndTheReminderCheckRunning) {
    start();
    for (platform::Button* b :
         {&hub().sendImageButton(), &hub().sendMailButton(), &hub().sendCalendarButton(),
          &hub().setCategoryButton(), &hub().removeMemoButton(), &hub().archiveButton()})
        EXPECT_FALSE(b->isEnabled()) << b->toolTip();
    EXPECT_TRUE(hub().settingButton().isEnabled());
    EXPECT_TRUE(hub().handwritingmodeBtn().isEnabled());
    EXPECT_TRUE(hub().documentView().memos().empty());
    auto reminders = timersOf(3.0);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_TRUE(reminders[0]->repeats);
    EXPECT_EQ(hub().window().title(), "Quorvine Jotwall");
    EXPECT_EQ(hub().archiveButton().toolTip(), "Archive");
}

TEST_F(NotewellStartup, TwoMarkedMemosTurnSendOffAndAMemoWithoutPagesTurnsMailOff) {
    auto a = memoOn(2024, 3, 1, "a"), b = memoOn(2024, 3, 1, "b");
    storeMemo(a);
    storeMemo(b);
    writePages(*a, {0});
    start();
    platform::NotificationCenter::defaultCenter().postNotification(memoapp::kContainerSetEditMode, {},
                                                                   {{memoapp::kEditModeKey, true}});
    for (const auto& memo : {a, b}) {
        auto view = viewOf(storedOf(memo));
        ASSERT_TRUE(view);
        view->setIsSelected(true);
        hub().memoViewMultiselect({memoapp::kMemoViewMultiselect, memoapp::notificationObject(*view), {}});
    }
    EXPECT_FALSE(hub().sendImageButton().isEnabled());
    for (platform::Button* btn :
         {&hub().sendMailButton(), &hub().setCategoryButton(), &hub().sendCalendarButton(),
          &hub().removeMemoButton(), &hub().archiveButton()})
        EXPECT_TRUE(btn->isEnabled()) << btn->toolTip();

    hub().refreshDocumentViewMemos();
    select(storedOf(b));
    EXPECT_TRUE(hub().sendImageButton().isEnabled());
    EXPECT_FALSE(hub().sendMailButton().isEnabled()) << "b has no page 0";
}

TEST_F(NotewellStartup, TheBoardIsLaidOutOnceHalfASecondAfterTheLastResize) {
    start();
    for (int i = 0; i < 3; ++i)
        hub().window().setFrame({100, 100, 1000.0 + 20 * i, 700});
    // Every resize moves the child windows at once and restarts the wait: only the last timer stays.
    auto timers = timersOf(0.5);
    ASSERT_EQ(timers.size(), 3u);
    EXPECT_FALSE(timers[0]->timer->isValid());
    EXPECT_FALSE(timers[1]->timer->isValid());
    EXPECT_TRUE(timers[2]->timer->isValid());
    EXPECT_TRUE(hub().resizePending());
    EXPECT_EQ(hub().overlayWindow().window().frame().size.width, 1040);
    timers[2]->fire();
    EXPECT_FALSE(hub().resizePending());
}

TEST_F(NotewellStartup, TheDetailPanelIsCentredOnTheMainWindowsContent) {
    start();
    hub().window().setFrame({200, 100, 1000, 700});
    hub().resetMemoInfoWindowFrame();
    platform::Rect panel = hub().memoInfoWindowCtr().window().frame();
    EXPECT_EQ(panel.origin.x, 200 + 500 - panel.size.width / 2);
    EXPECT_EQ(panel.origin.y, 100 + 350 - panel.size.height / 2);
}

}  // namespace
}  // namespace notewell::test
