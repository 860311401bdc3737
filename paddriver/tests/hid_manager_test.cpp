// The HID reader on its own: a device that fails every read is taken as removed and looked for again at
// the poll rate, not at full speed; the delegate hears each plug event in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "hid_manager.h"

namespace paddriver {

namespace {

class FailingDevice : public platform::HidDevice {
  public:
    FailingDevice(platform::HidDeviceInfo info, bool failReads)
        : info_(std::move(info)), failReads_(failReads) {}
    const platform::HidDeviceInfo& info() const override { return info_; }
    int read(std::uint8_t*, std::size_t, int timeoutMs) override {
        if (failReads_) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return 0;
    }
    int sendFeatureReport(const std::uint8_t*, std::size_t) override { return -1; }
    int getFeatureReport(std::uint8_t*, std::size_t) override { return -1; }

  private:
    platform::HidDeviceInfo info_;
    bool failReads_;
};

class FailingBackend : public platform::HidBackend {
  public:
    std::vector<platform::HidDeviceInfo> enumerate(const platform::HidMatch& m) override {
        platform::HidDeviceInfo info{"fake", 1, 2, 3, 1, "fake"};
        if (!m.matches(info)) return {};
        return {info};
    }
    std::shared_ptr<platform::HidDevice> open(const platform::HidDeviceInfo& info) override {
        ++opens;
        return std::make_shared<FailingDevice>(info, failReads);
    }
    bool failReads = true;
    std::atomic<int> opens{0};
};

class PlugRecorder : public HIDRawDataDelegate {
  public:
    void rawDataReceive(const std::uint8_t*, std::int32_t) override { ++reports; }
    void devicePlugInOut(bool in) override {
        std::lock_guard<std::mutex> lock(mu);
        events.push_back(in);
    }
    std::mutex mu;
    std::vector<bool> events;
    std::atomic<int> reports{0};
};

}  // namespace

TEST(HIDManager, ADeviceThatFailsEveryReadIsRetriedAtThePollRate) {
    // Each reopening after a failed read waits one poll interval first, so the openings after the one at
    // start cannot come sooner than an interval apart. A loaded machine only makes them later, so the test
    // waits for the openings themselves and bounds the time from below.
    constexpr double kPollIntervalS = 0.05;
    constexpr int kOpensAwaited = 4;
    constexpr auto kGiveUpAfter = std::chrono::seconds(20);
    auto backend = std::make_shared<FailingBackend>();
    PlugRecorder recorder;
    std::chrono::steady_clock::duration elapsed{};
    {
        const auto start = std::chrono::steady_clock::now();
        HIDManager manager(1, 2, 1, 3, backend, {kPollIntervalS, 10}, &recorder);
        while (backend->opens.load() < kOpensAwaited &&
               std::chrono::steady_clock::now() - start < kGiveUpAfter)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        elapsed = std::chrono::steady_clock::now() - start;
    }
    ASSERT_GE(backend->opens.load(), kOpensAwaited);
    EXPECT_GE(std::chrono::duration<double>(elapsed).count(), (kOpensAwaited - 1) * kPollIntervalS);
    std::lock_guard<std::mutex> lock(recorder.mu);
    ASSERT_FALSE(recorder.events.empty());
    // The device connected at start gives no plug-in event; then removals and plug-ins alternate.
    for (std::size_t i = 0; i < recorder.events.size(); ++i)
        EXPECT_EQ(recorder.events[i], i % 2 == 1) << i;
    EXPECT_EQ(recorder.reports.load(), 0);
}

TEST(HIDManager, ServesOneMatchingDevice) {
    auto backend = std::make_shared<FailingBackend>();
    backend->failReads = false;
    HIDManager other(9, 9, 1, 3, backend, {0.05, 10});
    EXPECT_EQ(other.getLastConnectDeviceRef(), nullptr);
    HIDManager manager(1, 2, 1, 3, backend, {10, 10});
    auto device = manager.getLastConnectDeviceRef();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(manager.connect2Devices(device->info()));  // one device at a time
}

}  // namespace paddriver
