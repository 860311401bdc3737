// Engine codes to Unicode: the positions each code table is read at, the second tables of the other
// Chinese script, the built-in single-byte code pages, and the generated tables against the C library's
// converters.
#include "ocrcharrec/code_tables.h"

#include <iconv.h>

#include "cjkpass_fixture.h"

namespace ocr {
namespace {

using testing::DataDirTest;
using testing::MapCount;
using testing::Natural;

// A table whose entry at position p holds p + 1 (and `second` + p in the second table).
std::vector<std::uint8_t> CountingTable(int entries, int second) {
    std::vector<std::uint8_t> bytes;
    for (int table = 0; table < (second != 0 ? 2 : 1); ++table)
        for (int p = 0; p < entries; ++p) {
            const int v = table == 0 ? p + 1 : second + p;
            bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    return bytes;
}

class CodeTables : public DataDirTest {
  protected:
    Ph30Dictionary d_;
    void TearDown() override {
        CodeTableUnload(&d_);
        DataDirTest::TearDown();
    }
};

TEST_F(CodeTables, EachTableIsReadAtItsPositions) {
    Write("tab_b5.dat", CountingTable(18526, 0x8000));
    Write("tab_gb.dat", CountingTable(8178, 0x9000));
    Write("tab_jp.dat", CountingTable(20034, 0));
    Write("tab_ks.dat", CountingTable(7332, 0));
    struct Case {
        int language;
        std::uint16_t script;
        unsigned code;
        std::uint16_t unicode;
    } cases[] = {
        {1, 0, 0xA440, 4239 + 1},    {1, 0, 0xA1A1, 3831 + 1},   {1, 0x20, 0xA440, 0x8000 + 4239},
        {1, 0x10, 0xA440, 4239 + 1}, {1, 0, 0x8940, 1},          {1, 0, 0xFEFE, 18526},
        {1, 0, 0xA47F, kNoUnicode},  {1, 0, 0xA4A0, kNoUnicode}, {1, 0, 0x8840, kNoUnicode},
        {1, 0, 0xA4FF, kNoUnicode},  {2, 0, 0xB0A1, 1410 + 1},   {2, 0x10, 0xB0A1, 0x9000 + 1410},
        {2, 0x20, 0xB0A1, 1410 + 1}, {2, 0, 0xA1A0, kNoUnicode}, {2, 0, 0xF8A1, kNoUnicode},
        {3, 0, 0x8140, 1},           {3, 0, 0x889F, 1418 + 1},   {3, 0, 0xEAFC, 20034},
        {3, 0, 0x81FD, kNoUnicode},  {3, 0, 0xEB40, kNoUnicode}, {4, 0, 0xB0A1, 1},
        {4, 0, 0xFDFE, 7332},        {4, 0, 0xA1A2, 0x3001},     {4, 0, 0xA1DB, 0x25CB},
        {4, 0, 0xA1A4, kNoUnicode},  {4, 0, 0xB0A0, kNoUnicode},
    };
    for (const Case& c : cases) {
        CodeTableUnload(&d_);
        d_.languageIndex = c.language;
        d_.outputScript = c.script;
        ASSERT_EQ(CodeTableLoad(&d_, c.language), 1);
        EXPECT_EQ(CodeToUnicode(d_, Natural(c.code), c.language), c.unicode)
            << c.language << ' ' << std::hex << c.code;
    }
}

TEST_F(CodeTables, AnEmptyPositionAShortTableAndNoTableGiveTheBox) {
    std::vector<std::uint8_t> bytes = CountingTable(8178, 0);
    bytes[2 * 1410] = bytes[2 * 1410 + 1] = 0;
    bytes.resize(2 * 2000);
    Write("tab_gb.dat", bytes);
    ASSERT_EQ(CodeTableLoad(&d_, 2), 1);
    EXPECT_EQ(GbToUnicode(d_, Natural(0xB0A1)), kNoUnicode);  // 0 in the table
    EXPECT_EQ(GbToUnicode(d_, Natural(0xB0A2)), 1412);
    EXPECT_EQ(GbToUnicode(d_, Natural(0xD0A1)), kNoUnicode);  // past the end of the file
    d_.outputScript = 0x10;
    EXPECT_EQ(GbToUnicode(d_, Natural(0xB0A2)), kNoUnicode);  // no second table
    CodeTableUnload(&d_);
    EXPECT_EQ(GbToUnicode(d_, Natural(0xB0A2)), kNoUnicode);
    EXPECT_EQ(CodeTableLoad(&d_, 1), 0);  // tab_b5.dat missing
    EXPECT_EQ(CodeTableLoad(&d_, 5), 0);
    EXPECT_EQ(CodeTableLoad(&d_, 0), 0);
    EXPECT_EQ(KscToUnicode(d_, Natural(0xA1A3)), 0x3002);  // punctuation needs no table
}

TEST_F(CodeTables, AMappedTableStaysUntilTheDictionaryChangesLanguage) {
    Write("tab_b5.dat", CountingTable(18526, 0x8000));
    Write("tab_gb.dat", CountingTable(8178, 0x9000));
    d_.languageIndex = 1;
    ASSERT_EQ(CodeTableLoad(&d_, 1), 1);
    ASSERT_EQ(CodeTableLoad(&d_, 1), 1);
    EXPECT_EQ(MapCount(), 1);
    // Asked for another language than the dictionary's, the table is replaced.
    ASSERT_EQ(CodeTableLoad(&d_, 2), 1);
    EXPECT_EQ(MapCount(), 2);
    EXPECT_EQ(testing::UnmapCount(), 1);
    EXPECT_EQ(GbToUnicode(d_, Natural(0xB0A1)), 1411);
}

TEST(SingleByteCodes, TheBuiltInCodePages) {
    const Ph30Dictionary none;
    struct Case {
        EngineCharCode code;
        int language;
        std::uint16_t unicode;
    } cases[] = {
        {'A', 1, 'A'},      {153, 1, 0x2122},   {169, 17, 169},     {0xC0, 17, 0x0410},
        {0xA8, 17, 0x0401}, {0xB9, 17, 0x2116}, {0xC1, 25, 0x0391}, {0xA3, 25, 0},
        {0xD0, 16, 0x011E}, {0xC0, 5, 0xC0},    {0x8A, 18, 0x0160}, {0x40A4, 1, kNoUnicode},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeToUnicode(none, c.code, c.language), c.unicode) << c.language << ' ' << c.code;
    EXPECT_EQ(UnicodeToCode(0x0410, 17), 0xC0);
    EXPECT_EQ(UnicodeToCode(0x2122, 25), 153);
    EXPECT_EQ(UnicodeToCode(0x0386, 25), 162);
    EXPECT_EQ(UnicodeToCode(0x4E00, 1), 0x4E00);
}

// One code-page character through iconv: its value when it is one character below U+10000, else 0.
std::uint16_t Iconv(iconv_t cd, unsigned natural) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(natural >> 8), static_cast<char>(natural & 0xFF)};
    char out[32];
    char* ip = in;
    char* op = out;
    std::size_t il = 2, ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return 0;
    if (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) return 0;
    if (op - out != 4) return 0;
    std::uint32_t v;
    std::memcpy(&v, out, 4);
    return v <= 0xFFFF ? static_cast<std::uint16_t>(v) : std::uint16_t{0xFFFF};
}

class GeneratedCodeTables : public ::testing::Test {
  protected:
    void SetUp() override { OcrSetDataDirectory((std::string(OCR_FIXTURE_DATA) + "/").c_str()); }
    void TearDown() override { CodeTableUnload(&d_); }
    Ph30Dictionary d_;
};

TEST_F(GeneratedCodeTables, EveryValidPositionAgreesWithTheConverters) {
    struct Table {
        int language;
        const char* codePage;
        int leadFirst, leadLast;
        bool (*trail)(int);
    } tables[] = {
        {1, "BIG5-HKSCS", 0x89, 0xFE,
         [](int t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); }},
        {2, "GBK", 0xA1, 0xF7, [](int t) { return t >= 0xA1 && t <= 0xFE; }},
        {3, "CP932", 0x81, 0xEA, [](int t) { return t >= 0x40 && t <= 0xFC; }},
        {4, "EUC-KR", 0xB0, 0xFD, [](int t) { return t >= 0xA1 && t <= 0xFE; }},
    };
    for (const Table& t : tables) {
        CodeTableUnload(&d_);
        d_.languageIndex = t.language;
        ASSERT_EQ(CodeTableLoad(&d_, t.language), 1) << t.codePage;
        iconv_t cd = iconv_open("UTF-32LE", t.codePage);
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << t.codePage;
        int positions = 0, mismatches = 0, beyond = 0;
        for (int lead = t.leadFirst; lead <= t.leadLast; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (!t.trail(trail)) continue;
                const unsigned natural = static_cast<unsigned>(lead << 8 | trail);
                std::uint16_t expected = Iconv(cd, natural);
                if (expected == 0xFFFF) ++beyond;
                if (expected == 0 || expected == 0xFFFF) expected = kNoUnicode;
                ++positions;
                if (CodeToUnicode(d_, Natural(natural), t.language) != expected && ++mismatches <= 5)
                    ADD_FAILURE() << t.codePage << ' ' << std::hex << natural << " gives "
                                  << CodeToUnicode(d_, Natural(natural), t.language) << ", iconv "
                                  << expected;
            }
        iconv_close(cd);
        EXPECT_EQ(mismatches, 0) << t.codePage << " of " << positions;
        if (t.language == 1) {
            EXPECT_GT(beyond, 0) << "characters beyond U+FFFF are met";
        }
    }
}

TEST_F(GeneratedCodeTables, TheTablesHoldTheSymbolsTheClassifiersName) {
    struct Case {
        int language;
        unsigned code;
        std::uint16_t unicode;
    } cases[] = {
        // The Big5 extension area of the traditional symbols.
        {1, 0xC6A1, 0x2460},
        {1, 0xC6AA, 0x2469},
        {1, 0xC6AB, 0x2474},
        {1, 0xC6B4, 0x247D},
        {1, 0xC6B5, 0x2170},
        {1, 0xC6BE, 0x2179},
        {1, 0xC6D1, 0x5F61},
        {1, 0xC6D2, 0x6534},
        {1, 0xC8E0, 0x2E9D},
        {1, 0xA440, 0x4E00},
        // The GB vertical forms.
        {2, 0xA6E0, 0xFE35},
        {2, 0xA6E1, 0xFE36},
        {2, 0xA6E9, 0xFE42},
        {2, 0xB0A1, 0x554A},
        // NEC row 13 of Shift-JIS.
        {3, 0x8740, 0x2460},
        {3, 0x878A, 0x3231},
        {3, 0x889F, 0x4E9C},
        {4, 0xB0A1, 0xAC00},
    };
    for (const Case& c : cases) {
        CodeTableUnload(&d_);
        d_.languageIndex = c.language;
        ASSERT_EQ(CodeTableLoad(&d_, c.language), 1);
        EXPECT_EQ(CodeToUnicode(d_, Natural(c.code), c.language), c.unicode) << std::hex << c.code;
    }
}

}  // namespace
}  // namespace ocr
