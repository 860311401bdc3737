// NotewellMac's hub under test: a private documents folder (the store), recording fakes for every desktop
// service, alerts and user notifications, a clock the test sets, pauses that are recorded instead of slept,
// and timers that the test fires itself.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "memoapp_fixture.h"
#include "notewell/main_window_controller.h"
#include "platform/alert.h"
#include "platform/desktop_services.h"

namespace notewell::test {

struct ScheduledTimer {
    double seconds;
    bool repeats;
    std::function<void()> fire;
    platform::TimerPtr timer;  // what the hub holds; invalidated when it drops the timer
};

class NotewellTest : public memoapp::test::MemoViewsTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the hub over the store as it is on disk.
    void start();
    MainWindowController& hub() { return *hub_; }
    // The timers scheduled so far with that interval.
    std::vector<ScheduledTimer*> timersOf(double seconds);
    // Writes a PNG of the size into the scratch folder and answers its path.
    std::string pngFile(const std::string& name, int width = 40, int height = 30);
    // The board's tile of the memo, or null.
    memoapp::MemoViewPtr viewOf(const memostore::MemoPtr& memo);
    // The hub's record of a memo stored before it started.
    memostore::MemoPtr storedOf(const memostore::MemoPtr& memo);
    // Clicks the memo's tile outside edit mode.
    void select(const memostore::MemoPtr& memo);
    // Delivers a notification from another program.
    void deliver(const std::string& name, const platform::Dictionary& userInfo = {},
                 const std::string& object = "ZavellHandwriter");
    // Stores a memo before the hub starts.
    static void storeMemo(const memostore::MemoPtr& memo);

    platform::Date now_{1700000000};
    std::vector<double> sleeps_;
    std::deque<ScheduledTimer> timers_;  // stable addresses while timers are added
    std::unique_ptr<platform::RecordingDesktopServices> desktop_;
    std::shared_ptr<platform::RecordingAlertPresenter> alerts_;
    std::shared_ptr<platform::RecordingWorkspace> workspace_;
    std::shared_ptr<platform::RecordingUserNotificationCenter> userNotifications_;
    std::shared_ptr<platform::RecordingMailComposer> mail_;
    std::filesystem::path scratch_;
    std::filesystem::path programs_;
    platform::MainLoop loop_;
    std::shared_ptr<MainWindowController> hub_;
    platform::Application app_{loop_};
};

}  // namespace notewell::test
