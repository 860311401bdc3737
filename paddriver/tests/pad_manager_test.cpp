// The facade and the pad's life: types, erasing, plugging and unplugging, the end of a session, release.
#include "pad_fixture.h"

#include <sstream>

#include "paddriver/elan_touch_pad.h"
#include "paddriver/mosart_touch_pad.h"
#include "padsim/pad_session.h"
#include "platform/diagnostics.h"
#include "platform/user_defaults.h"
#include "testsupport/temp_dir.h"

namespace paddriver {

using padsim::PadFamily;

TEST_F(PadTest, AnUnknownPadTypeGivesAManagerWithoutAPad) {
    emulator = std::make_shared<padsim::PadEmulator>(PadFamily::Elan);
    options.backend = emulator;
    QZHidPadManager none(2, options);
    EXPECT_EQ(none.currentTouchPad(), nullptr);
    EXPECT_FALSE(none.isHardwareConnect());
    EXPECT_FALSE(none.erasePadScreen());
    EXPECT_EQ(none.calibrationTouchPad({1, 2}), kCalibrationResultFailed);
    // A pad of the other family does not answer for this one.
    QZHidPadManager mosArt(1, options);
    EXPECT_FALSE(mosArt.isHardwareConnect());
}

TEST_F(PadTest, ErasingSendsFeatureReport6AndNeedsTheDevice) {
    for (auto family : {PadFamily::Elan, PadFamily::MosArt}) {
        start(family);
        EXPECT_TRUE(manager->erasePadScreen());
        EXPECT_EQ(emulator->eraseCount(), 1);
        EXPECT_EQ(emulator->featureReports().back().bytes, (std::vector<std::uint8_t>{0x06, 0x01}));
        EXPECT_FALSE(manager->currentTouchPad()->SetPadCommand(2));
        emulator->unplug();
        ASSERT_TRUE(runUntil([&] { return !manager->isHardwareConnect(); }));
        EXPECT_FALSE(manager->erasePadScreen());
        manager.reset();
        delegate = {};
    }
}

TEST_F(PadTest, UnpluggingIsReportedAndPluggingInOpensTheDeviceAgain) {
    for (auto family : {PadFamily::Elan, PadFamily::MosArt}) {
        start(family);
        ASSERT_TRUE(manager->isHardwareConnect());
        emulator->unplug();
        ASSERT_TRUE(runUntil([&] { return delegate.plugs.size() == 1; }));
        EXPECT_EQ(delegate.plugs.back(), false);
        EXPECT_FALSE(manager->isHardwareConnect());
        emulator->setStoredBounds({0x10, 0x10, 0x20, 0x20});
        emulator->plugIn();
        ASSERT_TRUE(runUntil([&] { return delegate.plugs.size() == 2; }));
        EXPECT_EQ(delegate.plugs.back(), true);
        EXPECT_TRUE(manager->isHardwareConnect());
        EXPECT_EQ(emulator->openings(), 2);
        // The new opening read the new bounds (and for the Elan pad agreed on a seed again).
        for (int i = 0; i < 3; ++i)
            sample(true, 532, 532);
        sample(false, 532, 532);
        ASSERT_TRUE(deliver(1));
        // Elan: min 32, width 927, factor 70. MosArt: min 32, width 4096 - 64 - 32.
        const std::int64_t expected =
            family == PadFamily::Elan ? 500 * 70 : static_cast<std::int64_t>(500 * (65535.0 / 4000));
        EXPECT_EQ(delegate.reports[0].x, expected);
        manager.reset();
        delegate = {};
    }
}

TEST_F(PadTest, ATruncatedSessionEndsCleanlyWithTheRemovalReported) {
    for (auto family : {PadFamily::Elan, PadFamily::MosArt}) {
        std::string text =
            std::string("padsession 1 ") + padsim::familyName(family) +
            "\n0 1 100 100 - 90\n8 1 102 101 - 91\n16 1 104 102 - 92\n24 0 104 102 - 0\n32 1 20";
        std::istringstream in(text);
        padsim::PadSession session;
        ASSERT_TRUE(padsim::readPadSession(in, session, nullptr));
        EXPECT_EQ(session.samples.size(), 4u);
        EXPECT_EQ(session.droppedRecords, 1u);
        start(family, false);
        emulator->playSession(session);
        emulator->plugIn();
        ASSERT_TRUE(runUntil([&] { return delegate.plugs.size() == 2; }));
        EXPECT_EQ(delegate.plugs, (std::vector<bool>{true, false}));
        // Every report of the session came before the removal.
        EXPECT_EQ(delegate.reports.size(), family == PadFamily::Elan ? 2u : 4u);
        EXPECT_FALSE(manager->isHardwareConnect());
        manager.reset();
        delegate = {};
    }
}

TEST_F(PadTest, ReleasingTheManagerEndsReadingAndNothingReachesTheDelegateLater) {
    start(PadFamily::MosArt);
    for (int i = 0; i < 50; ++i)
        sample(true, 100 + i, 100);
    ASSERT_TRUE(emulator->waitUntilSent(5.0));
    manager.reset();  // reports are still queued on the main queue
    platform::MainLoop::main().runFor(0.05);
    EXPECT_TRUE(delegate.reports.empty());
    EXPECT_FALSE(emulator->featureReports().empty());
}

TEST(QZHidPadOptions, ProtocolValuesComeFromUserDefaultsAndBadOnesAreReported) {
    testsupport::TempDir home;
    testsupport::ScopedEnv env({{"XDG_CONFIG_HOME", home.path().string()}});
    platform::UserDefaults defaults("com.quorvine.padtest");
    defaults.setObject("00112233445566778899aabbccddeeff", kKeyNameMosArtKey);
    defaults.setObject(0x1B, kKeyNameMosArtReductionByte);
    defaults.setObject("1 2 3 4 5 6", kKeyNameElanSeedFold);
    defaults.setObject("0 1 2", kKeyNameElanNibbleMaps);  // not 64 maps
    defaults.setObject(7, kKeyNameElanChecksum);          // not a string
    std::vector<std::string> diagnostics;
    auto previous = platform::setDiagnosticSink([&](const std::string& m) { diagnostics.push_back(m); });
    QZHidPadOptions o = QZHidPadOptions::fromUserDefaults(defaults);
    platform::setDiagnosticSink(previous);
    EXPECT_EQ(o.mosArt.key[0], 0x00);
    EXPECT_EQ(o.mosArt.key[15], 0xFF);
    EXPECT_EQ(o.mosArt.reductionByte, 0x1B);
    EXPECT_EQ(o.elan.seedFold, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(o.elan.nibbleMaps, ElanProtocol::defaults().nibbleMaps);
    EXPECT_EQ(o.elan.checksumOffset, ElanProtocol::defaults().checksumOffset);
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_NE(diagnostics[0].find(kKeyNameElanNibbleMaps), std::string::npos);
    EXPECT_NE(diagnostics[1].find(kKeyNameElanChecksum), std::string::npos);
}

TEST_F(PadTest, InRealTimeTheEmulatorKeepsTheGapsBetweenSampleTimes) {
    start(PadFamily::MosArt);
    emulator->setRealTime(true);
    const auto began = std::chrono::steady_clock::now();
    for (std::int64_t t : {1000, 1060, 1120})
        emulator->queueSample({t, true, 100, 100, 0, 10});
    ASSERT_TRUE(deliver(3));
    // The first sample goes at once, the others keep their 60 ms gaps.
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(115));
}

}  // namespace paddriver
