// 16-bit string helpers and file mapping.
#include <gtest/gtest.h>

#include <fstream>

#include "fixture_data.h"
#include "langres/file_mapping.h"
#include "langres/u16_string.h"

using namespace langres;
using langres_test::units;

TEST(U16String, ComparisonsTable) {
    struct Case {
        std::u16string a, b;
        int compare, noCase;
    } cases[] = {
        {u"ab", u"abc", -1, -'c'}, {u"abc", u"ab", 1, 'c'}, {u"Ab", u"aB", -1, 0},
        {u"", u"", 0, 0},          {u"b", u"a", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U16StrCompare(units(c.a), units(c.b)), c.compare) << std::string(c.a.begin(), c.a.end());
        EXPECT_EQ(U16StrCompareNoCase(units(c.a), units(c.b)), c.noCase)
            << std::string(c.a.begin(), c.a.end());
    }
}

TEST(U16String, BoundedComparisonsFoldOnlyLetterPairs) {
    EXPECT_EQ(U16StrCompareNNoCase(units(u"a"), units(u"["), 1), 1);  // 97 against 91, not 65
    EXPECT_EQ(U16StrCompareNNoCase(units(u"Apple"), units(u"aPPLE"), 5), 0);
    EXPECT_EQ(U16StrCompareN(units(u"ab"), units(u"abc"), 3), -1);
    EXPECT_EQ(U16StrCompareN(units(u"abc"), units(u"ab"), 3), 1);
    EXPECT_EQ(U16StrCompareN(units(u"abc"), units(u"abd"), 2), 0);
    EXPECT_EQ(U16StrCompareN(units(u"x"), units(u"y"), 0), 0);
    EXPECT_EQ(U16StrCompareN(units(u"x"), units(u"y"), 0x10000), 0);  // only the low 16 bits count
}

TEST(U16String, SearchesAndPrefixes) {
    std::u16string hay = u"abcab";
    EXPECT_EQ(U16StrFind(units(hay), units(u"cab")), units(hay) + 2);  // a match at the very end
    EXPECT_EQ(U16StrFind(units(u"ab"), units(u"abc")), nullptr);
    EXPECT_EQ(U16StrFind(units(hay), units(u"")), units(hay));
    EXPECT_EQ(U16StrStr(units(hay), units(u"b")), units(hay) + 1);
    EXPECT_EQ(U16StrStr(units(u""), units(u"b")), nullptr);
    EXPECT_EQ(U16StrFindAnyOf(units(hay), units(u"xc")), units(hay) + 2);
    EXPECT_EQ(U16StrFindAnyOf(units(u""), units(u"x")), nullptr);
    EXPECT_EQ(U16CommonPrefixLength(units(u"abcd"), units(u"abxd")), 2);
    EXPECT_EQ(U16CommonPrefixLength(units(u""), units(u"abxd")), 0);
}

TEST(U16String, CopiesAppendAndCase) {
    U16 buf[16] = {'x', 'y', 0};
    EXPECT_EQ(U16StrCopyN(buf, units(u"ab"), 0), buf);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(U16StrCopyN(buf, units(u"abc"), 0x10002), buf);  // 2 units
    EXPECT_EQ(langres_test::str(buf), u"ab");
    U16StrAppend(buf, units(u"Cd"));
    U16StrCat(buf, units(u"E"));
    EXPECT_EQ(langres_test::str(U16StrToLower(buf)), u"abcde");
    EXPECT_EQ(U16StrCopy(nullptr, units(u"a")), nullptr);
    EXPECT_EQ(U16ToUpper('q'), 'Q');
    EXPECT_EQ(U16ToLower(0xC0), 0xC0);
    char text[] = "AbC";
    EXPECT_STREQ(AsciiStrReverse(AsciiStrToLower(text)), "cba");
    EXPECT_STREQ(AsciiStrReverse(nullptr), "");
}

TEST(U16String, ScriptRanges) {
    EXPECT_TRUE(IsCjkIdeograph(0x9FA5));
    EXPECT_FALSE(IsCjkIdeograph(0x9FA6));
    EXPECT_TRUE(IsHiragana(0x309F));
    EXPECT_FALSE(IsHiragana(0x30A0));
}

TEST(FileMapping, FailuresLeaveTheSizeUntouched) {
    testsupport::TempDir dir;
    std::ofstream(dir / "empty").close();
    std::ofstream(dir / "full") << "four";
    for (std::string path : {(dir / "missing").string(), dir.path().string(), (dir / "empty").string()}) {
        std::uint32_t size = 77;
        void* handle = nullptr;
        EXPECT_EQ(MapFileReadOnly(path.c_str(), "T", &handle, &size), nullptr) << path;
        EXPECT_EQ(size, 77u);
    }
    std::uint32_t size = 0;
    void* handle = nullptr;
    const std::uint8_t* base = MapFileReadOnly((dir / "full").c_str(), "T", &handle, &size);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(base[3], 'r');
    UnmapFile(base, handle, size);
    UnmapFile(nullptr, handle, 10);
}
