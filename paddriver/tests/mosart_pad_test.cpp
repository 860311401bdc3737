// The MosArt pad through the manager: enciphered reports in, scaled pen reports with pressure out.
#include "pad_fixture.h"

#include "paddriver/mosart_touch_pad.h"

namespace paddriver {

using padsim::PadFamily;

TEST_F(PadTest, MosArtScalesRawPositionsOverTheDefaultBounds) {
    start(PadFamily::MosArt);
    ASSERT_TRUE(manager->isHardwareConnect());
    sample(true, 2048, 4096, 0, 200);
    sample(true, 4096, 0, 0, 255);
    sample(false, 1, 2, 0, 0);
    ASSERT_TRUE(deliver(3));
    const auto& r = delegate.reports;
    EXPECT_TRUE(r[0].pen);
    EXPECT_EQ(r[0].x, 32767);
    EXPECT_EQ(r[0].y, 65535);
    EXPECT_EQ(r[0].pressure, 200);
    EXPECT_EQ(r[1].x, 65535);
    EXPECT_EQ(r[1].y, 0);
    EXPECT_EQ(r[1].pressure, 255);
    // A pen-up report without a key change is delivered too, with its position and pressure.
    EXPECT_FALSE(r[2].pen);
    EXPECT_EQ(r[2].flags, 0u);
    EXPECT_EQ(r[2].x, 1 * 65535 / 4096);
}

TEST_F(PadTest, MosArtReadsStoredBoundsAtOpeningAndClampsToThem) {
    options.mosArt.reductionByte = 0x1B;  // any agreed value works
    start(PadFamily::MosArt, false);
    emulator->setStoredBounds({0x64, 0x64, 0x64, 0x32});
    emulator->plugIn();
    ASSERT_TRUE(runUntil([&] { return !delegate.plugs.empty(); }));
    std::int64_t minX, maxX, minY, maxY;
    static_cast<MosArtTouchPad*>(manager->currentTouchPad())->currentBounds(minX, maxX, minY, maxY);
    EXPECT_EQ(minX, 200);
    EXPECT_EQ(maxX, 3896);
    EXPECT_EQ(minY, 200);
    EXPECT_EQ(maxY, 3896);
    sample(true, 100, 4000);        // below min x, above max y
    sample(true, 200 + 1848, 200);  // the middle of x
    ASSERT_TRUE(deliver(2));
    EXPECT_EQ(delegate.reports[0].x, 0);
    EXPECT_EQ(delegate.reports[0].y, 65535);
    EXPECT_EQ(delegate.reports[1].x, static_cast<std::int64_t>(1848 * (65535.0 / 3696)));
    EXPECT_EQ(delegate.reports[1].y, 0);
}

TEST_F(PadTest, MosArtKeyTransitionsCarryThePartsFlags) {
    start(PadFamily::MosArt);
    sample(false, 10, 10, kPadStatusR);
    sample(false, 10, 10, kPadStatusL);  // L down, R up together
    sample(false, 10, 10, kPadStatusL);  // held: no flag
    sample(true, 10, 10, kPadStatusL | kPadStatusClr);
    sample(false, 10, 10, kPadStatusEx);
    sample(false, 10, 10, 0);
    ASSERT_TRUE(deliver(6));
    std::vector<std::uint64_t> flags;
    for (const auto& r : delegate.reports)
        flags.push_back(r.flags);
    EXPECT_EQ(flags,
              (std::vector<std::uint64_t>{0x0020, 0x0042, 0, 0x0200, 0x1000 | 0x0004 | 0x0400, 0x2000}));
}

TEST_F(PadTest, MosArtDropsShortReportsUnread) {
    start(PadFamily::MosArt);
    emulator->queueRawReport(std::vector<std::uint8_t>(16, 0xFF));  // one byte short
    sample(true, 1000, 1000);
    ASSERT_TRUE(deliver(1));
    EXPECT_EQ(delegate.reports[0].x, static_cast<std::int64_t>(1000 * (65535.0 / 4096)));
    EXPECT_EQ(static_cast<MosArtTouchPad*>(manager->currentTouchPad())->droppedReportCount(), 1u);
}

TEST_F(PadTest, MosArtNeedsThePadsKeyAndReductionByte) {
    MosArtProtocol padSide = options.mosArt;
    padSide.reductionByte = 0x1B;  // the driver keeps its default 0x1D
    padSide_ = padSide;
    start(PadFamily::MosArt);
    for (int i = 0; i < 8; ++i)
        sample(true, 1000 + i, 1000);
    ASSERT_TRUE(deliver(8));
    int right = 0;
    for (const auto& r : delegate.reports)
        right += r.y == static_cast<std::int64_t>(1000 * (65535.0 / 4096));
    EXPECT_LT(right, 2);
}

}  // namespace paddriver
