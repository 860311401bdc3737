#include "foundation/qz_network_reachability_controller.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>

#include "platform/main_loop.h"
#include "platform/notification_center.h"

namespace foundation {

namespace {

class FakeProbe : public ReachabilityProbe {
  public:
    std::optional<std::uint32_t> flagsForHost(const std::string& host) override {
        lastHost = host;
        return flags.load() == kUnreadable ? std::nullopt : std::optional<std::uint32_t>(flags.load());
    }
    std::optional<std::uint32_t> flagsForAddress(const sockaddr_storage& address) override {
        lastFamily = address.ss_family;
        return flags.load() == kUnreadable ? std::nullopt : std::optional<std::uint32_t>(flags.load());
    }
    static constexpr std::uint32_t kUnreadable = 0xFFFFFFFF;
    std::atomic<std::uint32_t> flags{0};
    std::string lastHost;
    int lastFamily = -1;
};

class ReachabilityTest : public ::testing::Test {
  protected:
    void SetUp() override { setReachabilityProbe(probe_); }
    void TearDown() override { setReachabilityProbe(nullptr); }
    std::shared_ptr<FakeProbe> probe_ = std::make_shared<FakeProbe>();
};

TEST_F(ReachabilityTest, StatusReadsTheReachableFlagOnly) {
    auto c = QZNetworkReachabilityController::networkReachabilityControllerWithHostName("dict.example");
    ASSERT_TRUE(c);
    struct Case {
        std::uint32_t flags;
        std::int64_t status;
        bool connectionRequired;
    } cases[] = {{0, 0, false},
                 {kReachabilityFlagReachable, 1, false},
                 {kReachabilityFlagReachable | kReachabilityFlagConnectionRequired, 1, true},
                 {kReachabilityFlagConnectionRequired, 0, true},
                 {FakeProbe::kUnreadable, 0, false}};
    for (const auto& k : cases) {
        probe_->flags = k.flags;
        EXPECT_EQ(c->status(), k.status) << k.flags;
        EXPECT_EQ(c->connectionRequired(), k.connectionRequired) << k.flags;
    }
    EXPECT_EQ(probe_->lastHost, "dict.example");
}

TEST_F(ReachabilityTest, TargetsThatCannotBeMadeAnswerNo) {
    probe_->flags = kReachabilityFlagReachable;
    EXPECT_FALSE(QZNetworkReachabilityController::networkReachabilityControllerWithHostName(""));
    EXPECT_FALSE(QZNetworkReachabilityController::checkWithHostName(""));
    EXPECT_FALSE(QZNetworkReachabilityController::checkWithAddress(nullptr));
    sockaddr unix{};
    unix.sa_family = AF_UNIX;
    EXPECT_FALSE(QZNetworkReachabilityController::networkReachabilityControllerWithAddress(&unix));
    EXPECT_EQ(probe_->lastHost, "");

    EXPECT_TRUE(QZNetworkReachabilityController::checkForInternetConnection());
    EXPECT_EQ(probe_->lastFamily, AF_INET);
    EXPECT_TRUE(QZNetworkReachabilityController::checkForLocalWiFi());
}

TEST_F(ReachabilityTest, NotifierPostsOnChangeFromTheMainLoop) {
    auto c = QZNetworkReachabilityController::networkReachabilityControllerForInternetConnection();
    ASSERT_TRUE(c);
    c->stopNotifier();  // not watching: nothing happens
    int posted = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kQZNetworkReachabilityChangedNotification, {}, [&](const platform::Notification& n) {
            EXPECT_EQ(n.object.objectAs<QZNetworkReachabilityController>(), c);
            ++posted;
        });
    c->setPollInterval(0.005);
    EXPECT_TRUE(c->startNotifier());
    EXPECT_FALSE(c->startNotifier());
    auto& loop = platform::MainLoop::main();
    loop.runFor(0.03);
    EXPECT_EQ(posted, 0);
    probe_->flags = kReachabilityFlagReachable;
    EXPECT_TRUE(loop.runUntil([&] { return posted == 1; }, 5.0));
    c->stopNotifier();
    probe_->flags = 0;
    loop.runFor(0.03);
    EXPECT_EQ(posted, 1);
    platform::NotificationCenter::defaultCenter().removeObserver(token);
}

// The system probe on loopback only: numeric names are not sent to a resolver and no packet is sent.
TEST(SystemReachabilityProbe, LoopbackIsReachable) {
    setReachabilityProbe(nullptr);
    EXPECT_TRUE(QZNetworkReachabilityController::checkWithHostName("127.0.0.1"));
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &loopback.sin_addr);
    EXPECT_TRUE(QZNetworkReachabilityController::checkWithAddress(reinterpret_cast<sockaddr*>(&loopback)));
}

}  // namespace

}  // namespace foundation
