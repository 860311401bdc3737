#include "ocrcharrec/mixed_lines.h"

#include <gtest/gtest.h>

#include "line_fixture.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcore/recog_options.h"

namespace ocr {
namespace {

using testing::Glyph;
using testing::Page;

constexpr std::uint16_t kMiddle = 0xA4A4;  // 中 in Big5

PackedRect Span(int left, int right, int bottom = 10, int top = 40) {
    return PackedRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                      static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}

// A page whose own line is the CJK reading, with a second group holding the Latin reading.
class TwoReadings {
  public:
    TwoReadings() {
        latinGroup_ = RequestGroup(page.list(), nullptr, page.list()->firstGroup, PackedRect{}, 0);
        latin_ = RequestLine(page.list(), latinGroup_, nullptr, nullptr, PackedRect{}, 0);
    }
    void Cjk(std::uint16_t code, PackedRect box, std::uint16_t distance) { page.Add({code, box, distance}); }
    void Latin(std::uint16_t code, PackedRect box, std::uint16_t distance) {
        OcrNode* last = latin_->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        OcrNode* c = RequestCharacter(page.list(), latin_, last, nullptr, box, 0);
        c->cand.count = 1;
        c->cand.codes[0] = code;
        c->cand.distances[0] = distance;
        latin_->box = last == nullptr ? box
                                      : PackedRect{std::min(latin_->box.left, box.left),
                                                   std::max(latin_->box.top, box.top),
                                                   std::max(latin_->box.right, box.right),
                                                   std::min(latin_->box.bottom, box.bottom)};
    }
    // Merges horizontally (or vertically) and answers the CJK line's codes.
    std::u16string Merge(bool vertical = false, OcrModeMask mode = 0x40101) {
        RecogOptions o{};
        OcrDecodeRecogOptions(mode, &o);
        if (vertical) {
            OcrMergeLatinVertical(page.list(), page.line()->parent, latinGroup_, &o);
        } else {
            OcrMergeLatinHorizontal(page.list(), page.line()->parent, latinGroup_, &o);
        }
        return page.Codes();
    }
    Page page{400, 100};

  private:
    OcrNode* latinGroup_ = nullptr;
    OcrNode* latin_ = nullptr;
};

TEST(OcrMergeLatinHorizontal, ConfidentCjkDigitsStand) {
    for (auto [latin, after] : {std::pair{u"xy12", u"1234"}, {u"5678", u"5678"}}) {
        TwoReadings r;
        for (int i = 0; i < 4; ++i)
            r.Cjk(static_cast<std::uint16_t>('1' + i), Span(10 + 20 * i, 29 + 20 * i), 1000);
        for (int i = 0; i < 4; ++i)
            r.Latin(latin[i], Span(12 + 20 * i, 27 + 20 * i), 30);
        // Over digits the CJK reading holds, two Latin letters are outvoted; four Latin digits are not, and
        // a CJK reading without CJK then gives way to the Latin one.
        EXPECT_EQ(r.Merge(), after);
    }
}

TEST(OcrMergeLatinHorizontal, LatinWithoutCjkBelowIsTakenUpToDistance69) {
    for (auto [distance, after] : {std::pair<std::uint16_t, std::u16string>{69, {kMiddle, kMiddle, 'a', 'b'}},
                                   {70, {kMiddle, kMiddle}}}) {
        TwoReadings r;
        r.Cjk(kMiddle, Span(10, 39), 800);
        r.Cjk(kMiddle, Span(45, 74), 800);
        r.page.line()->box.right = 200;
        r.Latin('a', Span(120, 129), distance);
        r.Latin('b', Span(132, 141), distance);
        EXPECT_EQ(r.Merge(), after) << distance;
    }
}

TEST(OcrMergeLatinHorizontal, WebAddressIsTakenWhole) {
    for (auto [address, taken] : {std::pair{u"www.abc.com", true}, {u"www.abc.xyz", false}}) {
        TwoReadings r;
        for (int i = 0; i < 5; ++i)
            r.Cjk(kMiddle, Span(12 + 39 * i, 50 + 39 * i), 500);
        for (int i = 0; i < 11; ++i)
            r.Latin(address[i], Span(12 + 18 * i, 27 + 18 * i), 30);
        EXPECT_EQ(r.Merge(), taken ? std::u16string(address) : std::u16string(5, kMiddle));
    }
}

TEST(OcrMergeLatinVertical, ThreeConfidentLettersMakeASpan) {
    for (auto [letters, taken] : {std::pair{u"cow", true}, {u"IOl", false}}) {
        TwoReadings r;
        for (int i = 0; i < 4; ++i)
            r.Cjk(kMiddle, Span(10 + 30 * i, 39 + 30 * i), 1500);
        r.Latin(letters[0], Span(10, 23), 30);
        r.Latin(letters[1], Span(40, 53), 30);
        r.Latin(letters[2], Span(70, 99), 30);
        r.Latin('x', Span(100, 110), 99);
        const std::u16string after = r.Merge(true);
        EXPECT_EQ(after, taken ? std::u16string(letters) + char16_t(kMiddle) : std::u16string(4, kMiddle));
        if (taken) {
            EXPECT_EQ(NodeSizeOrientWord(r.page.line()->firstChild), 69u);
        }
    }
}

TEST(OcrMergeLatinVertical, LatinAlreadyInTheCjkReadingStays) {
    // Four confident ones, or five with one doubtful, are left alone; four with one doubtful are not.
    struct Case {
        int count;
        bool doubtful;
        bool kept;
    };
    for (const Case& c : {Case{4, false, true}, Case{5, true, true}, Case{4, true, false}}) {
        TwoReadings r;
        for (int i = 0; i < c.count; ++i)
            r.Cjk(static_cast<std::uint16_t>('a' + i), Span(10 + 30 * i, 39 + 30 * i),
                  c.doubtful && i == 0 ? 1600 : 100);
        for (int i = 0; i < c.count; ++i)
            r.Latin('z', Span(10 + 30 * i, 39 + 30 * i), 20);
        r.Latin('x', Span(10 + 30 * c.count, 20 + 30 * c.count), 99);
        const std::u16string codes = r.Merge(true);
        EXPECT_EQ(codes == std::u16string(u"abcde").substr(0, c.count), c.kept) << c.count << c.doubtful;
    }
}

TEST(LatinLineMetrics, CapitalAndXHeight) {
    TwoReadings r;
    r.Cjk('H', Span(0, 9, 10, 39), 30);    // capital 30
    r.Cjk('E', Span(10, 19, 10, 37), 55);  // counted, not for the maximum
    r.Cjk('n', Span(20, 29, 10, 29), 30);  // x-height 20
    r.Cjk('O', Span(30, 39, 10, 50), 10);  // ignored
    std::int32_t cap = 0, x = 0;
    LatinLineMetrics(r.page.line(), &cap, &x);
    EXPECT_EQ(cap, 30);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(JapaneseCodeClass(0xA082), 2);  // あ
    EXPECT_EQ(JapaneseCodeClass(0xE489), 3);
    EXPECT_EQ(JapaneseCodeClass('a'), 0);
    EXPECT_EQ(JapaneseCodeClass(0), -1);
}

// Mixed lines through the driver, with a fake Chinese recognizer and fake builds.
int gCjkAnswer = 1;
int FakeCocr(OcrNodeList*, OcrNode* line, int, int, std::uint16_t, int, OcrImage, int, int, int) {
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        c->cand.count = 1;
        c->cand.codes[0] = kMiddle;
        c->cand.distances[0] = 600;
    }
    return gCjkAnswer;
}

class MixedPath : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::InstallFakes();
        testing::Recognizers().chinese = FakeCocr;
        gCjkAnswer = 1;
    }
    void TearDown() override {
        OcrUseLineRecognizers(nullptr);
        OcrResetServices();
    }
};

TEST_F(MixedPath, EitherReadingAlone) {
    struct Case {
        int cjk, latin;
        int result;
        std::u16string codes;
    };
    for (const Case& c : {Case{0, 1, 1, u"ok"}, Case{0, 0, 0, u""}}) {
        gCjkAnswer = c.cjk;
        testing::Fakes().answer = c.latin;
        testing::Fakes().entries = {{'o', 20, 0, 9, 0, 30}, {'k', 20, 10, 19, 0, 30}};
        Page page;
        page.Add({'x', Span(10, 30)});
        RecogOptions o{};
        OcrDecodeRecogOptions(0x40101, &o);
        OcrNode* copy = OcrCloneLine(page.list(), page.line());
        const std::uint32_t inUse = page.list()->inUse;
        EXPECT_EQ(OcrRecogLineMixed(page.list(), &o, copy, page.image()), c.result);
        if (c.result) {
            EXPECT_EQ(Page::CodesOf(copy), c.codes);
        }
        EXPECT_LE(page.list()->inUse, inUse + 2);
        ReturnGroup(page.list(), copy->parent);
    }
}

TEST_F(MixedPath, EnumerationBracketIsRebuilt) {
    // The CJK reading has three ideographs where the print says "(A)"; the Latin reading knows better.
    testing::Fakes().entries = {{'(', 20, 0, 9, 0, 30}, {'A', 20, 12, 27, 0, 30}, {')', 20, 30, 39, 0, 30}};
    Page page;
    page.Add({'x', Span(10, 19)});
    page.Add({'x', Span(22, 37)});
    page.Add({'x', Span(40, 49)});
    OcrCharResult records[8];
    ASSERT_EQ(OcrRecogLineChars(page.list(), page.line(), 0x40101, records, 8, page.image()), 0);
    std::u16string text;
    for (int i = 0; records[i].left != -1; ++i)
        text.push_back(static_cast<char16_t>(records[i].candidates[0]));
    EXPECT_EQ(text, u"(A)");
}

}  // namespace
}  // namespace ocr
