// The Elan pad through the manager: handshake, descrambling with the seed of the opening, bounds, the
// tremor delay, skipped statuses and scaling.
#include "pad_fixture.h"

#include "paddriver/elan_touch_pad.h"

namespace paddriver {

using padsim::PadFamily;

namespace {
ElanTouchPad* elanPad(QZHidPadManager& m) {
    return static_cast<ElanTouchPad*>(m.currentTouchPad());
}
}  // namespace

TEST_F(PadTest, ElanAgreesOnASeedAndDeliversAStrokeTwoReportsLate) {
    start(PadFamily::Elan);
    ASSERT_TRUE(manager->isHardwareConnect());
    EXPECT_EQ(elanPad(*manager)->currentSeed(), emulator->seed());
    // The handshake offered the seed and read its echo, then the bounds were read.
    auto records = emulator->featureReports();
    ASSERT_GE(records.size(), 3u);
    EXPECT_TRUE(records[0].set);
    EXPECT_EQ(records[0].bytes, (std::vector<std::uint8_t>{0x02, emulator->seed()}));
    EXPECT_EQ(records[1].bytes, (std::vector<std::uint8_t>{0x02, emulator->seed()}));
    EXPECT_EQ(records.back().bytes, (std::vector<std::uint8_t>{0x04, 0x33, 0xCC, 0x55, 0xAA}));

    // Two strokes, so the second is descrambled with the case key the first one gave.
    for (int stroke = 0; stroke < 2; ++stroke) {
        for (int i = 1; i <= 5; ++i)
            sample(true, 100 + 20 * i + stroke * 7, 200 + 10 * i);
        sample(false, 600, 260);
    }
    ASSERT_TRUE(deliver(8));
    settle();
    ASSERT_EQ(delegate.reports.size(), 8u);
    for (int stroke = 0; stroke < 2; ++stroke) {
        const DeliveredReport* r = &delegate.reports[4 * stroke];
        // P3, P4, P5 deliver P1, P2, P3; the pen-up delivers P4 with the pen up; P5 never arrives.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r[i].pen, i < 3);
            EXPECT_EQ(r[i].x, 64 * (100 + 20 * (i + 1) + stroke * 7)) << stroke << " " << i;
            EXPECT_EQ(r[i].y, 64 * (200 + 10 * (i + 1)));
            EXPECT_EQ(r[i].pressure, 0);
        }
    }
    EXPECT_EQ(64 * 1023, 65472);  // the largest value over the default bounds
}

TEST_F(PadTest, ElanScalesOverStoredBoundsWithAnIntegerFactor) {
    start(PadFamily::Elan, false);
    emulator->setStoredBounds({0x10, 0x10, 0x20, 0x20});  // min 32, max 959: width 927, factor 70
    emulator->plugIn();
    ASSERT_TRUE(runUntil([&] { return !delegate.plugs.empty(); }));
    EXPECT_EQ(delegate.plugs, std::vector<bool>{true});
    // Taps of one point each: a tap delivers its point with the pen up.
    const int taps[][2] = {{10, 1000}, {132, 532}, {1023, 32}};
    for (const auto& t : taps) {
        sample(true, t[0], t[1]);
        sample(false, t[0], t[1]);
    }
    ASSERT_TRUE(deliver(3));
    settle();
    ASSERT_EQ(delegate.reports.size(), 3u);
    // Below min x and above max y: 0 and w x (65535 / w).
    EXPECT_EQ(delegate.reports[0].x, 0);
    EXPECT_EQ(delegate.reports[0].y, 927 * 70);
    EXPECT_EQ(delegate.reports[1].x, 100 * 70);
    EXPECT_EQ(delegate.reports[1].y, 500 * 70);
    EXPECT_EQ(delegate.reports[2].x, 927 * 70);
    EXPECT_EQ(delegate.reports[2].y, 0);
}

TEST_F(PadTest, ElanSkipsItsOwnStatusesWithoutTouchingTheKeyStates) {
    start(PadFamily::Elan);
    // Status 0x06 (M and R, no pen) is skipped; 0x86 (the same with the pen) is not.
    sample(false, 10, 10, kPadStatusM | kPadStatusR);
    // Bit 4 marks a report to skip, whatever else it holds (here L with the pen).
    emulator->queueRawReport({0x01, 0x80 | 0x10 | kPadStatusL, 0, 0, 0, 0, 0, 0});
    sample(false, 10, 10, kPadStatusL);
    sample(true, 50, 50, kPadStatusM | kPadStatusR);
    sample(true, 50, 50, kPadStatusM | kPadStatusR);
    sample(true, 50, 50, kPadStatusM | kPadStatusR);
    sample(false, 50, 50, 0);
    settle();
    ASSERT_EQ(delegate.reports.size(), 3u);
    // The skipped report changed no key: L alone goes down.
    EXPECT_EQ(delegate.reports[0].flags, 0x0002u);
    EXPECT_FALSE(delegate.reports[0].pen);
    EXPECT_EQ(delegate.reports[0].x, 10 * 64);
    // The key changes of a report that the filter holds back are lost with it.
    EXPECT_EQ(delegate.reports[1].flags, 0u);
    EXPECT_TRUE(delegate.reports[1].pen);
    EXPECT_EQ(delegate.reports[2].flags, 0x0010u | 0x0040u);
    EXPECT_FALSE(delegate.reports[2].pen);
}

TEST_F(PadTest, ElanGoesOnWithItsSeedWhenThePadNeverEchoes) {
    options.elan.handshakeTimeout = 0.1;
    options.elan.handshakePause = 0.01;
    start(PadFamily::Elan, false);
    emulator->setAnswersHandshake(false);
    emulator->plugIn();
    ASSERT_TRUE(runUntil([&] { return !delegate.plugs.empty(); }));
    // Several offers within the time bound, then the driver went on to the bounds.
    int offers = 0;
    for (const auto& r : emulator->featureReports())
        offers += r.set && r.bytes[0] == 0x02;
    EXPECT_GT(offers, 2);
    EXPECT_EQ(emulator->featureReports().back().bytes[0], 0x04);
    EXPECT_TRUE(manager->isHardwareConnect());
}

TEST_F(PadTest, ElanDropsShortReportsAndReportsBeforeItsOpening) {
    start(PadFamily::Elan);
    emulator->queueRawReport({0x01, 0x80, 0, 0, 0, 0, 0});  // seven bytes
    for (int i = 0; i < 3; ++i)
        sample(true, 300, 300);
    sample(false, 300, 300);
    settle();
    EXPECT_EQ(delegate.reports.size(), 2u);
    EXPECT_EQ(elanPad(*manager)->droppedReportCount(), 1u);
}

TEST(ElanTouchPad, AReportBeforeTheDeviceWasOpenedIsDropped) {
    auto emulator = std::make_shared<padsim::PadEmulator>(PadFamily::Elan);
    emulator->unplug();
    QZHidPadOptions options;
    options.backend = emulator;
    ElanTouchPad pad(kElanVendorID, kElanProductID, options);
    EXPECT_FALSE(pad.IsDeviceOpened());
    EXPECT_FALSE(pad.OpenDevice());
    const std::uint8_t report[8] = {0x01, 0x80, 1, 2, 3, 4, 5, 6};
    pad.rawDataReceive(report, 8);
    EXPECT_EQ(pad.droppedReportCount(), 1u);
}

}  // namespace paddriver
