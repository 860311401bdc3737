// Two-point calibration through the manager: taps on the emulated pad, the window's modal run, the
// result codes, the bounds applied and the bytes stored in the pad.
#include "pad_fixture.h"

#include "paddriver/calibration_window_controller.h"
#include "paddriver/elan_touch_pad.h"
#include "paddriver/mosart_touch_pad.h"

namespace paddriver {

using padsim::PadFamily;

namespace {

class WindowWatcher : public CalibrationWindowObserver {
  public:
    WindowWatcher() { CalibrationWindowController::setObserver(this); }
    ~WindowWatcher() override { CalibrationWindowController::setObserver(nullptr); }
    void calibrationWindowDidOpen(CalibrationWindowController& w) override {
        ++opened;
        texts.push_back(w.calibrationTipsTextField());
        EXPECT_EQ(w.windowTitle(), "Tablet calibration");
        if (onOpen) onOpen(w);
    }
    void calibrationWindowDidChange(CalibrationWindowController& w) override {
        texts.push_back(w.calibrationTipsTextField());
        images.push_back(w.tipsImageView());
    }
    void calibrationWindowDidClose(CalibrationWindowController& w) override {
        ++closed;
        points = w.getCalibrationPoints().size();
    }

    std::function<void(CalibrationWindowController&)> onOpen;
    int opened = 0, closed = 0;
    std::size_t points = 0;
    std::vector<std::string> texts;
    std::vector<platform::Value> images;
};

const TipImages kTwoTips = {"upper-left.png", "lower-right.png"};

class CalibrationTest : public PadTest {
  protected:
    void tap(int x, int y) {
        for (int i = 0; i < 3; ++i)
            sample(true, x, y);
        sample(false, x, y);
    }
    // Runs a calibration whose window, once open, gets the queued work of `whileOpen`.
    CalibrationResult calibrate(std::function<void()> whileOpen, const TipImages& tips = kTwoTips) {
        watcher.onOpen = [whileOpen](CalibrationWindowController&) {
            platform::MainLoop::main().post(whileOpen);
        };
        return manager->calibrationTouchPad(tips);
    }
    void bounds(std::int64_t& minX, std::int64_t& maxX, std::int64_t& minY, std::int64_t& maxY) {
        if (auto* e = dynamic_cast<ElanTouchPad*>(manager->currentTouchPad()))
            e->currentBounds(minX, maxX, minY, maxY);
        else
            static_cast<MosArtTouchPad*>(manager->currentTouchPad())->currentBounds(minX, maxX, minY, maxY);
    }

    WindowWatcher watcher;
};

TEST_F(CalibrationTest, TapsGiveTheResultCodeTheBoundsAndTheStoredBytes) {
    const std::array<std::uint8_t, 4> uncalibrated = {0x33, 0xCC, 0x55, 0xAA};
    struct Case {
        PadFamily family;
        int x0, y0, x1, y1;
        CalibrationResult result;
        std::array<std::uint8_t, 4> stored;
    } cases[] = {
        {PadFamily::MosArt, 120, 90, 3990, 4010, kCalibrationResultCalibrated, {60, 45, 53, 21}},
        {PadFamily::Elan, 20, 30, 1000, 990, kCalibrationResultCalibrated, {10, 15, 11, 16}},
        {PadFamily::Elan, 300, 30, 1000, 990, kCalibrationResultFailed, uncalibrated},
        {PadFamily::MosArt, 120, 90, 2900, 4010, kCalibrationResultFailed, uncalibrated},
        // The lower-right x margin (4096 - 3400) / 2 would not fit in the stored byte.
        {PadFamily::MosArt, 120, 90, 3400, 4010, kCalibrationResultFailed, uncalibrated},
    };
    for (const auto& c : cases) {
        start(c.family);
        auto result = calibrate([&] {
            tap(c.x0, c.y0);
            tap(c.x1, c.y1);
        });
        EXPECT_EQ(result, c.result) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_EQ(emulator->storedBounds(), c.stored);
        std::int64_t minX, maxX, minY, maxY;
        bounds(minX, maxX, minY, maxY);
        if (c.result == kCalibrationResultCalibrated) {
            EXPECT_EQ(minX, c.x0);
            EXPECT_EQ(maxX, c.x1);
            EXPECT_EQ(minY, c.y0);
            EXPECT_EQ(maxY, c.y1);
        } else {
            EXPECT_EQ(minX, 0);
            EXPECT_EQ(maxX, familyRawMax(c.family));
        }
        // While the window was open no pen report reached the application.
        platform::MainLoop::main().runFor(0.02);
        EXPECT_TRUE(delegate.reports.empty());
        EXPECT_EQ(watcher.texts, (std::vector<std::string>{kCalibrationFirstTip, kCalibrationNextTip}));
        watcher.texts.clear();
        manager.reset();
    }
}

TEST_F(CalibrationTest, StoredBoundsAreReadBackAtTheNextOpening) {
    start(PadFamily::MosArt);
    ASSERT_EQ(calibrate([&] {
                  tap(120, 90);
                  tap(3990, 4010);
              }),
              kCalibrationResultCalibrated);
    emulator->unplug();
    ASSERT_TRUE(runUntil([&] { return delegate.plugs.size() == 1; }));
    emulator->plugIn();
    ASSERT_TRUE(runUntil([&] { return delegate.plugs.size() == 2; }));
    std::int64_t minX, maxX, minY, maxY;
    bounds(minX, maxX, minY, maxY);
    // The stored halves and quarter lose the odd unit: 4096 - 2 x 53 and 4096 - 4 x 21.
    EXPECT_EQ(minX, 120);
    EXPECT_EQ(minY, 90);
    EXPECT_EQ(maxX, 3990);
    EXPECT_EQ(maxY, 4012);
}

TEST_F(CalibrationTest, ReportsWithThePenDownOrAKeyChangeGiveNoPoint) {
    for (auto family : {PadFamily::Elan, PadFamily::MosArt}) {
        start(family);
        auto result = calibrate([&] {
            // A key press and release far from both corners, and a long stroke through the middle.
            sample(false, 500, 500, kPadStatusL);
            sample(false, 500, 500, 0);
            for (int i = 0; i < 6; ++i)
                sample(true, 500 + i, 500);
            sample(false, 505, 500, kPadStatusR);  // the stroke ends with a key change
            tap(20, 30);
            if (family == PadFamily::Elan)
                tap(1000, 990);
            else
                tap(3990, 4010);
        });
        EXPECT_EQ(result, kCalibrationResultCalibrated) << padsim::familyName(family);
        manager.reset();
    }
}

TEST_F(CalibrationTest, AWindowClosedByHandOrRemovedPadCancels) {
    start(PadFamily::Elan);
    watcher.onOpen = [](CalibrationWindowController& w) {
        platform::MainLoop::main().post([&w] { w.performClose(); });
    };
    EXPECT_EQ(manager->calibrationTouchPad(kTwoTips), kCalibrationResultCancelled);
    EXPECT_EQ(watcher.closed, 1);

    for (auto family : {PadFamily::Elan, PadFamily::MosArt}) {
        start(family);
        auto result = calibrate([&] {
            tap(20, 30);
            emulator->unplug();
        });
        EXPECT_EQ(result, kCalibrationResultCancelled);
        EXPECT_EQ(emulator->storedBounds()[0], 0x33);
        manager.reset();
    }
}

TEST_F(CalibrationTest, ThreeTipsAskForAThirdPointAndThenCancel) {
    start(PadFamily::MosArt);
    const TipImages three = {"a.png", "b.png", "c.png"};
    auto result = calibrate(
        [&] {
            tap(120, 90);
            tap(3990, 4010);
            tap(2000, 2000);
        },
        three);
    EXPECT_EQ(result, kCalibrationResultCancelled);
    EXPECT_EQ(watcher.points, 3u);
    EXPECT_EQ(watcher.images, (std::vector<platform::Value>{"b.png", "c.png"}));
    EXPECT_EQ(emulator->storedBounds()[0], 0x33);
}

TEST_F(CalibrationTest, ASecondCalibrationWhileOneRunsFails) {
    start(PadFamily::Elan);
    CalibrationResult inner = kCalibrationResultCalibrated;
    auto result = calibrate([&] {
        inner = manager->calibrationTouchPad(kTwoTips);
        tap(20, 30);
        tap(1000, 990);
    });
    EXPECT_EQ(inner, kCalibrationResultFailed);
    EXPECT_EQ(result, kCalibrationResultCalibrated);
    EXPECT_EQ(watcher.opened, 1);
}

TEST_F(CalibrationTest, ARefusedBoundsReportFailsButTheBoundsStayForThisConnection) {
    start(PadFamily::Elan);
    emulator->setAcceptsBoundsReport(false);
    auto result = calibrate([&] {
        tap(20, 30);
        tap(1000, 990);
    });
    EXPECT_EQ(result, kCalibrationResultFailed);
    std::int64_t minX, maxX, minY, maxY;
    bounds(minX, maxX, minY, maxY);
    EXPECT_EQ(minX, 20);
    EXPECT_EQ(maxY, 990);
    EXPECT_EQ(emulator->featureReports().back().bytes, (std::vector<std::uint8_t>{0x04, 10, 15, 11, 16}));
}

}  // namespace

}  // namespace paddriver
