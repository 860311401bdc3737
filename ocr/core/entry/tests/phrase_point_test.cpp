// The phrase at a point on a drawn page: the word and the longer phrase, one-letter words joined with the
// next, the range between two points, the tolerant marker and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/phrase_entries.h"
#include "phrase_fixture.h"
#include "test_pages.h"
#include "testsupport/ocr_test_services.h"

namespace ocr {
namespace {

using testing::Drawn;
using testing::DrawText;
using testing::gLetters;
using testing::NamedLineChars;
using testing::Records;
using testing::TestPage;

class PhraseAtPoint : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::UseTestServices();
        testsupport::Language().load = [](OcrModeMask) { return 1; };
        testsupport::Reading().lineChars = NamedLineChars;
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
        if (!c.b.empty()) {
            EXPECT_EQ(records[1].text, c.b);
        }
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
    testsupport::Language().load = [](OcrModeMask) { return 0; };
    EXPECT_EQ(Point(u"in the house", d.left[4] + 7, -1, &out, &d), -2);
}

// Chinese, Japanese, Korean and Thai lines go to the phrase extraction once the line recogniser has read
// the line's copy (non-zero); a line that was not read gives -4 and extracts nothing.
TEST_F(PhraseAtPoint, CjkLinesGoToThePhraseExtraction) {
    static int extracted;
    static int recogniserAnswer;
    testsupport::Reading().cloneLine = [](OcrNodeList* tree, OcrNode* line) -> OcrNode* {
        OcrNode* group = RequestGroup(tree, nullptr, tree->firstGroup, line->box, 0);
        OcrNode* copy = group ? RequestLine(tree, group, nullptr, nullptr, line->box, 0) : nullptr;
        if (copy == nullptr || CopyLine(tree, copy, line) == 0) return nullptr;
        return copy;
    };
    testsupport::Reading().lineCjk = [](OcrNodeList*, const RecogOptions*, OcrNode*, std::uint16_t,
                                        OcrImage) { return recogniserAnswer; };
    testsupport::Reading().lineAlpha = [](const RecogOptions*, OcrNodeList*, OcrNode*, std::uint16_t,
                                          OcrImage) { return recogniserAnswer; };
    testsupport::Language().extract = [](OcrImage, OcrNodeList*, OcrNode* line, OcrModeMask, std::int32_t,
                                         std::int32_t, std::int32_t, int, std::uint16_t* out, std::uint32_t,
                                         std::int32_t*) {
        ++extracted;
        const std::uint16_t record[] = {1, 2, 3, 4, 0x5929, 0, 0xFFFF, 0xFFFE};
        std::copy(std::begin(record), std::end(record), out);
        return line != nullptr ? 1 : 0;
    };
    for (const OcrModeMask mode : {0x1001u, 0x1002u, 0x1003u, 0x1004u, 0x1020u}) {
        SCOPED_TRACE(mode);
        TestPage page(600, 200);
        const Drawn d = DrawText(page, 40, 100, u"abc");
        std::vector<std::uint16_t> out(256, 0xABCD);
        extracted = 0;
        recogniserAnswer = 1;
        EXPECT_EQ(OcrRecogPhraseAtPoint(600, 200, 1, page.image().bits, d.left[1] + 7, -1, 90, 0, mode,
                                        out.data(), 256, nullptr),
                  20);
        EXPECT_EQ(extracted, 1);
        const auto records = Records(out);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, u"天");
        recogniserAnswer = 0;
        EXPECT_EQ(OcrRecogPhraseAtPoint(600, 200, 1, page.image().bits, d.left[1] + 7, -1, 90, 0, mode,
                                        out.data(), 256, nullptr),
                  -4);
        EXPECT_EQ(extracted, 1) << "nothing extracted from a line that was not read";
    }
}

}  // namespace
}  // namespace ocr
