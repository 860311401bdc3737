#include "platform/distributed_notifications.h"

#include <gtest/gtest.h>

#include "child_process.h"
#include "platform/diagnostics.h"
#include "testsupport/temp_dir.h"

using namespace platform;

TEST(BusNames, ComeFromBundleIdentifiers) {
    EXPECT_EQ(busNameForBundleIdentifier("com.quorvine.tolvanemac"), "com.quorvine.tolvanemac");
    EXPECT_EQ(busNameForBundleIdentifier("com.quorvine.2d pad"), "com.quorvine._2d_pad");
    EXPECT_EQ(busNameForBundleIdentifier("solo"), "app.solo");
    EXPECT_EQ(busNameForBundleIdentifier("a..b"), "a._.b");
}

TEST(RecordingDistributedNotificationCenter, RecordsPostsAndDeliversByNameAndObject) {
    MainLoop loop;
    RecordingDistributedNotificationCenter center(&loop);
    std::vector<std::string> got;
    center.addObserver("Plugin Notification", "NotewellDesk",
                       [&](const Notification& n) { got.push_back(n.name); });
    auto any = center.addObserver("", "", [&](const Notification& n) { got.push_back("any:" + n.name); });
    center.postNotification("Default Notification", "ZavellHandwriter", {}, true);
    center.deliver({"Plugin Notification", "Other", {}});
    center.deliver({"Plugin Notification", "NotewellDesk", {}});
    EXPECT_TRUE(got.empty());  // delivery goes through the main queue
    loop.drain();
    center.removeObserver(any);
    center.deliver({"Plugin Notification", "NotewellDesk", {}});
    loop.drain();
    EXPECT_EQ(got, (std::vector<std::string>{"any:Plugin Notification", "Plugin Notification",
                                             "any:Plugin Notification", "Plugin Notification"}));
    ASSERT_EQ(center.posted().size(), 1u);
    EXPECT_EQ(center.posted()[0].notification.object, Value("ZavellHandwriter"));
}

TEST(DBusSession, WithoutASessionBusConnectingFailsCleanly) {
    testsupport::TempDir runtime;
    testsupport::ScopedEnv env{{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                               {"XDG_RUNTIME_DIR", runtime.path().string()}};
    MainLoop loop;
    NSErrorPtr error;
    EXPECT_EQ(DBusSession::connect("com.quorvine.tolvanemac", loop, {}, &error), nullptr);
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("no session bus"), std::string::npos);
    error.reset();
    EXPECT_EQ(DBusSession::connect("com.quorvine.tolvanemac", loop,
                                   "unix:path=" + (runtime / "none").string(), &error),
              nullptr);
    EXPECT_TRUE(error);
}

namespace {

class PrivateBus : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string daemon = desktoptest::findOnPath("dbus-daemon");
        if (daemon.empty()) GTEST_SKIP() << "dbus-daemon is not installed";
        if (!bus_.start({daemon, "--session", "--nofork", "--nopidfile", "--print-address={fd}"}, 5, 20))
            GTEST_SKIP() << "dbus-daemon did not start";
        address_ = bus_.firstLine();
    }
    std::shared_ptr<DBusSession> connect(const std::string& id) {
        NSErrorPtr error;
        auto s = DBusSession::connect(id, loop_, address_, &error);
        EXPECT_TRUE(s) << (error ? error->description() : "");
        return s;
    }
    desktoptest::ChildProcess bus_;
    std::string address_;
    MainLoop loop_;
};

TEST_F(PrivateBus, NotificationsReachTheOtherProgramWithTheirUserInfo) {
    auto tolvane = connect("com.quorvine.tolvanemac");
    auto notewell = connect("com.quorvine.notewellmac");
    ASSERT_TRUE(tolvane && notewell);
    std::vector<Notification> got;
    notewell->addObserver("Default Notification", "ZavellHandwriter",
                          [&](const Notification& n) { got.push_back(n); });
    notewell->addObserver("Default Notification", "NotewellDesk",
                          [&](const Notification& n) { got.push_back(n); });
    Dictionary info{{"filePath", Array{"/home/u/memo/1.png", "/home/u/memo/2.png"}},
                    {"count", 2},
                    {"ratio", 0.5},
                    {"done", true},
                    {"mixed", Array{"a", 1}},
                    {"nested", Dictionary{{"k", "v"}}},
                    {"bytes", Bytes{1, 2, 255}},
                    {"gone", Value()}};
    tolvane->postNotification("Default Notification", "ZavellHandwriter", info, true);
    tolvane->postNotification("Calendar Notification", "ZavellHandwriter", info, true);
    ASSERT_TRUE(loop_.runUntil([&] { return !got.empty(); }, 5));
    loop_.runFor(0.1);
    ASSERT_EQ(got.size(), 1u);
    const Notification& n = got[0];
    EXPECT_EQ(n.object, Value("ZavellHandwriter"));
    Dictionary expected = info;
    expected.erase("gone");
    EXPECT_EQ(n.userInfo, expected);
}

TEST_F(PrivateBus, RunningMeansTheBusNameHasAnOwner) {
    auto tolvane = connect("com.quorvine.tolvanemac");
    ASSERT_TRUE(tolvane);
    EXPECT_TRUE(tolvane->ownsBusName());
    EXPECT_FALSE(tolvane->isApplicationRunning("com.quorvine.notewellmac"));
    auto notewell = connect("com.quorvine.notewellmac");
    EXPECT_TRUE(tolvane->isApplicationRunning("com.quorvine.notewellmac"));
    EXPECT_TRUE(tolvane->isApplicationRunning("com.quorvine.tolvanemac"));
    auto second = connect("com.quorvine.notewellmac");
    EXPECT_FALSE(second->ownsBusName());
    notewell.reset();
    second.reset();
    EXPECT_TRUE(
        loop_.runUntil([&] { return !tolvane->isApplicationRunning("com.quorvine.notewellmac"); }, 5));
}

TEST_F(PrivateBus, RemovedObserversHearNothingAndBadTextIsNotSent) {
    auto tolvane = connect("com.quorvine.tolvanemac");
    ASSERT_TRUE(tolvane);
    int heard = 0;
    auto token = tolvane->addObserver("Plugin Notification", "", [&](const Notification&) { ++heard; });
    tolvane->postNotification("Plugin Notification", "NotewellDesk", {}, true);  // a program hears itself too
    ASSERT_TRUE(loop_.runUntil([&] { return heard == 1; }, 5));
    tolvane->removeObserver(token);
    tolvane->postNotification("Plugin Notification", "NotewellDesk",
                              {{"filePath", Array{std::string("\xff\xfe")}}}, true);
    tolvane->postNotification("Plugin Notification", "NotewellDesk", {}, true);
    loop_.runFor(0.2);
    EXPECT_EQ(heard, 1);
}

TEST_F(PrivateBus, ALostBusIsReportedAndThePostsGoNowhere) {
    auto tolvane = connect("com.quorvine.tolvanemac");
    ASSERT_TRUE(tolvane);
    std::vector<std::string> reports;
    auto previous = setDiagnosticSink([&](const std::string& m) { reports.push_back(m); });
    bus_.killNow();
    EXPECT_TRUE(loop_.runUntil([&] { return !tolvane->isApplicationRunning("com.quorvine.tolvanemac"); }, 5));
    tolvane->postNotification("Default Notification", "ZavellHandwriter", {{"filePath", Array{"/a.png"}}},
                              true);
    loop_.runFor(0.1);
    setDiagnosticSink(previous);
    tolvane.reset();
    EXPECT_FALSE(reports.empty());
}

// The receiver asks the bus who sent a post, which the bus can say only while the sender is connected: a
// post returns once the observing programs have read it, so a poster may leave right after posting.
TEST_F(PrivateBus, APostIsTakenThoughItsPosterLeavesRightAfterIt) {
    auto notewell = connect("com.quorvine.notewellmac");
    ASSERT_TRUE(notewell);
    std::vector<std::string> got;
    notewell->addObserver("Email Notification", "ZavellHandwriter", [&](const Notification& n) {
        got.push_back(*n.userInfo.at("filePath").array()->at(0).string());
    });
    std::vector<std::string> reports;
    auto previous = setDiagnosticSink([&](const std::string& m) { reports.push_back(m); });
    for (int i = 0; i < 5; ++i) {
        auto poster = connect("com.quorvine.memopost");
        ASSERT_TRUE(poster);
        poster->postNotification("Email Notification", "ZavellHandwriter",
                                 {{"filePath", Array{"/memo/" + std::to_string(i) + ".png"}}}, true);
    }
    EXPECT_TRUE(loop_.runUntil([&] { return got.size() == 5; }, 10));
    setDiagnosticSink(previous);
    EXPECT_EQ(got, (std::vector<std::string>{"/memo/0.png", "/memo/1.png", "/memo/2.png", "/memo/3.png",
                                             "/memo/4.png"}));
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// A later start of the same program finds the first one and asks it to reopen; a request that comes before
// the first has set its handler runs it once set; with the first gone the request fails with a reason.
TEST_F(PrivateBus, ALaterStartAsksTheRunningInstanceToReopen) {
    auto first = connect("com.quorvine.notewellmac");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->anotherInstanceRuns());
    auto other = connect("com.quorvine.tolvanemac");
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->anotherInstanceRuns());
    auto second = connect("com.quorvine.notewellmac");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->anotherInstanceRuns());

    int reopened = 0;
    NSErrorPtr error;
    ASSERT_TRUE(second->reopenRunningInstance(&error)) << error->description();
    loop_.runFor(0.2);
    EXPECT_EQ(reopened, 0);
    first->setReopenHandler([&] { ++reopened; });
    EXPECT_TRUE(loop_.runUntil([&] { return reopened == 1; }, 5));
    ASSERT_TRUE(second->reopenRunningInstance(&error));
    EXPECT_TRUE(loop_.runUntil([&] { return reopened == 2; }, 5));
    loop_.runFor(0.1);
    EXPECT_EQ(reopened, 2);

    first.reset();
    EXPECT_TRUE(loop_.runUntil([&] { return !second->anotherInstanceRuns(); }, 5));
    EXPECT_FALSE(second->reopenRunningInstance(&error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("did not take the reopen request"), std::string::npos)
        << error->localizedDescription();
}

}  // namespace
