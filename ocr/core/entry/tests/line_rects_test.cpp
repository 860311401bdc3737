// Line rectangles from caller character records.
#include "ocrcore/line_rects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 400, kHeight = 80;
constexpr ocr::OcrModeMask kEnglish = 0x1005;

struct Char {
    int x0, y0, x1, y1;
    std::uint16_t code;
};

// Caller records of lines, each given by its characters (the line box is their union).
std::vector<std::uint16_t> Records(const std::vector<std::vector<Char>>& lines) {
    std::vector<std::uint16_t> r;
    for (const auto& line : lines) {
        int x0 = 9999, y0 = 9999, x1 = 0, y1 = 0;
        for (const Char& c : line)
            x0 = std::min(x0, c.x0), y0 = std::min(y0, c.y0), x1 = std::max(x1, c.x1),
            y1 = std::max(y1, c.y1);
        for (int v : {x0, y0, x1, y1})
            r.push_back(static_cast<std::uint16_t>(v));
        for (const Char& c : line)
            for (int v : {c.x0, c.y0, c.x1, c.y1, static_cast<int>(c.code)})
                r.push_back(static_cast<std::uint16_t>(v));
        r.push_back(0xFFFF);
    }
    r.push_back(0xFFFE);
    return r;
}

// A row of characters 20 wide and 30 high from `x`, `step` apart, rows 20-49.
std::vector<Char> Row(int x, int step, const std::string& text, int y = 20) {
    std::vector<Char> out;
    for (char ch : text) {
        out.push_back({x, y, x + 19, y + 29, static_cast<std::uint16_t>(static_cast<unsigned char>(ch))});
        x += step;
    }
    return out;
}

struct Result {
    std::int32_t status;
    std::vector<std::uint16_t> out;
    std::string text() const {
        std::string s;
        for (std::size_t i = 0; i + 5 <= out.size() && out[i] != 0; i += 5)
            s += static_cast<char>(out[i]);
        return s;
    }
    // The record of the n-th character: code, x0, y0, x1, y1.
    std::vector<std::uint16_t> record(std::size_t n) const {
        return std::vector<std::uint16_t>(out.begin() + 5 * static_cast<std::ptrdiff_t>(n),
                                          out.begin() + 5 * static_cast<std::ptrdiff_t>(n) + 5);
    }
};

Result Extract(const std::vector<std::uint16_t>& records, std::uint32_t capacity = 1000) {
    static const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(4 * kWidth * kHeight), 255);
    Result r;
    r.out.assign(capacity, 0xAAAA);
    r.status = ocr::OcrExtractLineRects(kWidth, kHeight, 32, pixels.data(), kEnglish, 1032, 0, records.data(),
                                        records.size(), r.out.data(), capacity);
    return r;
}

TEST(OcrExtractLineRects, SpacesAndTabs) {
    std::vector<Char> line = Row(10, 20, "a");
    for (int x : {30, 40, 50})
        line.push_back({x, 20, x + 9, 49, ' '});
    for (const Char& c : Row(60, 20, "b"))
        line.push_back(c);
    Result spaces = Extract(Records({line}));
    ASSERT_EQ(spaces.status, 0);
    EXPECT_EQ(spaces.text(), "a b");
    EXPECT_EQ(spaces.record(1), (std::vector<std::uint16_t>{' ', 30, 20, 59, 49}));

    std::vector<Char> tabbed = Row(10, 20, "a");
    tabbed.push_back({30, 20, 45, 49, '\t'});
    for (const Char& c : Row(46, 20, "b"))
        tabbed.push_back(c);
    EXPECT_EQ(Extract(Records({tabbed})).text(), "a b");
}

TEST(OcrExtractLineRects, AWrappedLineIsSplitBeforeTheSelection) {
    // One caller line that runs to the right and then jumps back to the left, one row lower.
    std::vector<Char> line = Row(10, 25, "abcdefgh", 5);
    for (const Char& c : Row(10, 25, "ijklm", 42))
        line.push_back(c);
    Result r = Extract(Records({line}));
    ASSERT_EQ(r.status, 0);
    const std::string text = r.text();
    EXPECT_TRUE(text == "abcdefgh" || text == "ijklm") << text;
}

TEST(OcrExtractLineRects, SideBySideLinesJoinWithOneSpaceWhenFarApart) {
    struct Case {
        int gap;
        const char* text;
    };
    // The facing characters are 20 x 30: a gap above 0.6 x 20 gets a space.
    for (const Case& c : {Case{30, "abc def"}, Case{13, "abc def"}, Case{12, "abcdef"}, Case{5, "abcdef"}}) {
        const std::vector<Char> left = Row(10, 20, "abc");
        const std::vector<Char> right = Row(69 + c.gap, 20, "def");  // left's right edge is 69
        Result r = Extract(Records({left, right}));
        ASSERT_EQ(r.status, 0) << c.gap;
        EXPECT_EQ(r.text(), c.text) << c.gap;
        if (std::string(c.text).find(' ') != std::string::npos) {
            // The space spans the gap between the facing characters.
            EXPECT_EQ(r.record(3)[1], 70);
            EXPECT_EQ(r.record(3)[3], 68 + c.gap);
        }
    }
}

TEST(OcrExtractLineRects, StatusesAndSmallOutputs) {
    Result empty = Extract({0xFFFE});
    EXPECT_EQ(empty.status, 0xE105);
    EXPECT_EQ(empty.out[0], 0);

    const auto records = Records({Row(10, 20, "abc")});
    Result six = Extract(records, 6);
    EXPECT_EQ(six.status, 0);
    EXPECT_EQ(six.out[0], 0);
    EXPECT_EQ(six.out[1], 0xAAAA);
    Result seven = Extract(records, 7);
    EXPECT_EQ(seven.text(), "a");

    // A list cut short: nothing past the given length is read.
    std::vector<std::uint16_t> cut(records.begin(), records.begin() + 9);
    Result partial = Extract(cut);
    EXPECT_EQ(partial.status, 0);
    EXPECT_EQ(partial.text(), "a");

    std::vector<std::uint16_t> out(10, 0xAAAA);
    EXPECT_EQ(ocr::OcrExtractLineRects(kWidth, kHeight, 32, nullptr, kEnglish, 1032, 0, records.data(),
                                       records.size(), out.data(), 10),
              -100);
    EXPECT_EQ(out[0], 0);
}

TEST(OcrExtractLineRects, ADuplicateLineInsideAnotherIsDropped) {
    const std::vector<Char> whole = Row(10, 20, "abcd");
    const std::vector<Char> repeat = {whole[1], whole[2]};
    Result r = Extract(Records({whole, repeat}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.text(), "abcd");
}

}  // namespace
