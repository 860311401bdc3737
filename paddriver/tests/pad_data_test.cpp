// The per-report rules that need no device: key transitions, the Elan clamp and tremor filter and layout,
// the MosArt clamp, and the bounds that calibration stores and opening reads back.
#include <gtest/gtest.h>

#include <vector>

#include "elan_ic_data_handler.h"
#include "mosart_ic_data_handler.h"
#include "pad_calibration.h"
#include "paddriver/touch_pad.h"

namespace paddriver {

TEST(PadKeyTransitions, EachKeyGivesItsPressedBitOnceAndItsReleasedBitOnce) {
    struct Key {
        std::uint8_t status;
        std::uint64_t pressed, released;
    } keys[] = {
        {0x01, 0x0002, 0x0004}, {0x02, 0x0008, 0x0010}, {0x04, 0x0020, 0x0040},
        {0x20, 0x1000, 0x2000}, {0x40, 0x0200, 0x0400},
    };
    for (const auto& k : keys) {
        PadKeyStates states;
        EXPECT_EQ(padKeyTransitions(states, k.status | 0x80), k.pressed);
        EXPECT_EQ(padKeyTransitions(states, k.status), 0u);  // held, pen lifted: no key changed
        EXPECT_EQ(padKeyTransitions(states, k.status), 0u);
        EXPECT_EQ(padKeyTransitions(states, 0x00), k.released);
        EXPECT_EQ(padKeyTransitions(states, 0x00), 0u);
    }
    PadKeyStates states;
    padKeyTransitions(states, 0x04);                             // R down
    EXPECT_EQ(padKeyTransitions(states, 0x01), 0x0042u);         // L down and R up at once
    EXPECT_EQ(padKeyTransitions(states, 0x67), 0x1228u);         // M, R, Ex, Clr down; L held
    EXPECT_EQ(padKeyTransitions(states, 0x10 | 0x80), 0x2454u);  // everything up; pen and bit 4 are no keys
}

namespace {
struct Step {
    bool pen;
    std::int64_t x;
    bool delivered;
    std::int64_t outX;
};

void runFilter(ElanIC_DataHandler& h, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::int64_t x = steps[i].x, y = 500;
        bool out = h.HandleData(steps[i].pen, 0, x, y);
        ASSERT_EQ(out, steps[i].delivered) << "step " << i;
        if (out) {
            EXPECT_EQ(x, steps[i].outX) << "step " << i;
        }
    }
}
}  // namespace

TEST(ElanTremorFilter, HoldsThePenTwoReportsBackAndDeliversTheLastButOneAtPenUp) {
    ElanIC_DataHandler h;
    runFilter(h, {
                     {true, 100, false, 0},
                     {true, 110, false, 0},
                     {true, 120, true, 100},
                     {true, 130, true, 110},
                     {true, 140, true, 120},
                     {false, 150, true, 130},  // pen-up delivers P4; P5 (140) is never delivered
                     {false, 150, false, 0},   // pen-up without buffered points or key change
                 });
    // A tap of one point: a single pen-up report at it.
    runFilter(h, {{true, 300, false, 0}, {false, 310, true, 300}});
    runFilter(h, {{true, 300, false, 0}, {true, 305, false, 0}, {false, 310, true, 300}});
    // Without buffered points, a pen-up report passes only when a key changed, with its own position.
    std::int64_t x = 42, y = 43;
    EXPECT_TRUE(h.HandleData(false, 0x2, x, y));
    EXPECT_EQ(x, 42);
}

TEST(ElanTremorFilter, RejectsJumpsTowardLargerValuesAndFillsDips) {
    ElanIC_DataHandler h;
    // B jumps 75 above A: A is dropped, the buffer becomes B, C.
    runFilter(h,
              {{true, 100, false, 0}, {true, 175, false, 0}, {true, 180, false, 0}, {true, 190, true, 175}});
    ElanIC_DataHandler h2;
    // B 40 above A while C is only 10 above B: rejected; C 25 above B would pass.
    runFilter(h2,
              {{true, 100, false, 0}, {true, 140, false, 0}, {true, 150, false, 0}, {true, 175, true, 140}});
    ElanIC_DataHandler h3;
    // B below both neighbours becomes their mean: A = 100, B = 90, C = 104 gives B = 102.
    runFilter(h3,
              {{true, 100, false, 0}, {true, 90, false, 0}, {true, 104, true, 100}, {true, 110, true, 102}});
    // Jumps toward smaller values pass.
    ElanIC_DataHandler h4;
    runFilter(h4, {{true, 500, false, 0}, {true, 300, false, 0}, {true, 100, true, 500}});
}

TEST(ElanDataHandler, ClampsToTheBoundsAndAppliesTheLayout) {
    ElanIC_DataHandler h;
    h.SetXYBoundary(32, 959, 32, 959);
    std::int32_t w, hgt;
    h.GetRealLayoutHW(w, hgt);
    EXPECT_EQ(w, 927);
    EXPECT_EQ(65535 / w, 70);
    std::int64_t x = 10, y = 2000;
    h.AdjustRawXY(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 927);
    h.SetXYBoundary(0, 1000, 0, 600);
    h.SetPadLayout(1);
    x = 100, y = 50;
    h.ConvertRawXYbyLayoutType(x, y);
    EXPECT_EQ(x, 600 - 50);
    EXPECT_EQ(y, 100);
    h.GetRealLayoutHW(w, hgt);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(hgt, 1000);
    h.SetPadLayout(2);
    x = 100, y = 50;
    h.ConvertRawXYbyLayoutType(x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 1000 - 100);
    h.SetPadLayout(7);
    h.ConvertRawXYbyLayoutType(x, y);
    EXPECT_EQ(x, 0);
    // Degenerate bounds keep a width of 1 instead of dividing by zero later.
    h.SetXYBoundary(500, 500, 600, 10);
    EXPECT_EQ(h.width(), 1);
    EXPECT_EQ(h.height(), 1);
}

TEST(MosArtDataHandler, ClampsToTheBounds) {
    MosArtIC_DataHandler h;
    EXPECT_EQ(h.cxWidth(), 4096);
    h.setXYBoundary(200, 3896, 200, 3896);
    std::int64_t x = 150, y = 5000;
    EXPECT_TRUE(h.adjustRawXY(x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 3696);
}

TEST(PadStoredBounds, StoredBytesGiveTheBoundsUnlessAMarkerIsThere) {
    struct Case {
        const PadCalibrationSpec* spec;
        std::uint8_t report[5];
        int length;
        bool calibrated;
        std::int64_t minX, maxX, minY, maxY;
    } cases[] = {
        {&kElanCalibration, {4, 0x10, 0x10, 0x20, 0x20}, 5, true, 32, 959, 32, 959},
        {&kElanCalibration, {4, 0x10, 0x10, 0x55, 0x20}, 5, false, 0, 1023, 0, 1023},
        {&kElanCalibration, {4, 0x33, 0x00, 0x00, 0x00}, 5, false, 0, 1023, 0, 1023},
        {&kElanCalibration, {4, 0x10, 0x10, 0x20, 0x20}, 4, false, 0, 1023, 0, 1023},   // short answer
        {&kElanCalibration, {4, 0x10, 0x10, 0x20, 0x20}, -1, false, 0, 1023, 0, 1023},  // failed read
        {&kMosArtCalibration, {4, 0x64, 0x64, 0x64, 0x32}, 5, true, 200, 3896, 200, 3896},
        {&kMosArtCalibration, {4, 0x00, 0xCC, 0x00, 0x00}, 5, false, 0, 4096, 0, 4096},
        {&kMosArtCalibration, {4, 0x00, 0x00, 0x00, 0xAA}, 5, false, 0, 4096, 0, 4096},
    };
    for (const auto& c : cases) {
        std::int64_t minX, maxX, minY, maxY;
        EXPECT_EQ(padStoredBounds(*c.spec, c.report, c.length, minX, maxX, minY, maxY), c.calibrated);
        EXPECT_EQ(minX, c.minX);
        EXPECT_EQ(maxX, c.maxX);
        EXPECT_EQ(minY, c.minY);
        EXPECT_EQ(maxY, c.maxY);
    }
}

TEST(PadCalibrationBounds, TapsGiveBoundsAndStoredBytesOrAreRefused) {
    struct Case {
        const PadCalibrationSpec* spec;
        CalibrationPoint first, second;
        bool accepted;
        std::array<std::uint8_t, 4> stored;
    } cases[] = {
        {&kElanCalibration, {20, 30}, {1000, 990}, true, {10, 15, 11, 16}},
        {&kElanCalibration, {300, 30}, {1000, 990}, false, {}},  // first x beyond its corner
        {&kElanCalibration, {20, 30}, {700, 990}, false, {}},
        {&kElanCalibration, {255, 255}, {768, 768}, true, {127, 127, 127, 127}},
        {&kElanCalibration, {20, 30}, {1024, 990}, false, {}},  // beyond the raw range
        {&kMosArtCalibration, {120, 90}, {3990, 4010}, true, {60, 45, 53, 21}},
        {&kMosArtCalibration, {401, 90}, {3990, 4010}, false, {}},
        {&kMosArtCalibration, {120, 90}, {3585, 4010}, true, {60, 45, 255, 21}},
        {&kMosArtCalibration, {120, 90}, {3584, 4010}, false, {}},  // (4096 - 3584) / 2 = 256
        {&kMosArtCalibration, {120, 90}, {3990, 3073}, true, {60, 45, 53, 255}},
        {&kMosArtCalibration, {120, 90}, {3990, 3072}, false, {}},  // (4096 - 3072) / 4 = 256
    };
    for (const auto& c : cases) {
        PadCalibrationBounds b{};
        ASSERT_EQ(padCalibrationBounds(*c.spec, c.first, c.second, b), c.accepted)
            << c.first.x << "," << c.first.y << " " << c.second.x << "," << c.second.y;
        if (!c.accepted) continue;
        EXPECT_EQ(b.minX, static_cast<std::int64_t>(c.first.x));
        EXPECT_EQ(b.maxY, static_cast<std::int64_t>(c.second.y));
        EXPECT_EQ(b.report,
                  (std::array<std::uint8_t, 5>{4, c.stored[0], c.stored[1], c.stored[2], c.stored[3]}));
    }
}

}  // namespace paddriver
