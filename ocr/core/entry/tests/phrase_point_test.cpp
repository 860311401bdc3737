// The phrase at a point on a drawn page: the word and the longer phrase, one-letter words joined with the
// next, the range between two points, the tolerant marker and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/phrase_entries.h"
#include "test_pages.h"

namespace ocr {
namespace {

using testing::TestPage;

// Letters 14 x 20 on a baseline, 4 apart; a space is 12 more.
struct Drawn {
    std::u16string text;
    std::vector<int> left;  // per character of the text, spaces included
};

Drawn DrawText(TestPage& page, int x, int baseline, const std::u16string& text) {
    Drawn d{text, {}};
    for (char16_t c : text) {
        d.left.push_back(x);
        if (c == u' ') {
            x += 12;
            continue;
        }
        page.Ink(x, baseline - 19, x + 13, baseline);
        x += 18;
    }
    return d;
}

std::u16string gLetters;  // the non-space characters of the drawn text, in order

// A recogniser that names the line's character nodes by the drawn text and puts a space record across
// every gap wider than 10 pixels.
std::int32_t NamedLineChars(OcrNodeList*, OcrNode* line, OcrModeMask, OcrCharResult* records,
                            std::uint32_t capacity, OcrImage image) {
    const int h = image.header->biHeight;
    std::uint32_t n = 0;
    std::size_t k = 0;
    const OcrNode* prev = nullptr;
    for (const OcrNode* c = line->firstChild; c != nullptr && n + 2 < capacity; c = c->next, ++k) {
        if (prev != nullptr && c->box.left - prev->box.right > 10) {
            OcrCharResult space{
                prev->box.right + 1, h - 1 - c->box.top, c->box.left - 1, h - 1 - c->box.bottom, 1, {}};
            space.candidates[0] = u' ';
            records[n++] = space;
        }
        OcrCharResult r{c->box.left, h - 1 - c->box.top, c->box.right, h - 1 - c->box.bottom, 1, {}};
        r.candidates[0] = k < gLetters.size() ? gLetters[k] : u'?';
        records[n++] = r;
        prev = c;
    }
    records[n] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
    return 0;
}

struct PhraseRecord {
    int x0, y0, x1, y1;
    std::u16string text;
};

std::vector<PhraseRecord> Records(const std::vector<std::uint16_t>& out) {
    std::vector<PhraseRecord> records;
    std::size_t at = 0;
    while (at + 5 < out.size() && out[at] != 0xFFFE) {
        PhraseRecord r{out[at], out[at + 1], out[at + 2], out[at + 3], {}};
        at += 4;
        while (at < out.size() && out[at] != 0)
            r.text += static_cast<char16_t>(out[at++]);
        at += 2;  // the 0 and 0xFFFF
        records.push_back(r);
    }
    return records;
}

class PhraseAtPoint : public ::testing::Test {
  protected:
    void SetUp() override {
        OcrResetServices();
        OcrServiceTable().OcrLoadLanguage = [](OcrModeMask) { return 1; };
        OcrServiceTable().OcrRecogLineChars = NamedLineChars;
    }
    void TearDown() override { OcrResetServices(); }

    // Draws the text on a 1-bit page and points at (x, 90) with the given second coordinate.
    int Point(const std::u16string& text, int x, std::int32_t x2, std::vector<std::uint16_t>* out,
              Drawn* drawn, std::int32_t* rect = nullptr, int y = 90) {
        TestPage page(600, 200);
        *drawn = DrawText(page, 40, 100, text);
        gLetters.clear();
        for (char16_t c : text)
            if (c != u' ') gLetters += c;
        out->assign(256, 0xABCD);
        return OcrRecogPhraseAtPoint(600, 200, 1, page.image().bits, x, x2, y, 0, 0x1005, out->data(), 256,
                                     rect);
    }
};

TEST_F(PhraseAtPoint, TheWordAndTheWordWithTheNext) {
    struct Case {
        std::u16string text;
        std::size_t at;  // the character pointed at
        std::u16string a, b;
    } cases[] = {
        {u"in the house", 4, u"the", u"the house"},
        {u"a cat sat", 0, u"a cat", u"a cat sat"},
        {u"in the house", 10, u"house", u""},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> out;
        Drawn d;
        std::int32_t rect[4] = {0, 0, 0, 0};
        Point(c.text, 45, -1, &out, &d, rect);
        // Point at the middle of the character.
        const int status = Point(c.text, d.left[c.at] + 7, -1, &out, &d, rect);
        ASSERT_EQ(status, 20) << "the line's height";
        const auto records = Records(out);
        ASSERT_EQ(records.size(), c.b.empty() ? 1u : 2u);
        EXPECT_EQ(records[0].text, c.a);
        if (!c.b.empty()) EXPECT_EQ(records[1].text, c.b);
        EXPECT_EQ(rect[1], 81);
        EXPECT_EQ(rect[3], 100);
        EXPECT_EQ(records[0].y0, 81);
    }
}

TEST_F(PhraseAtPoint, BlanksRangesAndFailures) {
    std::vector<std::uint16_t> out;
    Drawn d;
    // The blank after "in": nothing without the marker, the nearer word with it.
    ASSERT_EQ(Point(u"in the house", 45, -1, &out, &d), 20);
    const int blank = d.left[2] + 2;  // nearer the end of "in" than the start of "the"
    EXPECT_EQ(Point(u"in the house", blank, -1, &out, &d), -4);
    ASSERT_EQ(Point(u"in the house", blank, kNearPoint, &out, &d), 20);
    EXPECT_EQ(Records(out)[0].text, u"in");
    // From the middle of "the" to the middle of "house": the range of characters.
    ASSERT_EQ(Point(u"in the house", d.left[3], d.left[8] + 7, &out, &d), 20);
    EXPECT_EQ(Records(out)[0].text, u"the ho");
    // Above every line.
    EXPECT_EQ(Point(u"in the house", d.left[4], -1, &out, &d, nullptr, 10), -3);
    EXPECT_EQ(OcrRecogPhraseAtPoint(10, 10, 1, nullptr, 0, 0, 0, 0, 0x1005, nullptr, 10, nullptr), -1);
    OcrServiceTable().OcrLoadLanguage = [](OcrModeMask) { return 0; };
    EXPECT_EQ(Point(u"in the house", d.left[4] + 7, -1, &out, &d), -2);
}

}  // namespace
}  // namespace ocr
