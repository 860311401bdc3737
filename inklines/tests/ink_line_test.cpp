#include "inklines/ink_line.h"

#include <gtest/gtest.h>

namespace inklines {
namespace {

constexpr InkCoordinates kAny{};

// Every form one of the readers took: whole and fractional numbers, negative ones, exponents, members
// beside "strokes", blanks and a carriage return around the object; strokes come back in order, empty ones
// in their place.
TEST(InkLine, KeepsEveryStrokeAndPointAsWritten) {
    struct Case {
        const char* line;
        InkStrokes strokes;
    } cases[] = {
        {R"({"strokes": [[[1, 2], [3, 4]], [[5, 6]]]})", {{{1, 2}, {3, 4}}, {{5, 6}}}},
        {R"({"strokes": [[[1, 2], [3.5, 4]], [], [[5, 6]]]})", {{{1, 2}, {3.5, 4}}, {}, {{5, 6}}}},
        {R"({"strokes": [[[-0.25, 1e2], [0.1, 7E-1]]]})", {{{-0.25, 100}, {0.1, 0.7}}}},
        {R"({"expected": "字", "strokes": [[[0, 0]]], "script": "hanzi"})", {{{0, 0}}}},
        {" \t{\"strokes\":[[[9,8]]]}\r", {{{9, 8}}}},
        {R"({"strokes": []})", {}},
        {R"({"strokes": [[]]})", {{}}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<InkStrokes> ink = readInkLine(c.line, kAny, &error);
        ASSERT_TRUE(ink) << c.line << ": " << error;
        EXPECT_EQ(*ink, c.strokes) << c.line;
    }
}

// Each fault is named, the first one in the line wins, and nothing comes back.
TEST(InkLine, NamesTheFirstFaultOfABadLine) {
    struct Case {
        const char* line;
        InkCoordinates coordinates;
        const char* error;
    } cases[] = {
        {"", kAny, "not valid JSON"},
        {"   ", kAny, "not valid JSON"},
        {R"({"strokes": [[[1, 2]]])", kAny, "not valid JSON"},
        {R"({"strokes": [[[1, 2]]]} {})", kAny, "not valid JSON"},
        {R"({"strokes": [[[1e999, 2]]]})", kAny, "not valid JSON"},
        {"[]", kAny, "no \"strokes\" array"},
        {"3", kAny, "no \"strokes\" array"},
        {R"({"strokes": 3})", kAny, "no \"strokes\" array"},
        {R"({"Strokes": []})", kAny, "no \"strokes\" array"},
        {R"({"strokes": [3]})", kAny, "a stroke is not an array of points"},
        {R"({"strokes": [[1, 2]]})", kAny, "a point is not a pair of numbers"},
        {R"({"strokes": [[[1]]]})", kAny, "a point is not a pair of numbers"},
        {R"({"strokes": [[[1, 2, 3]]]})", kAny, "a point is not a pair of numbers"},
        {R"({"strokes": [[["a", 2]]]})", kAny, "a point is not a pair of numbers"},
        {R"({"strokes": [[[true, 2]]]})", kAny, "a point is not a pair of numbers"},
        {R"({"strokes": [[[1, null]]]})", kAny, "a point is not a pair of numbers"},
        {R"({"strokes": [[[1.5, 2]]]})", kPageCoordinates, "a point is not a pair of integers"},
        {R"({"strokes": [[[2.0, 2]]]})", kPageCoordinates, "a point is not a pair of integers"},
        {R"({"strokes": [[[1e2, 2]]]})", kPageCoordinates, "a point is not a pair of integers"},
        {R"({"strokes": [[[-1, 2]]]})", kPageCoordinates, "a coordinate lies outside 0..32767"},
        {R"({"strokes": [[[1, 32768]]]})", kPageCoordinates, "a coordinate lies outside 0..32767"},
        {R"({"strokes": [[[18446744073709551615, 1]]]})", kPageCoordinates,
         "a coordinate lies outside 0..32767"},
        {R"({"strokes": [[[40000, 1]], [[1.5, 2]]]})", kPageCoordinates,
         "a coordinate lies outside 0..32767"},
        {R"({"strokes": [[[1.5, 2]], [[40000, 1]]]})", kPageCoordinates, "a point is not a pair of integers"},
        {R"({"strokes": [[[1, 2]], 7]})", kPageCoordinates, "a stroke is not an array of points"},
        {R"({"strokes": [[[0.5, 0.5]]]})", InkCoordinates{false, 0, 0.25},
         "a coordinate lies outside 0..0.25"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(readInkLine(c.line, c.coordinates, &error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
        EXPECT_FALSE(readInkLine(c.line, c.coordinates, nullptr)) << c.line;
    }
}

TEST(InkLine, PageCoordinatesTakeTheWholeRange) {
    std::string error;
    const auto ink = readInkLine(R"({"strokes": [[[0, 32767], [32767, 0]]]})", kPageCoordinates, &error);
    ASSERT_TRUE(ink) << error;
    EXPECT_EQ(*ink, (InkStrokes{{{0, 32767}, {32767, 0}}}));
}

TEST(InkLine, BlankLinesAreSpacesTabsAndCarriageReturns) {
    for (const char* blank : {"", " ", "\t \r"})
        EXPECT_TRUE(isBlankLine(blank)) << blank;
    for (const char* line : {"{}", " x", "\n"})
        EXPECT_FALSE(isBlankLine(line)) << line;
}

}  // namespace
}  // namespace inklines
