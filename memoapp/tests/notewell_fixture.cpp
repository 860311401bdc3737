// NotewellMac's hub under test.
#include "notewell_fixture.h"

#include "memoapp/small_views.h"
#include "platform/graphics_context.h"
#include "platform/notification_center.h"

namespace notewell::test {

void NotewellTest::SetUp() {
    MemoViewsTest::SetUp();
    desktop_ = std::make_unique<platform::RecordingDesktopServices>();
    platform::setDesktopServices(desktop_->services());
    alerts_ = std::make_shared<platform::RecordingAlertPresenter>();
    platform::setAlertPresenter(alerts_);
    workspace_ = std::make_shared<platform::RecordingWorkspace>();
    userNotifications_ = std::make_shared<platform::RecordingUserNotificationCenter>();
    mail_ = std::make_shared<platform::RecordingMailComposer>();
    scratch_ = home_ / "scratch";
    programs_ = home_ / "programs";
    std::filesystem::create_directories(scratch_);
    std::filesystem::create_directories(programs_);
}

void NotewellTest::TearDown() {
    hub_.reset();
    platform::setAlertPresenter(nullptr);
    platform::setDesktopServices(platform::inertDesktopServices());
    MemoViewsTest::TearDown();
}

void NotewellTest::start() {
    NotewellServices s;
    s.application = &app_;
    s.now = [this] { return now_; };
    s.sleep = [this](double seconds) { sleeps_.push_back(seconds); };
    s.scheduleTimer = [this](double seconds, bool repeats, std::function<void()> fn) {
        auto timer = loop_.scheduleTimer(3600, false, [] {});
        timers_.push_back({seconds, repeats, fn, timer});
        return timer;
    };
    s.applicationsFolder = programs_.string();
    s.exportFolder = (home_ / "export").string();
    s.workspace = workspace_;
    s.userNotifications = userNotifications_;
    s.mail = mail_;
    s.createCalendarWindow = false;
    hub_ = MainWindowController::make(s);
}

std::vector<ScheduledTimer*> NotewellTest::timersOf(double seconds) {
    std::vector<ScheduledTimer*> out;
    for (auto& t : timers_)
        if (t.seconds == seconds) out.push_back(&t);
    return out;
}

std::string NotewellTest::pngFile(const std::string& name, int width, int height) {
    auto image = platform::Image::make({double(width), double(height)}, platform::Color::rgb(0.1, 0.5, 0.3));
    std::string path = (scratch_ / name).string();
    EXPECT_TRUE(image->writePNG(path));
    return path;
}

memoapp::MemoViewPtr NotewellTest::viewOf(const memostore::MemoPtr& memo) {
    for (const auto& group : hub_->documentView().memoContainers())
        for (const auto& view : group->memoViews())
            if (view->getMemoViewMemo() == memo) return view;
    return nullptr;
}

memostore::MemoPtr NotewellTest::storedOf(const memostore::MemoPtr& memo) {
    for (const auto& m : hub_->memoDataManager().getMemos())
        if (m->GUID().UUIDString() == memo->GUID().UUIDString()) return m;
    return nullptr;
}

void NotewellTest::select(const memostore::MemoPtr& memo) {
    memoapp::MemoViewPtr view = viewOf(memo);
    ASSERT_TRUE(view) << "the memo has no tile on the board";
    platform::NotificationCenter::defaultCenter().postNotification(memoapp::kMemoViewSelectOnlyOn,
                                                                   memoapp::notificationObject(*view));
}

void NotewellTest::deliver(const std::string& name, const platform::Dictionary& userInfo,
                           const std::string& object) {
    desktop_->notifications->deliver(platform::Notification{name, platform::Value(object), userInfo});
}

void NotewellTest::storeMemo(const memostore::MemoPtr& memo) {
    memostore::MemoDataManager store;
    ASSERT_TRUE(store.addMemo(memo));
    ASSERT_TRUE(store.updateMemo(memo));
}

}  // namespace notewell::test
