// The drawn letter and digit forms: the drawing notation and the forms it gives.
#include "hwrdata/drawn_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include "hwrdata/real_ink.h"
#include "kernel_session.h"
#include "letter_data_file.h"

namespace hwrdata {
namespace {

TEST(DrawnForms, StrokesRunThroughTheirPointsAndTurnAtDoubledOnes) {
    std::string error;
    // A straight bar and an L with a corner: every drawn point lies on the stroke, the corner sharply.
    auto s = drawnStrokes("0,6 14,6 | 3,0 3,12 3,12 9,12", &error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->size(), 2u);
    const Stroke& bar = (*s)[0];
    for (const Point& p : bar)
        EXPECT_NEAR(p.y, bar.front().y, 1e-9);
    EXPECT_LT(bar.front().x, bar.back().x);
    const Stroke& l = (*s)[1];
    // The corner point is on the stroke, and no point of it bulges below the base line.
    const Point corner = l[l.size() / 2];
    bool found = false;
    for (const Point& p : l) {
        found = found || (std::abs(p.x - l.front().x) < 1e-6 && std::abs(p.y - l.back().y) < 1e-6);
        EXPECT_LE(p.y, l.back().y + 1e-6);
        EXPECT_GE(p.x, l.front().x - 1e-6);
    }
    EXPECT_TRUE(found) << corner.x << "," << corner.y;
    // The base line lies lower than the capital line, in the source box.
    EXPECT_GT(l.back().y, l.front().y);
    EXPECT_GT(l.back().y, 0);
    EXPECT_LT(l.back().y, 1000);

    for (const char* bad : {"", "1,2", "1;2 3,4", "1,2 x,4", "1,2 3,4 | 5,6"})
        EXPECT_FALSE(drawnStrokes(bad, &error)) << bad;
}

TEST(DrawnForms, EveryFormParsesAndNamesItsKind) {
    std::vector<std::string> errors;
    const auto forms = buildDrawnForms(&errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::map<char32_t, int> count;
    for (const auto& f : forms) {
        ++count[f.code];
        EXPECT_EQ(f.source, "drawn");
        EXPECT_EQ(f.form.rfind("drawn ", 0), 0u) << f.form;
        EXPECT_EQ(f.writingCode, 0) << f.form;
        EXPECT_FALSE(f.strokes.empty());
    }
    // The forms the letters and digits most need: wide c, one-stroke h, M and N from the top, a 4 both ways.
    for (char32_t c : {U'c', U'h', U'M', U'N', U'4', U'7', U'1', U'e', U'a'})
        EXPECT_GE(count[c], 1) << static_cast<char>(c);
    EXPECT_EQ(forms.front().script, Script::LatinLower);
    EXPECT_EQ(
        std::find_if(forms.begin(), forms.end(), [](const SourceChar& f) { return f.code == U'0'; })->script,
        Script::Digit);
    // The grave is the straight tick people write, falling to the right, and takes the place of the font's
    // curl.
    const SourceChar& grave = forms.back();
    ASSERT_EQ(grave.code, U'`');
    EXPECT_EQ(grave.script, Script::Symbol);
    ASSERT_EQ(grave.strokes.size(), 1u);
    const Stroke& tick = grave.strokes[0];
    EXPECT_GT(tick.back().x, tick.front().x);
    EXPECT_GT(tick.back().y, tick.front().y);
    for (const Point& p : tick) {
        const double along = (p.x - tick.front().x) * (tick.back().y - tick.front().y) -
                             (p.y - tick.front().y) * (tick.back().x - tick.front().x);
        EXPECT_NEAR(along, 0.0, 1e-6);  // on the line from end to end
    }
    EXPECT_TRUE(drawnReplaces(U'`'));
    EXPECT_FALSE(drawnReplaces(U'a'));
}

// A file of letters and digits alone holds no symbol template, and numbers the one that joins a one-stroke
// letter's search past its templates: read at the letter and digit types, its one-stroke letters are still
// read as themselves (the search once read the missing template's place, past the end of its tables).
TEST(DrawnForms, ALettersOnlyFileReadsOneStrokeLettersAtTheLetterType) {
    const std::vector<SourceChar> chars = fontLetters(false);
    ASSERT_FALSE(chars.empty());
    const std::vector<uint8_t> bytes = quickLetterFile(chars);
    ASSERT_FALSE(bytes.empty());
    Session session(bytes);
    ASSERT_TRUE(session.setUp(0x7));
    int written = 0, right = 0;
    for (const SourceChar& c : chars) {
        if (c.strokes.size() != 1 || c.code > 0x7F || !std::isalpha(static_cast<int>(c.code))) continue;
        for (const IntInk& ink : augment(c, 1, 77, {}, {})) {
            const uint16_t first = session.first(ink);
            ++written;
            right += first < 0x80 && std::tolower(first) == std::tolower(static_cast<int>(c.code));
        }
    }
    ASSERT_GE(written, 20);
    EXPECT_GE(4 * right, 3 * written) << right << " of " << written;
}

// The forms people write of the letters the real writers the data is built from never wrote, and the forms
// redrawn because another letter's writing matched them: each is among the drawn forms, and new writers of
// it are read as its letter by a data file of every font and drawn letter and digit.
TEST(DrawnForms, PeoplesFormsAreReadAsTheirLetters) {
    const struct {
        char code;
        const char* form;
    } kCases[] = {
        {'h', "looped"},
        {'s', "lead-in, pointed top"},
        {'s', "lead-in, closed, exit"},
        {'t', "lead-in, retraced stem"},
        {'u', "print, stem retraced"},
        {'u', "cup"},
        {'u', "cup, stem apart"},
        {'v', "pointed"},
        {'v', "lead-in, flag"},
        {'w', "pointed"},
        {'x', "crossing, right arm first"},
        {'x', "hump and slash"},
        {'y', "u with a looped tail"},
        {'y', "one stroke, arm retraced"},
        {'z', "crossed"},
        {'z', "descender"},
        {'A', "legs from the top, bar"},
        {'B', "one stroke, stem up"},
        {'P', "one stroke, stem up"},
        {'R', "one stroke, stem up"},
        {'R', "stem, then bowl and leg"},
    };
    std::vector<SourceChar> chars = fontLetters(false);
    ASSERT_FALSE(chars.empty());
    const size_t drawn = chars.size();
    std::vector<std::string> errors;
    for (auto& c : buildDrawnForms(&errors))
        if (isAsciiLetterOrDigit(c.code)) chars.push_back(std::move(c));
    const std::vector<uint8_t> bytes = quickLetterFile(chars);
    ASSERT_FALSE(bytes.empty());
    Session session(bytes);
    ASSERT_TRUE(session.setUp());
    for (const auto& k : kCases) {
        const std::string form = std::string("drawn ") + k.form;
        const auto it = std::find_if(
            chars.begin() + static_cast<std::ptrdiff_t>(drawn), chars.end(),
            [&](const SourceChar& c) { return c.code == static_cast<char32_t>(k.code) && c.form == form; });
        if (it == chars.end()) {
            ADD_FAILURE() << "no form " << k.code << " " << form;
            continue;
        }
        // Letters whose capital is written alike count either way.
        const bool caseAlike = std::strchr("ckopsuvwxz", std::tolower(k.code)) != nullptr;
        for (const IntInk& ink : augment(*it, 3, 77, {}, {})) {
            const uint16_t first = session.first(ink);
            const bool right = first == static_cast<uint16_t>(k.code) ||
                               (caseAlike && first < 0x80 && std::tolower(first) == std::tolower(k.code));
            EXPECT_TRUE(right) << k.code << " " << form << " read as " << static_cast<char>(first);
        }
    }
}

// The continental 1, its lead-in rising from half height and turning in a loop at the top, as writer 9 of the
// real ink writes it: read with the fonts, the drawn forms and the real forms of the other writers, both of
// that writer's 1s are a 1 only while the lead-in forms are drawn (without them the looped lead-in is taken
// for an e, f or L).
TEST(DrawnForms, AOneWithALongLeadInIsReadAsOne) {
    std::vector<RealSample> samples;
    std::string error;
    ASSERT_TRUE(readRealSamples(realLettersPath(), &samples, &error)) << error;
    constexpr int kWriter = 9;
    std::set<int> others;
    for (const RealSample& s : samples)
        if (s.writer != kWriter) others.insert(s.writer);
    WriterFilter otherWriters;
    otherWriters.list.assign(others.begin(), others.end());

    std::vector<SourceChar> base = fontLetters(false);
    ASSERT_FALSE(base.empty());
    std::vector<std::string> errors;
    for (auto& c : realInkForms(samples, otherWriters))
        base.push_back(std::move(c));

    int ones = 0, right[2] = {0, 0}, leadIn = 0;
    for (const bool withLeadIn : {false, true}) {
        std::vector<SourceChar> chars = base;
        for (auto& c : buildDrawnForms(&errors)) {
            const bool isLeadIn = c.code == U'1' && c.form.find("long lead-in") != std::string::npos;
            leadIn += withLeadIn && isLeadIn;
            if (isAsciiLetterOrDigit(c.code) && (withLeadIn || !isLeadIn)) chars.push_back(std::move(c));
        }
        const std::vector<uint8_t> bytes = quickLetterFile(chars);
        ASSERT_FALSE(bytes.empty());
        Session session(bytes);
        ASSERT_TRUE(session.setUp());
        ones = 0;
        for (const RealSample& s : samples) {
            if (s.writer != kWriter || s.code != U'1') continue;
            ++ones;
            const uint16_t first = session.first(s.ink);
            right[withLeadIn] += first == u'1';
            if (withLeadIn) {
                EXPECT_EQ(first, uint16_t{'1'}) << "read as " << static_cast<char>(first);
            }
        }
    }
    EXPECT_GE(leadIn, 2);
    ASSERT_EQ(ones, 2);
    EXPECT_EQ(right[true], 2);
    EXPECT_EQ(right[false], 0);
}

}  // namespace
}  // namespace hwrdata
