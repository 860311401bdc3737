// A pad manager over an emulated pad, and a delegate that records what reaches the application.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "paddriver/qz_hid_pad_manager.h"
#include "padsim/pad_emulator.h"
#include "platform/main_loop.h"

namespace paddriver {

struct DeliveredReport {
    bool pen;
    std::int64_t x, y;
    std::uint64_t flags;
    std::int64_t pressure;
};

class RecordingDelegate : public TouchPadReportDelegate {
  public:
    void PointReport(bool pen, std::int64_t x, std::int64_t y, std::uint64_t flags,
                     std::int64_t pressure) override {
        EXPECT_TRUE(platform::MainLoop::main().isLoopThread());
        reports.push_back({pen, x, y, flags, pressure});
    }
    void HWPlugin(bool pluggedIn) override { plugs.push_back(pluggedIn); }

    std::vector<DeliveredReport> reports;
    std::vector<bool> plugs;
};

class PadTest : public ::testing::Test {
  protected:
    // Makes the emulated pad and a manager for its type; the pad is plugged in unless told otherwise.
    void start(padsim::PadFamily family, bool plugged = true) {
        platform::MainLoop::main().drain();  // the test's thread is the main thread
        emulator = std::make_shared<padsim::PadEmulator>(family, padSideElan_.value_or(options.elan),
                                                         padSide_.value_or(options.mosArt));
        if (!plugged) emulator->unplug();
        options.backend = emulator;
        options.devicePollInterval = 0.01;
        options.readTimeoutMs = 10;
        manager = std::make_unique<QZHidPadManager>(padsim::familyPadType(family), options);
        manager->setDelegate(&delegate);
    }

    void TearDown() override {
        manager.reset();
        platform::MainLoop::main().drain();
    }

    // Runs the main queue until `done` holds (at most a few seconds).
    bool runUntil(const std::function<bool()>& done) {
        return platform::MainLoop::main().runUntil(done, 5.0);
    }
    bool deliver(std::size_t count) {
        return runUntil([&] { return delegate.reports.size() >= count; });
    }
    // Lets every queued sample be read and its report reach the delegate.
    void settle() {
        ASSERT_TRUE(emulator->waitUntilSent(5.0));
        platform::MainLoop::main().drain();
    }

    void sample(bool pen, int x, int y, std::uint8_t keys = 0, std::uint8_t pressure = 0) {
        emulator->queueSample({0, pen, x, y, keys, pressure});
    }

    QZHidPadOptions options;
    // The pad's own protocol values when they differ from the driver's.
    std::optional<ElanProtocol> padSideElan_;
    std::optional<MosArtProtocol> padSide_;
    std::shared_ptr<padsim::PadEmulator> emulator;
    RecordingDelegate delegate;
    std::unique_ptr<QZHidPadManager> manager;
};

}  // namespace paddriver
