// Session files and writing ink into sessions.
#include <gtest/gtest.h>

#include <sstream>

#include "paddriver/touch_pad.h"
#include "padsim/ink_session.h"
#include "padsim/pad_session.h"

namespace paddriver {

using padsim::PadFamily;
using padsim::PadSession;
using padsim::PenSample;

TEST(PadSessionFile, WritesAndReadsBackEverySample) {
    PadSession s;
    s.family = PadFamily::MosArt;
    s.samples = {{0, true, 0, 4096, 0, 255},
                 {5, false, 17, 18, kPadStatusL | kPadStatusClr, 0},
                 {5, false, 17, 18, kPadStatusM | kPadStatusR | kPadStatusEx, 9}};
    std::stringstream io;
    writePadSession(io, s);
    PadSession back;
    std::string why;
    ASSERT_TRUE(readPadSession(io, back, &why)) << why;
    EXPECT_EQ(back.family, PadFamily::MosArt);
    EXPECT_EQ(back.samples, s.samples);
    EXPECT_EQ(back.droppedRecords, 0u);
    EXPECT_NE(io.str().find("5 0 17 18 L+Clr 0\n"), std::string::npos);
}

TEST(PadSessionFile, BadAndCutLinesAreDroppedAndCounted) {
    std::istringstream in(
        "padsession 1 elan\n"
        "# comment\n"
        "\n"
        "0 1 100 100 - 0\n"
        "8 1 100 100 - 0\n"
        "12 1 1024 100 - 0\n"    // beyond an Elan pad's range
        "4 1 100 100 - 0\n"      // time goes back
        "16 2 100 100 - 0\n"     // pen is 0 or 1
        "24 1 100 100 L+L 0\n"   // a key twice
        "32 1 100 100 X 0\n"     // no such key
        "40 1 100 100 - 256\n"   // pressure beyond a byte
        "48 1 100 100 -\n"       // a field missing
        "56 1 100 100 - 0 7\n"   // one too many
        "64 1 -5 100 - 0\n"      // negative
        "72 0 101 102 Ex 3\r\n"  // a CR before the LF is fine
        "80 0 101 102 - 3");     // cut short: no '\n'
    PadSession s;
    ASSERT_TRUE(readPadSession(in, s, nullptr));
    ASSERT_EQ(s.samples.size(), 3u);
    EXPECT_EQ(s.samples[2], (PenSample{72, false, 101, 102, kPadStatusEx, 3}));
    EXPECT_EQ(s.droppedRecords, 10u);
}

TEST(PadSessionFile, TextWithoutTheHeaderIsNotASession) {
    const char* bad[] = {"",
                         "0 1 100 100 - 0\n",
                         "padsession 2 elan\n",
                         "padsession 1 wacom\n",
                         "padsession 1 elan extra\n",
                         "padsession 1 elan"};
    for (const char* text : bad) {
        std::istringstream in(text);
        PadSession s;
        std::string why;
        EXPECT_FALSE(readPadSession(in, s, &why)) << text;
        EXPECT_FALSE(why.empty());
    }
    PadSession s;
    EXPECT_FALSE(readPadSessionFile("/nonexistent/session.pad", s, nullptr));
}

TEST(InkLine, ReadsStrokesAndRefusesOtherShapes) {
    padsim::Ink ink;
    std::string why;
    ASSERT_TRUE(padsim::parseInkLine(R"({"strokes": [[[1, 2], [3.5, 4]], [], [[5, 6]]]})", ink, &why)) << why;
    ASSERT_EQ(ink.strokes.size(), 2u);  // the empty stroke is left out
    EXPECT_EQ(ink.strokes[0][1], (padsim::InkPoint{3.5, 4}));
    for (const char* bad : {"", "[]", R"({"strokes": 3})", R"({"strokes": [[[1]]]})",
                            R"({"strokes": [[["a", 2]]]})", R"({"strokes": [[1, 2]]})"})
        EXPECT_FALSE(padsim::parseInkLine(bad, ink, &why)) << bad;
}

namespace {
struct Extent {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};
}  // namespace

TEST(InkSession, ItemsAreWrittenSideBySideAtThePadsRateAndAspect) {
    // Two squares of 100 x 100 writing-area units, each one stroke.
    padsim::Ink square{{{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}}};
    padsim::Ink dot{{{{50, 50}}}};
    for (auto family : {PadFamily::Elan, PadFamily::MosArt}) {
        PadSession s = padsim::writeInkSession({square, dot, square}, family, kPadStatusL);
        ASSERT_FALSE(s.samples.empty());
        EXPECT_EQ(s.family, family);
        const std::int64_t period = padsim::familySamplePeriodMs(family);
        // Items are separated by pen-up samples and pauses; find each item's extent while the pen is down.
        std::vector<Extent> items;
        bool wasDown = false;
        std::int64_t lastUpTime = -1000000;
        std::vector<int> downRuns;
        for (std::size_t i = 0; i < s.samples.size(); ++i) {
            const auto& p = s.samples[i];
            if (i) {
                ASSERT_GE(p.timeMs, s.samples[i - 1].timeMs);
                if (p.pen && s.samples[i - 1].pen) {
                    EXPECT_EQ(p.timeMs - s.samples[i - 1].timeMs, period);
                }
            }
            if (p.pen && !wasDown) {
                if (p.timeMs - lastUpTime > 500) items.emplace_back();
                downRuns.push_back(0);
            }
            if (p.pen) {
                auto& e = items.back();
                e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
                e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
                ++downRuns.back();
                EXPECT_EQ(p.pressure, family == PadFamily::MosArt ? 160 : 0);
            } else if (wasDown) {
                lastUpTime = p.timeMs;
            }
            wasDown = p.pen;
        }
        ASSERT_EQ(items.size(), 3u);
        EXPECT_LT(items[0].maxX, items[1].minX);
        EXPECT_LT(items[1].maxX, items[2].minX);
        // A square stays square on the pad: raw units are 1336 / rawMax wide and 800 / rawMax high.
        const double rawMax = padsim::familyRawMax(family);
        double w = (items[0].maxX - items[0].minX) * 1336.0 / rawMax;
        double h = (items[0].maxY - items[0].minY) * 800.0 / rawMax;
        EXPECT_NEAR(w / h, 1.0, 0.03);
        // The dot stays small and still holds the pen down for a few samples.
        EXPECT_LT(items[1].maxX - items[1].minX, 2);
        EXPECT_GE(downRuns[1], 4);
        // One press and release of L at the end.
        const auto& last = s.samples.back();
        const auto& press = s.samples[s.samples.size() - 2];
        EXPECT_EQ(press.keys, kPadStatusL);
        EXPECT_FALSE(press.pen);
        EXPECT_EQ(last.keys, 0);
        EXPECT_GT(last.timeMs, press.timeMs);
    }
}

}  // namespace paddriver
