// Rows of Thai marks. A Thai vowel or tone mark stands clear over (or under) the consonant it belongs to; on
// a line with no letter rising above its body the line's measured ascent is a row or two, so the stacked
// attachment left the marks of such a line apart. A row of them was read as a line of its own (two marks
// over ทำด้ read "๐เ") or dropped by the final filter, and the text line's box started below the marks, so
// its cut kept their lowest rows only (ต้องมี read ตัองมิ). The row now joins the line it stands on. On
// Arabic pages a mark over its host line's top was looked for within a quarter of its reach only, so a Kufi
// face's hamza over an alef as tall as the lams stood as a line of its own, the final filter dropped it, and
// أن, أو and أي were read with a bare alef; such rows join their line too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "drawn_rows.h"
#include "ocrlayout/doc_analysis.h"
#include "test_pages.h"

namespace {

using ocr::testing::DrawnRows;
using ocr::testing::DrawRows;
using ocr::testing::TestPage;

constexpr std::uint16_t kThai = 32;
constexpr std::uint16_t kEnglish = 5;
constexpr std::uint16_t kArabic = 28;

std::vector<ocr::LineBox> FindLines(TestPage& page, std::uint16_t code) {
    auto* context = static_cast<ocr::DaContext*>(std::malloc(sizeof(ocr::DaContext)));
    std::vector<ocr::LineBox> boxes(512);
    std::int32_t count = 0;
    const std::int32_t status = ocr::GetLine_Skew(page.image(), context, 16, &count, boxes.data(), 512, code);
    std::free(context);
    boxes.resize(status == 0 ? static_cast<std::size_t>(count) : 0);
    return boxes;
}

// Rows of a dev page whose marks stand clear of their consonants, most of them without ascending letters.
const char* const kMarkedRows[] = {
    "ต้องมีตัวเลือกระบุการกระทำด้วย",
    "หาเทอร์มินัลซึ่งต้องใช้ในการเปิดโปรแกรมไม่พบ",
    "สาธารณรัฐเฮลเลนิกอีสต์แกรนด์บาฮามา",
    "พื้นที่ที่จะเติมลงระหว่างอ็อบเจกต์ลูกกับสิ่งที่อยู่รอบๆ",
};

TEST(ThaiMarkRows, EachRowIsFoundWithItsMarks) {
    // At 300 dpi as a page is scanned, and at 600 dpi as a block of 12 pt type is read again at double size.
    struct Case {
        const char* family;
        int dpi;
    };
    for (const Case& c : {Case{"Tlwg Typist", 300}, Case{"Tlwg Typist", 600}, Case{"Kinnari", 300},
                          Case{"Kinnari", 600}, Case{"Loma", 300}}) {
        DrawnRows drawn;
        std::string error;
        ASSERT_TRUE(
            DrawRows({std::begin(kMarkedRows), std::end(kMarkedRows)}, c.family, 12, c.dpi, &drawn, &error))
            << error;
        const std::vector<ocrrender::BoxRow>& rows = drawn.rows;
        ASSERT_EQ(rows.size(), std::size(kMarkedRows));
        TestPage page(drawn.page.width, drawn.page.height);
        page.InkWhereDarker(drawn.page.gray.data(), 128);
        const std::vector<ocr::LineBox> lines = FindLines(page, kThai);
        // One line a row, from the top of its highest mark to the bottom of its lowest, within a tenth of the
        // row's height; no line holds a row of marks alone.
        ASSERT_EQ(lines.size(), rows.size()) << c.family << " " << c.dpi << " dpi";
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const int slack = rows[k].height / 10, bottom = rows[k].top + rows[k].height - 1;
            EXPECT_NEAR(lines[k].top, rows[k].top, slack) << c.family << " " << c.dpi << " dpi, row " << k;
            EXPECT_NEAR(lines[k].bottom, bottom, slack) << c.family << " " << c.dpi << " dpi, row " << k;
        }
    }
}

// A line of 24 letters 24 x 30 (an x-height line: nothing rises above the body), with a mark over every
// third letter, `gap` rows clear of it and `markWidth` x `markHeight`; the letters' top row.
int DrawMarkedLine(TestPage* page, int gap, int markWidth, int markHeight) {
    const int baseline = 200, top = baseline - 29;
    for (int k = 0; k < 24; ++k) {
        const int left = 40 + k * 28 + (k / 6) * 20;
        page->Ink(left, top, left + 23, baseline);
        if (k % 3 == 1) page->Ink(left, top - gap - markHeight, left + markWidth - 1, top - gap - 1);
    }
    return top;
}

// The top row of the line that ends on the letters' base row, or -1.
int TextLineTop(const std::vector<ocr::LineBox>& lines) {
    for (const ocr::LineBox& l : lines)
        if (l.bottom == 200) return l.top;
    return -1;
}

TEST(ThaiMarkRows, OnlyMarksCloseOverTheLettersJoin) {
    struct Case {
        int gap, markWidth, markHeight;
        bool joins;
    };
    // Marks 7 rows clear (a quarter of the body) join, where the English lines leave them apart; marks 15
    // rows clear (half the body) and specks 3 x 3 are found as the English lines find them.
    for (const Case& c :
         {Case{7, 24, 10, true}, Case{7, 12, 8, true}, Case{15, 24, 10, false}, Case{6, 3, 3, false}}) {
        TestPage page(900, 320);
        const int top = DrawMarkedLine(&page, c.gap, c.markWidth, c.markHeight);
        const std::vector<ocr::LineBox> thai = FindLines(page, kThai), english = FindLines(page, kEnglish);
        if (c.joins) {
            EXPECT_EQ(TextLineTop(thai), top - c.gap - c.markHeight) << "gap " << c.gap;
            EXPECT_EQ(thai.size(), 1U) << "gap " << c.gap;
            EXPECT_EQ(TextLineTop(english), top) << "gap " << c.gap;
        } else {
            EXPECT_EQ(TextLineTop(thai), TextLineTop(english))
                << "gap " << c.gap << ", marks " << c.markWidth;
            EXPECT_EQ(thai.size(), english.size()) << "gap " << c.gap << ", marks " << c.markWidth;
        }
    }
}

// Rows whose highest ink is the hamza of an alef (أوبن, أن, أي, أعلى, أسلوب, أو, أم).
const char* const kHamzaRows[] = {
    "هل تريد حقا الخروج من أوبن بوكس",
    "يجب أن يكون أي مستوى أعلى",
    "أسلوب الخط أو اللون أم الحجم",
};

TEST(ArabicMarkRows, EachRowIsFoundFromTheTopOfItsHamzas) {
    // AlArabiya draws its alef with hamza as tall as its lams; the hamza stands 3 to 6 rows over the alef at
    // 10 and 12 pt and 300 dpi.
    for (int points : {10, 12}) {
        DrawnRows drawn;
        std::string error;
        ASSERT_TRUE(DrawRows({std::begin(kHamzaRows), std::end(kHamzaRows)}, "AlArabiya", points, 300, &drawn,
                             &error))
            << error;
        const std::vector<ocrrender::BoxRow>& rows = drawn.rows;
        ASSERT_EQ(rows.size(), std::size(kHamzaRows));
        TestPage page(drawn.page.width, drawn.page.height);
        page.InkWhereDarker(drawn.page.gray.data(), 128);
        const std::vector<ocr::LineBox> lines = FindLines(page, kArabic);
        ASSERT_EQ(lines.size(), rows.size()) << points << " pt";
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const int slack = rows[k].height / 10, bottom = rows[k].top + rows[k].height - 1;
            EXPECT_NEAR(lines[k].top, rows[k].top, slack) << points << " pt, row " << k;
            EXPECT_NEAR(lines[k].bottom, bottom, slack) << points << " pt, row " << k;
        }
    }
}

TEST(ArabicMarkRows, OnlyMarksCloseOverTheLettersJoin) {
    struct Case {
        int gap, markWidth, markHeight;
        bool joins;
    };
    // Marks 9 rows clear of a 30-row body join on an Arabic page (on a Thai page they stand too far); marks
    // 15 rows clear (half the body) and specks 3 x 3 stay apart, and the final filter drops them.
    for (const Case& c :
         {Case{9, 12, 10, true}, Case{9, 8, 8, true}, Case{15, 12, 10, false}, Case{6, 3, 3, false}}) {
        TestPage page(900, 320);
        const int top = DrawMarkedLine(&page, c.gap, c.markWidth, c.markHeight);
        const std::vector<ocr::LineBox> lines = FindLines(page, kArabic);
        EXPECT_EQ(lines.size(), 1U) << "gap " << c.gap << ", marks " << c.markWidth;
        EXPECT_EQ(TextLineTop(lines), c.joins ? top - c.gap - c.markHeight : top)
            << "gap " << c.gap << ", marks " << c.markWidth;
        if (c.joins) {
            EXPECT_EQ(TextLineTop(FindLines(page, kThai)), top) << "gap " << c.gap;
        }
    }
}

}  // namespace
