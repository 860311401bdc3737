// The second-generation builds (Central European, Greek, Cyrillic, Turkish): start and stop with their word
// lists, class tables and masks, the classifier's differences, the pipeline's own steps and whole lines.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_features.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_recognizer.h"
#include "alphaline/second_generation.h"
#include "alphaline/word_list_file.h"
#include "alphaline_builds/install.h"
#include "alphaline_ce/ce_build.h"
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline_greek/greek_build.h"
#include "alphaline_turkish/turkish_build.h"
#include "alphaline_we/we_build.h"
#include "langres/data_directory.h"
#include "langres/line_recognizer_builds.h"
#include "rendered_line.h"

namespace alphaline {
namespace {

// Reads a 16-bit value stored low byte first: bytes 0x2C, 0x01 give 300. The index is unchecked,
// so at + 1 must lie inside the vector.
unsigned u16(const std::vector<std::uint8_t>& r, std::size_t at) {
    return r[at] | r[at + 1] << 8;
}

// One build as the tests drive it.
struct Build {
    const char* name;
    // Usable without an acquire: the tables test takes this reference before it starts the build.
    // What acquire adds is the state and the mapped word list.
    const SecondBuildTables& (*tables)();
    // The sub-language counts only for the Central European build. The lambdas of the other three
    // drop the argument, so one loop can drive four builds with the same call.
    int (*acquire)(int subLanguage);
    int (*release)();
    int (*recognize)(std::uint8_t*, std::int16_t, std::int16_t, ocr::OcrImage);
    LineRecognizerState& (*state)();
    // Returns the live slot by reference, so a test can ask again after each acquire or release
    // and see the present mapping.
    const langres::MappedSlot& (*list)();
    // The file the slot must hold after acquire(3). For the Central European build it depends on
    // that sub-language, so a test that passes another number can't compare against it.
    const char* listName;
    // Expected sizes, kept apart from the tables they check: the class count, the number of
    // confusion groups and the member count of the biggest group.
    int classes;
    int groups;
    int largestGroup;
};

// The order is part of the contract: the case tables below name a build by its index here, 0
// central, 1 greek, 2 cyrillic, 3 turkish. Append new builds at the end, or those cases will run
// against the wrong tables. The list is built once, at the first call.
const std::vector<Build>& builds() {
    static const std::vector<Build> all = {
        {"central", &ce::BuildTables,
         [](int s) { return ce::AcquireLineRecognizer(static_cast<std::int16_t>(s)); },
         &ce::ReleaseLineRecognizer, &ce::RecognizeTextLine, &ce::State,
         []() -> const langres::MappedSlot& { return ce::WordList().slot; }, "dict_hu.dat", 176, 25, 4},
        {"greek", &greek::BuildTables, [](int) { return greek::AcquireLineRecognizer(); },
         &greek::ReleaseLineRecognizer, &greek::RecognizeTextLine, &greek::State,
         []() -> const langres::MappedSlot& { return greek::WordList(); }, "dict_gr.dat", 165, 28, 7},
        {"cyrillic", &cyrillic::BuildTables, [](int) { return cyrillic::AcquireLineRecognizer(); },
         &cyrillic::ReleaseLineRecognizer, &cyrillic::RecognizeTextLine, &cyrillic::State,
         []() -> const langres::MappedSlot& { return cyrillic::WordList(); }, "dict_ru.dat", 163, 35, 6},
        {"turkish", &turkish::BuildTables, [](int) { return turkish::AcquireLineRecognizer(); },
         &turkish::ReleaseLineRecognizer, &turkish::RecognizeTextLine, &turkish::State,
         []() -> const langres::MappedSlot& { return turkish::WordList(); }, "dict_tky.dat", 106, 15, 4},
    };
    return all;
}

// A data directory of sound word lists without words, each padded to its own size so that the mapped one
// can be told apart.
class WordListDirectory {
  public:
    WordListDirectory() {
        // The process id in the name keeps test processes that run at the same time from
        // overwriting or deleting each other's lists.
        dir_ = std::filesystem::temp_directory_path() / ("second_lists_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const char* names[] = {"dict_po.dat", "dict_hu.dat", "dict_slvn.dat", "dict_ro.dat",
                               "dict_cz.dat", "dict_sk.dat", "dict_cr.dat",   "dict_eeu.dat",
                               "dict_gr.dat", "dict_ru.dat", "dict_tky.dat"};
        // The padding grows by one byte a file, so dict_po.dat is the header plus 1 byte,
        // dict_hu.dat the header plus 2, and dict_tky.dat the header plus 11. As no two sizes are
        // equal, the size of a mapped slot tells which file was chosen.
        std::uint32_t padding = 1;
        for (const char* name : names) {
            std::string file(kWordListHeaderBytes + padding++, '\0');
            // The one byte that isn't zero. It carries the header's own length, which lies inside
            // the file, so the list is accepted; compare the header of 0x7F bytes that is refused
            // further down.
            file[4] = static_cast<char>(kWordListHeaderBytes);
            std::ofstream(dir_ / name, std::ios::binary) << file;
        }
        // Comes after the files are written and before a test acquires a build, since acquiring is
        // what looks for the list in this directory.
        langres::OcrSetDataDirectory(dir_.c_str());
    }
    ~WordListDirectory() {
        // The overload with an error code reports a failed removal instead of throwing, which
        // matters in a destructor, where an exception would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // Throws when the file doesn't exist, so a misspelt list name fails the test rather than
    // comparing against some default size.
    std::uint32_t sizeOf(const char* name) const {
        return static_cast<std::uint32_t>(std::filesystem::file_size(dir_ / name));
    }

  private:
    std::filesystem::path dir_;
};

TEST(SecondGenerationFrame, AcquireTwiceReleaseTwiceUnmapsAtTheLast) {
    WordListDirectory lists;
    for (const Build& b : builds()) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.acquire(3), 1);
        // A second acquire also returns 1 and just raises the use count. The releases must match
        // in number before the list is let go.
        EXPECT_EQ(b.acquire(3), 1);
        EXPECT_EQ(b.state().useCount, 2);
        EXPECT_EQ(b.list().size, lists.sizeOf(b.listName));
        b.release();
        // The first release takes the count from 2 to 1, so the list has to stay mapped for the
        // remaining user.
        EXPECT_TRUE(b.list().mapped());
        b.release();
        EXPECT_FALSE(b.list().mapped());
        EXPECT_EQ(b.state().useCount, 0);
        b.release();  // a stray release leaves the count at 0
        EXPECT_EQ(b.state().useCount, 0);
    }
}

TEST(SecondGenerationFrame, CentralEuropeanKeepsTheFirstLanguagesList) {
    WordListDirectory lists;
    // Hungarian (language 19) as the language loader starts the build: sub-language 3.
    InstallAlphabeticBuilds();
    // This local hides the function builds() for the rest of the test; here the name means the
    // registry through which the builds are started by number.
    const langres::LineRecognizerBuilds& builds = langres::lineRecognizerBuilds();
    builds.acquire(langres::kBuildC, 3);
    EXPECT_EQ(ce::WordList().slot.size, lists.sizeOf("dict_hu.dat"));
    // The slot remembers the sub-language that mapped it. After the second acquire below it must
    // still be 3, not 6, or the record would no longer describe the mapped file.
    EXPECT_EQ(ce::WordList().subLanguage, 3);
    const std::uint8_t* base = ce::WordList().slot.base;
    builds.acquire(langres::kBuildC, 6);  // Czech maps nothing new
    EXPECT_EQ(ce::WordList().slot.base, base);
    EXPECT_EQ(ce::WordList().subLanguage, 3);
    // Two acquires went through the registry, so two releases are needed before the slot is
    // unmapped.
    builds.release(langres::kBuildC);
    builds.release(langres::kBuildC);
    EXPECT_FALSE(ce::WordList().slot.mapped());
    // Takes the installed builds out of the registry again, so that they don't carry over into
    // later tests. The loop below calls the build directly and doesn't need them.
    langres::useLineRecognizerBuilds(nullptr);
    // Sub-language numbers without a list of their own fall back to dict_eeu.dat. The release
    // inside the loop is essential: while a list is mapped the first choice is kept, and the later
    // numbers would not be tried at all.
    for (std::int16_t sub : {1, 9, 0, 31}) {
        ce::AcquireLineRecognizer(sub);
        EXPECT_EQ(ce::WordList().slot.size, lists.sizeOf("dict_eeu.dat")) << sub;
        ce::ReleaseLineRecognizer();
    }
}

TEST(SecondGenerationFrame, UnmappableListsLeaveTheBuildRunningWithoutOne) {
    WordListDirectory lists;
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "second_lists_none";
    std::filesystem::create_directories(empty);
    // Replaces the directory set by the fixture one line group above, so the builds look where no
    // list exists.
    langres::OcrSetDataDirectory(empty.c_str());
    for (const Build& b : builds()) {
        SCOPED_TRACE(b.name);
        // A missing list is not a failed start: acquire still returns 1, and the slot simply stays
        // unmapped. Code that uses the list therefore has to ask mapped() instead of relying on
        // the return value.
        EXPECT_EQ(b.acquire(2), 1);
        EXPECT_FALSE(b.list().mapped());
        EXPECT_EQ(b.state().classType[30], 5);  // the class tables are built all the same
        b.release();
    }
    // A list whose header points outside the file is not taken.
    std::ofstream(empty / "dict_gr.dat", std::ios::binary) << std::string(kWordListHeaderBytes, '\x7F');
    // Each header byte is 0x7F, so whatever position is read from it is far larger than the file,
    // which is only the header long.
    EXPECT_EQ(greek::AcquireLineRecognizer(), 1);
    EXPECT_FALSE(greek::WordList().mapped());
    greek::ReleaseLineRecognizer();
    std::filesystem::remove_all(empty);
}

TEST(SecondGenerationTables, ClassesCodesTypesAndGroups) {
    for (const Build& b : builds()) {
        SCOPED_TRACE(b.name);
        const SecondBuildTables& t = b.tables();
        ASSERT_EQ(t.profile.classCount, b.classes);
        EXPECT_EQ(t.profile.confusionGroupCount, b.groups);
        int largest = 0;
        for (int g = 0; g < b.groups; ++g)
            largest = std::max<int>(largest, t.confusionSizes[g]);
        EXPECT_EQ(largest, b.largestGroup);
        // Going from class to code and back proves that codes are unique: if two classes shared a
        // code, codeToClass could return just one of them and the other would fail here.
        for (int k = 0; k < b.classes; ++k)
            EXPECT_EQ(t.codeToClass[t.classToCode[k]], k) << "each code once, inverse of the class";
        EXPECT_EQ(t.classToCode[62], 96u);
        EXPECT_EQ(t.classToCode[93], 124u);
        // The class types live in the state and are filled by acquire, so they are read between
        // acquire and release, unlike the constant tables above.
        b.acquire(2);
        const LineRecognizerState& s = b.state();
        // Samples from the runs of class numbers shared by the builds: letters below 52, with type
        // 3 from class 0 and type 5, upper case, from class 26; then type 8 at 52 and type 16 at
        // 93, the last class before a build's own letters.
        EXPECT_EQ(s.classType[0], 3);
        EXPECT_EQ(s.classType[26], 5);
        EXPECT_EQ(s.classType[52], 8);
        EXPECT_EQ(s.classType[93], 16);
        b.release();
    }
    ce::AcquireLineRecognizer(2);
    EXPECT_EQ(ce::State().classType[145], 5);  // sharp s is typed upper case
    EXPECT_EQ(ce::State().classType[146], 3);
    // ť has one alternative (Ť), in group order; ő has three.
    const SecondBuildTables& t = ce::BuildTables();
    // The group holds codes 0xD5, 0xD6, 0xF5 and 0xF6. The alternates of 0xF5 are the other three
    // in group order with the class itself left out, which is how a group of 4, the largest in
    // this build, gives a count of 3.
    const std::uint16_t o = t.codeToClass[0xF5];
    ASSERT_EQ(ce::State().alternateCounts[o], 3);
    EXPECT_EQ(ce::State().alternates[o][0], t.codeToClass[0xD5]);
    EXPECT_EQ(ce::State().alternates[o][1], t.codeToClass[0xD6]);
    EXPECT_EQ(ce::State().alternates[o][2], t.codeToClass[0xF6]);
    ce::ReleaseLineRecognizer();
}

// Converts one byte of a code page to its Unicode value. It returns 0 when the converter can't be
// opened, when the byte is undefined in the page and when the output isn't exactly four bytes, so
// callers can treat 0 as "not a character".
std::uint32_t unicodeOf(const char* page, std::uint8_t code) {
    iconv_t cd = iconv_open("UTF-32LE", page);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[1] = {static_cast<char>(code)};
    unsigned char out[4] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    // iconv moves the pointers and lowers these counts as it works. An ol of 0 afterwards means
    // that one whole UTF-32 unit was written.
    std::size_t il = 1, ol = 4;
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || ol != 0) return 0;
    // Puts the value together low byte first whatever the host's byte order: 0x60, 0x01, 0, 0
    // gives 0x0160. The top byte is made unsigned before the shift so that it can't run into the
    // sign bit of an int.
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

TEST(SecondGenerationTables, EveryClassCodeIsALetterOfItsCodePage) {
    struct Case {
        int build;
        int classNumber;
        std::uint32_t unicode;
    };
    // The first and last own class of each build, and letters the passes name.
    const Case cases[] = {
        {0, 94, 0x0160},  {0, 108, 0x0142}, {0, 145, 0x00DF}, {0, 175, 0x0163}, {1, 94, 0x0386},
        {1, 110, 0x0399}, {1, 163, 0x00AB}, {1, 164, 0x00BB}, {2, 94, 0x0401},  {2, 95, 0x0451},
        {2, 162, 0x2116}, {3, 94, 0x00C7},  {3, 98, 0x0130},  {3, 104, 0x0131}, {3, 105, 0x015F},
    };
    // The chain under test is class to code to Unicode through the page named in the build's spec,
    // so a wrong code and a wrong page name both show up here.
    for (const Case& c : cases) {
        const SecondBuildTables& t = builds()[c.build].tables();
        EXPECT_EQ(unicodeOf(t.spec->codePage, static_cast<std::uint8_t>(t.classToCode[c.classNumber])),
                  c.unicode)
            << builds()[c.build].name << " class " << c.classNumber;
    }
    for (const Build& b : builds()) {
        const SecondBuildTables& t = b.tables();
        for (int k = 0; k < b.classes; ++k)
            EXPECT_NE(unicodeOf(t.spec->codePage, static_cast<std::uint8_t>(t.classToCode[k])), 0u)
                << b.name << " class " << k;
    }
}

TEST(SecondGenerationTables, ZoneFlagsOfOwnLetters) {
    struct Case {
        int build;
        std::uint8_t code;
        std::uint16_t flags;
    };
    // Each flag word is compared whole, so a surplus bit fails as well as a missing one. The cases
    // give codes rather than class numbers and go through codeToClass, so they stay valid if
    // classes are renumbered.
    const Case cases[] = {
        {0, 0xB3, 0x44}, {0, 0x9D, 0x6},   {0, 0xAA, 0xD}, {0, 'f', 0x4C},  {0, '-', 0x232},
        {1, 0xE9, 0x43}, {1, 0xAB, 0x232}, {2, 0xF4, 0xD}, {3, 0xFD, 0x42}, {3, 'J', 0xC},
    };
    for (const Case& c : cases) {
        const SecondBuildTables& t = builds()[c.build].tables();
        EXPECT_EQ(t.zoneFlags[t.codeToClass[c.code]], c.flags)
            << builds()[c.build].name << " " << int(c.code);
    }
}

TEST(SecondGenerationMasks, LanguageBitsSelectTheLettersOfTheLine) {
    const SecondBuildTables& t = ce::BuildTables();
    std::uint16_t table[kMaxClasses];
    // Captures the mask table by reference and so answers for whatever BuildClassMaskTable wrote
    // last. A class is admitted when its mask shares at least one bit with M.
    auto admitted = [&](std::uint16_t M, std::uint8_t code) { return (table[t.codeToClass[code]] & M) != 0; };
    BuildClassMaskTable(t, table, 3);
    std::uint16_t M = CallerMask(t, 7, 3);
    // The sub-language adds the bit 2 << 3 = 0x10 to the caller's 7, giving 0x17. The table must
    // have been built with the same sub-language, or the bit would not meet the right letters.
    EXPECT_EQ(M, 0x17);
    for (std::uint8_t hungarian : {0xC1, 0xD5, 0xF5, 0xFB, 0xFC})
        EXPECT_TRUE(admitted(M, hungarian)) << int(hungarian);
    EXPECT_FALSE(admitted(M, 0xB3));  // Polish ł
    EXPECT_TRUE(admitted(M, 'a'));
    M = CallerMask(t, 6, 3);  // no letters bit: no language bit and no letter at all
    EXPECT_EQ(M, 6);
    // Classes 52 up to the first own class are left out of the check, because they are digits and
    // marks, which mask 6 may still admit.
    for (int k = 0; k < t.profile.classCount; ++k)
        if (k < 52 || k >= kFirstOwnClass) {
            EXPECT_EQ(table[k] & M, 0) << k;
        }
    // Sub-language 9 picks no single language: the mask admits each of the build's own letters, in
    // keeping with the general list that the same number maps.
    BuildClassMaskTable(t, table, 9);
    M = CallerMask(t, 7, 9);
    for (int k = kFirstOwnClass; k < t.profile.classCount; ++k)
        EXPECT_TRUE(table[k] & M) << k;
    // Sub-language 12 gives the own letters a mask of 0, so no caller mask could admit them.
    BuildClassMaskTable(t, table, 12);
    for (int k = kFirstOwnClass; k < t.profile.classCount; ++k)
        EXPECT_EQ(table[k], 0) << k;
    // 2 << 15 is 0x10000, which is lost in a 16-bit mask, so the caller's 7 comes back unchanged
    // instead of gaining a stray bit.
    EXPECT_EQ(CallerMask(t, 7, 15), 7);                    // 2 << 15 lies beyond the 16 bits kept
    EXPECT_EQ(CallerMask(greek::BuildTables(), 7, 8), 7);  // beyond the other builds' range
}

TEST(SecondGenerationMasks, OtherBuildsOwnLetters) {
    struct Case {
        int build;
        std::int16_t sub;
        std::uint8_t code;
        std::uint16_t mask;
    };
    // Sub-language 2 opens the own letters of these three builds. Greek and Turkish letters then
    // share bit 0x1 with plain 'a', while Cyrillic ones get 0x8, a bit apart from the Latin
    // letters. With another number (1 for Greek and Cyrillic, 3 for Turkish) the mask is 0. The
    // Greek 0xAB goes with the marks at 0x4, and digits sit at 0x2.
    const Case cases[] = {
        {1, 2, 0xE1, 0x1}, {1, 2, 0xAB, 0x4}, {1, 1, 0xE1, 0}, {2, 2, 0xE0, 0x8}, {2, 2, 0xB9, 0x8},
        {2, 1, 0xE0, 0},   {3, 2, 0xFD, 0x1}, {3, 3, 0xFD, 0}, {3, 2, 'a', 0x1},  {2, 2, '7', 0x2},
    };
    for (const Case& c : cases) {
        const SecondBuildTables& t = builds()[c.build].tables();
        std::uint16_t table[kMaxClasses];
        BuildClassMaskTable(t, table, c.sub);
        EXPECT_EQ(table[t.codeToClass[c.code]], c.mask) << builds()[c.build].name << " " << int(c.code);
    }
}

TEST(SecondGenerationClassifier, TallNarrowGlyphsAndTheJ) {
    const SecondBuildTables& t = ce::BuildTables();
    std::uint16_t table[kMaxClasses];
    BuildClassMaskTable(t, table, 2);
    // There is no bitmap: selecting candidates in these cases rests on the size flag and the
    // masks, so a null pointer is enough. The rescoring tests below need real pixels.
    GlyphDescriptor d{4, 30, kTallNarrowGlyph, nullptr};
    std::uint16_t list[kMaxClasses + 1];
    // Turns the first n entries of list into their codes. The call that fills list is the
    // argument, so it has finished before this body reads the entries.
    auto codes = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>(t.classToCode[list[i]]);
        return s;
    };
    EXPECT_EQ(codes(SelectCandidateClasses(t.profile, d, list, table, 1)), "fijlrtIJ");
    // With the language bit (the pipeline's usual mask) no J, and ł is narrow.
    EXPECT_EQ(codes(SelectCandidateClasses(t.profile, d, list, table, CallerMask(t, 1, 2))), "fijlrtI\xB3");
    d.sizeFlags = kSmallGlyph;
    // Mask 2 admits digits and no marks, and none of them is a candidate for a small glyph, so the
    // selection is empty. Callers have to cope with a count of 0.
    EXPECT_EQ(SelectCandidateClasses(t.profile, d, list, table, 2), 0);  // digits only: no small mark
    EXPECT_EQ(codes(SelectCandidateClasses(t.profile, d, list, table, 4)), "`^*-'\",.");
    const SecondBuildTables& g = greek::BuildTables();
    BuildClassMaskTable(g, table, 2);
    d.sizeFlags = kLowWideGlyph;
    const int n = SelectCandidateClasses(g.profile, d, list, table, 7);
    // The two Greek angle quotes close the list at indexes 10 and 11, behind ten shared marks; the
    // count is asserted first so that those entries are known to be filled.
    ASSERT_EQ(n, 12);
    EXPECT_EQ(g.classToCode[list[10]], 0xABu);
    EXPECT_EQ(g.classToCode[list[11]], 0xBBu);
}

// A grid whose right half holds more ink below than above, by less than a fifth: the quarter test of the
// G rule is met.
std::vector<std::uint8_t> quarterGrid() {
    // Above, 32 rows of 20 cells make 640; below, 32 rows of 22 make 704. The surplus of 64 is a
    // tenth of 640, so there is more ink below but by less than the fifth, which is 128. Here row
    // 0 is the top, and ink is 1.
    std::vector<std::uint8_t> grid(kGridSize * kGridSize, 0);
    for (int r = 0; r < 64; ++r)
        for (int c = 32; c < 64; ++c)
            grid[r * kGridSize + c] = (r < 32 ? c < 52 : c < 54) ? 1 : 0;
    return grid;
}

TEST(SecondGenerationClassifier, GTakesCAtTheOldBestDistanceMinusOne) {
    const SecondBuildTables& t = ce::BuildTables();
    auto cls = [&](char c) { return t.codeToClass[static_cast<std::uint8_t>(c)]; };
    const std::vector<std::uint8_t> grid = quarterGrid();
    // In glyph bitmaps ink is 0 and paper is 0xFF, the reverse of the grid, where ink is 1. This
    // bitmap is therefore blank, and the grid alone decides.
    std::vector<std::uint8_t> bitmap(20 * 20, 0xFF);
    GlyphDescriptor d{20, 20, 0, bitmap.data()};
    struct Case {
        const char* order;
        std::uint16_t best;
        const char* expected;
        std::uint16_t expectedBest;
    };
    // In the first case the distances are 300, 310 and 320. C moves to the front with 300 - 1 =
    // 299, and G and c slide down one place. A best distance of 0 can't be lowered, as an unsigned
    // 16-bit value would wrap to 65535 and turn the best candidate into the worst.
    const Case cases[] = {
        {"GcC", 300, "CGc", 299},  // c second, C third: C at the old best distance - 1
        {"GcC", 0, "CGc", 0},      // a best distance of 0 stays 0
        {"Gc", 300, "Gc", 300},    // C absent
        {"GxC", 300, "GxC", 300},  // C third with no c before it
    };
    for (const Case& c : cases) {
        CandidateBlock b;
        b.count = static_cast<std::uint16_t>(std::strlen(c.order));
        for (int i = 0; i < b.count; ++i) {
            b.classes[i] = cls(c.order[i]);
            b.distances[i] = static_cast<std::uint16_t>(c.best ? c.best + 10 * i : 0);
        }
        RescoreSecondCandidates(grid.data(), d, &b);
        std::string order;
        for (int i = 0; i < b.count; ++i)
            order += static_cast<char>(t.classToCode[b.classes[i]]);
        EXPECT_EQ(order, c.expected) << c.order << " " << c.best;
        EXPECT_EQ(b.distances[0], c.expectedBest) << c.order << " " << c.best;
    }
}

TEST(SecondGenerationClassifier, RTakesATopRowOfExactlyFourFifths) {
    const SecondBuildTables& t = ce::BuildTables();
    // An A-like outline whose row spans rise and fall twice, with a top row of 8 ink pixels in 10.
    const int w = 10, h = 12;
    std::vector<std::uint8_t> bitmap(w * h, 0xFF);
    // Row 0 is the bottom of the glyph. Going up, the width falls from 10 to 6, rises to 10, falls
    // to 6 again and ends at 8 in the top row. 8 of 10 is exactly four fifths, so the case tells
    // "at least" from "more than".
    const int spans[h] = {10, 8, 6, 8, 10, 8, 6, 6, 6, 6, 6, 8};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < spans[y]; ++x)
            bitmap[y * w + x] = 0;
    std::vector<std::uint8_t> grid(kGridSize * kGridSize, 0);
    GlyphDescriptor d{w, h, 0, bitmap.data()};
    CandidateBlock b;
    b.count = 2;
    b.classes[0] = t.codeToClass['A'];
    b.classes[1] = t.codeToClass['R'];
    b.distances[0] = 1000;
    b.distances[1] = 1200;
    // R starts 200 behind A and still has to come out first, so the change of order is owed to the
    // outline rule and not to the distances.
    RescoreSecondCandidates(grid.data(), d, &b);
    EXPECT_EQ(b.classes[0], t.codeToClass['R']);
    // The English form wants more than four fifths.
    b.classes[0] = t.codeToClass['A'];
    b.classes[1] = t.codeToClass['R'];
    // The first call reordered the block, so the classes are put back before the English form gets
    // the same bitmap. The two results differ at the exact limit alone.
    RescoreCandidates(grid.data(), d, &b, 0);
    EXPECT_EQ(b.classes[0], t.codeToClass['A']);
}

TEST(SecondGenerationClassifier, GreekPiAndDieresisRules) {
    const SecondBuildTables& t = greek::BuildTables();
    // Builds a candidate block from a string of codes, best first, with distances 1000, 1010, 1020
    // and so on. The tests then read back the order of the codes.
    auto block = [&](const char* codes) {
        CandidateBlock b;
        b.count = static_cast<std::uint16_t>(std::strlen(codes));
        for (int i = 0; i < b.count; ++i) {
            b.classes[i] = t.codeToClass[static_cast<std::uint8_t>(codes[i])];
            b.distances[i] = static_cast<std::uint16_t>(1000 + 10 * i);
        }
        return b;
    };
    auto codes = [&](const CandidateBlock& b) {
        std::string s;
        for (int i = 0; i < b.count; ++i)
            s += static_cast<char>(t.classToCode[b.classes[i]]);
        return s;
    };
    // The strings are split after an escape because a and b are hex digits: "\xD0ab" would be read
    // as one oversized escape. With 0xD0 on top, a 0xF0 further down moves up to second place and
    // the rest shift; if it is second already, or 0xD0 isn't on top, nothing changes.
    const struct {
        const char* before;
        const char* after;
    } pi[] = {{"\xD0"
               "ab\xF0",
               "\xD0\xF0"
               "ab"},
              {"\xD0\xF0"
               "a",
               "\xD0\xF0"
               "a"},
              {"ab\xF0", "ab\xF0"}};
    for (const auto& c : pi) {
        CandidateBlock b = block(c.before);
        PromotePiToSecond(t.profile, &b);
        EXPECT_EQ(codes(b), c.after);
    }
    // Dieresis glyphs 6 wide, 12 high: the body in rows 0-8, the marks above.
    const int w = 6, h = 12;
    std::vector<std::uint8_t> grid(kGridSize * kGridSize, 0);
    // Rows below emptyFrom are filled solid, and each mark is a single ink pixel at (x, y). Row 0
    // is the bottom, so marks at y = 11 sit in the top row.
    auto glyph = [&](std::initializer_list<std::pair<int, int>> marks, int emptyFrom) {
        std::vector<std::uint8_t> bitmap(w * h, 0xFF);
        for (int y = 0; y < emptyFrom; ++y)
            for (int x = 0; x < w; ++x)
                bitmap[y * w + x] = 0;
        for (auto [x, y] : marks)
            bitmap[y * w + x] = 0;
        return bitmap;
    };
    // The body fills rows 0 to 10 and leaves just the top row blank, so there are no separate
    // marks, and 0xFD overtakes 0xFB.
    std::vector<std::uint8_t> topBlank = glyph({}, h - 1);
    CandidateBlock b = block("\xFB\xFD");
    RescoreGreekCandidates(t.profile, grid.data(), GlyphDescriptor{w, h, 0, topBlank.data()}, &b);
    EXPECT_EQ(codes(b), "\xFD\xFB");
    // Columns 0, 2 and 4 of the top row hold ink with a blank column between them, so they count
    // as three marks and 0xC0 goes first. With the middle one gone, as in the next case, two marks
    // remain and the order stays.
    std::vector<std::uint8_t> threeMarks = glyph({{0, 11}, {2, 11}, {4, 11}}, 9);
    b = block("\xFA\xC0");
    RescoreGreekCandidates(t.profile, grid.data(), GlyphDescriptor{w, h, 0, threeMarks.data()}, &b);
    EXPECT_EQ(codes(b), "\xC0\xFA");
    std::vector<std::uint8_t> twoMarks = glyph({{0, 11}, {4, 11}}, 9);
    b = block("\xFA\xC0");
    RescoreGreekCandidates(t.profile, grid.data(), GlyphDescriptor{w, h, 0, twoMarks.data()}, &b);
    EXPECT_EQ(codes(b), "\xFA\xC0");
}

// A hand-made line of components under one group node.
class ScriptedLine {
  public:
    // The group hangs under a line node, so the line must be added first. Records handed out by
    // add() belong to the pool and must not be used once this object is destroyed.
    ScriptedLine() {
        InitComponentPool(&pool_, 100, 50);
        ComponentRecord* line = AddLine(&pool_, nullptr, nullptr, Box{});
        group_ = AddGroup(&pool_, line, nullptr, nullptr, Box{});
    }
    ~ScriptedLine() { FreeComponentPool(&pool_); }
    // Mind the order of the arguments: left, right, bottom, top, whereas Box takes left, top,
    // right, bottom. y grows upwards, so top is the larger number. The record gets one candidate;
    // a test that wants more fills them in afterwards.
    ComponentRecord* add(int left, int right, int bottom, int top, std::uint16_t k, std::uint16_t distance,
                         bool space = false) {
        // Walks to the last sibling so that the new record goes to the end. Callers must therefore
        // add from left to right.
        ComponentRecord* last = group_->firstChild;
        while (last && last->next)
            last = last->next;
        Box box{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
        ComponentRecord* c = AddComponent(&pool_, group_, last, nullptr, box);
        if (!c) return nullptr;
        c->candidateCount = 1;
        c->candidates[0] = k;
        c->distances[0] = distance;
        c->space = space ? 1 : 0;
        return c;
    }
    // Goes by the space flag, not by the class, for spaces. It needs class numbers in the
    // candidates, so it can't be used after MapSecondClassesToCodes has replaced them with codes.
    std::string text(const SecondBuildTables& t) const {
        std::string s;
        for (ComponentRecord* c = group_->firstChild; c; c = c->next)
            s += c->space ? ' ' : static_cast<char>(t.classToCode[c->candidates[0]]);
        return s;
    }
    ComponentPool* pool() { return &pool_; }
    ComponentRecord* group() { return group_; }

  private:
    ComponentPool pool_;
    ComponentRecord* group_ = nullptr;
};

TEST(SecondGenerationResult, EntriesFromTheLineGroup) {
    ScriptedLine line;
    const SecondBuildTables& t = ce::BuildTables();
    line.add(3, 9, 60, 80, t.codeToClass['a'], 4095);
    // The space carries 32 already, its final code, and has to pass through the mapping step
    // unchanged.
    line.add(10, 12, 60, 80, 32, 1, true);
    line.add(13, 20, 60, 80, t.codeToClass['b'], 4096);
    foundation::tagBITMAPINFOHEADER header{};
    header.biWidth = 200;
    header.biHeight = 100;
    std::uint8_t bits[4] = {};
    ocr::OcrImage image{&header, nullptr, bits};
    // Two bytes of entry count, then room for 512 entries of 10 bytes: code, distance byte, and
    // left, right, top and bottom as 16-bit values.
    std::vector<std::uint8_t> result(2 + 10 * 512, 0);
    // Has to run before WriteLineResult, which copies the first candidate as the code byte;
    // otherwise class numbers would end up in the result.
    MapSecondClassesToCodes(t.profile, line.pool());
    WriteLineResult(line.pool(), image, result.data());
    ASSERT_EQ(u16(result, 0), 3u);
    EXPECT_EQ(result[2], 'a');
    EXPECT_EQ(result[3], 127);  // 4095 >> 5
    EXPECT_EQ(u16(result, 4), 3u);
    EXPECT_EQ(u16(result, 6), 9u);
    // Components count rows from the bottom and the result counts from the top, so a row y becomes
    // height - 1 - y, and the top comes out smaller than the bottom.
    EXPECT_EQ(u16(result, 8), 19u);   // 100 - 1 - 80
    EXPECT_EQ(u16(result, 10), 39u);  // 100 - 1 - 60
    EXPECT_EQ(result[12], 32);
    EXPECT_EQ(result[13], 0);
    // The byte is the distance shifted right by 5, up to 127 for 4095. From 4096 it jumps to 255,
    // not 128, so the values in between don't occur.
    EXPECT_EQ(result[23], 255);  // 4096 and above
}

TEST(SecondGenerationResult, AtMost512Entries) {
    ScriptedLine line;
    // The records hold the code 'a' directly, as this test skips the mapping step. There are 600
    // of them, 88 more than the result can take.
    for (int i = 0; i < 600; ++i)
        ASSERT_NE(line.add(2 * i, 2 * i, 0, 1, 'a', 100), nullptr);
    foundation::tagBITMAPINFOHEADER header{};
    header.biWidth = 1200;
    header.biHeight = 2;
    std::uint8_t bits[4] = {};
    ocr::OcrImage image{&header, nullptr, bits};
    // The ten extra bytes are one entry's worth of filler, so writing a 513th entry would
    // overwrite the 0xEE checked below.
    std::vector<std::uint8_t> result(2 + 10 * 512 + 10, 0xEE);
    WriteLineResult(line.pool(), image, result.data());
    EXPECT_EQ(u16(result, 0), 512u);
    EXPECT_EQ(result[2 + 10 * 512], 0xEE);  // nothing written past the 512th entry
}

TEST(SecondGenerationResult, LinesOutsideTheBoxRangeAreRefusedUntouched) {
    for (const Build& b : builds()) {
        b.acquire(2);
        // The pixel buffer is really 8 by 8, and only the header is altered. The recognizer has to
        // refuse the sizes before it touches pixels, because a width of 32767 would lead it far
        // outside the buffer.
        LineImage image(8, 8);
        ocr::OcrImage i = image.image();
        for (std::int32_t w : {0, -3, 32767}) {
            i.header->biWidth = w;
            std::vector<std::uint8_t> result(16, 0xAB);
            EXPECT_EQ(b.recognize(result.data(), 7, 2, i), 0) << b.name << " width " << w;
            EXPECT_EQ(result[0], 0xAB);
        }
        // The width is made valid again so that in the second loop the height alone can cause the
        // refusal.
        i.header->biWidth = 8;
        for (std::int32_t h : {0, -8, 40000}) {
            i.header->biHeight = h;
            std::vector<std::uint8_t> result(16, 0xAB);
            EXPECT_EQ(b.recognize(result.data(), 7, 2, i), 0) << b.name << " height " << h;
            EXPECT_EQ(result[0], 0xAB);
        }
        b.release();
    }
}

TEST(SecondGenerationPipeline, SpuriousSpacesInNumbersAndBeforePunctuation) {
    ce::AcquireLineRecognizer(2);
    const SecondBuildTables& t = ce::BuildTables();
    auto k = [&](char c) { return t.codeToClass[static_cast<std::uint8_t>(c)]; };
    struct Case {
        const char* line;  // characters; ' ' a space record 4 pixels wide
        const char* kept;
    };
    // "1 2" and "3 4" have the same boxes, so it is the digit 1 that makes the first space
    // spurious. A space beside a dash or before a stop goes, one between letters stays, and a
    // double space between letters stays whole.
    const Case cases[] = {
        {"1 2", "12"}, {"3 4", "3 4"}, {"a .", "a."},  {"a ,", "a,"},
        {"a -", "a-"}, {"- a", "-a"},  {"a b", "a b"}, {"a  b", "a  b"},
    };
    for (const Case& c : cases) {
        ScriptedLine line;
        int x = 0;
        // Characters stand 10 pixels apart. Box edges are inclusive, so a letter from x to x + 7
        // is 8 wide, and a space from x to x + 3 is 4 wide.
        for (const char* p = c.line; *p; ++p, x += 10)
            line.add(x, x + (*p == ' ' ? 3 : 7), 0, 19, *p == ' ' ? 32 : k(*p), 500, *p == ' ');
        LineRecognitionContext context;
        context.profile = &t.profile;
        context.state = &ce::State();
        DropSpuriousSpaces(&context, line.pool(), line.group(), 10, 20);
        EXPECT_EQ(line.text(t), c.kept) << c.line;
    }
    ce::ReleaseLineRecognizer();
}

// In the Western European build a space beside a dash that the punctuation rule drops stays when it is at
// least three quarters of the mean width of the line's spaces beside no dash and before no stop, one before a
// full stop or a comma that a glyph follows when it is at least that mean: a word space before an option
// (--help) or a file name (.link) is no gap inside a hyphenated word or before a sentence's stop. Numbers
// keep their rule. The Central European build keeps such spaces too, and drops the narrow ones.
TEST(SecondGenerationPipeline, WesternWordWideSpacesBesideADashStay) {
    struct Case {
        const char* line;  // characters; ' ' a space record 4 pixels wide, '^' one 1 pixel wide
        bool western;
        const char* kept;
    };
    // In "a b --c" the space between a and b is 4 wide and sets the mean, so a space beside a dash
    // must be at least 3 wide: the 4-pixel one stays, and the 1-pixel '^' goes. "a -" has no other
    // space to measure against, so its space is dropped. In "a b . c" the stop is followed by a
    // space and not by a glyph, so the space before it goes.
    const Case cases[] = {
        {"a b --c", true, "a b --c"}, {"a b --c", false, "a b --c"}, {"a b^-c", true, "a b-c"},
        {"a b^-c", false, "a b-c"},   {"a b ^-c", true, "a b -c"},   {"a- b c", true, "a- b c"},
        {"a b .c", true, "a b .c"},   {"a b^.", true, "a b."},       {"a b .", true, "a b."},
        {"a b . c", true, "a b. c"},  {"a b .c", false, "a b .c"},   {"a -", true, "a-"},
        {"1 2 a b", true, "12 a b"},
    };
    // Both builds are kept running through the loop because the cases switch between them.
    we::AcquireLineRecognizer(6);
    ce::AcquireLineRecognizer(2);
    for (const Case& c : cases) {
        const SecondBuildTables& t = c.western ? we::BuildTables() : ce::BuildTables();
        ScriptedLine line;
        int x = 0;
        for (const char* p = c.line; *p; ++p, x += 10) {
            const bool space = *p == ' ' || *p == '^';
            line.add(x,
                     x + (*p == ' '   ? 3
                          : *p == '^' ? 0
                                      : 7),
                     0, 19, space ? 32 : t.codeToClass[static_cast<std::uint8_t>(*p)], 500, space);
        }
        LineRecognitionContext context;
        // Profile and state have to come from the same build as the tables used for the classes,
        // since class numbers beyond the shared ones mean different letters in each build.
        context.profile = &t.profile;
        context.state = c.western ? &we::State() : &ce::State();
        DropSpuriousSpaces(&context, line.pool(), line.group(), 10, 20);
        EXPECT_EQ(line.text(t), c.kept) << c.line << (c.western ? " (Western European)" : "");
    }
    ce::ReleaseLineRecognizer();
    we::ReleaseLineRecognizer();
}

TEST(SecondGenerationPipeline, ItalicEstimateTakesOutOfRangeClassesAsTheLast) {
    const SecondBuildTables& t = turkish::BuildTables();
    ScriptedLine line;
    // Class 500 is far beyond the 106 classes of this build; used as an index it would read past
    // the class tables.
    ComponentRecord* c = line.add(0, 5, 0, 11, 500, 100);
    c->bitmap = static_cast<std::uint8_t*>(std::malloc(6 * 12));
    // A stroke leaning right: one ink pixel a row, moving right every other row.
    std::memset(c->bitmap, 0xFF, 6 * 12);
    // Row 0 is the bottom, and ink lies at x = y / 2, so it moves from column 0 at the bottom to
    // column 5 in row 11.
    for (int y = 0; y < 12; ++y)
        c->bitmap[y * 6 + y / 2] = 0;
    const int italic = IsItalicByGlyphs(t, line.group());
    // The estimate writes to the record: the class is replaced by 105, the last valid one, so
    // later steps see the corrected number too.
    EXPECT_EQ(c->candidates[0], t.profile.classCount - 1);
    EXPECT_EQ(italic, 1);
}

TEST(SecondGenerationGeometry, RaisedStepOnlyInTheCentralEuropeanBoxMeasure) {
    ZoneLines lines{40, 30, 10, 0};
    // The box is left 0, top 31, right 7, bottom 16. Its top is one row above the line value 30.
    // The results differ in a single bit: 0xC2 is 0x42 with 0x80 added, and that bit is the raised
    // step.
    const Box box{0, 31, 7, 16};  // a narrow x-height glyph whose top reaches the x-height row
    EXPECT_EQ(ZoneFlagsAgainstLines(ce::BuildTables().profile, box, lines, 20, 30, 0), 0xC2);
    for (const SecondBuildTables* t :
         {&greek::BuildTables(), &cyrillic::BuildTables(), &turkish::BuildTables()})
        EXPECT_EQ(ZoneFlagsAgainstLines(t->profile, box, lines, 20, 30, 0), 0x42);
}

TEST(SecondGenerationGeometry, MiddleMarkRequests) {
    struct Case {
        int build;
        std::uint8_t code;
        std::uint16_t request;
        int fits;
    };
    // The same mark may fit in one build and not in another: 0xAB fits request 0x220 in Greek but
    // not in Cyrillic. The flags 0x232 that the zone test expects for '-' and the Greek 0xAB
    // contain both 0x220 and 0x210.
    const Case cases[] = {
        {0, '-', 0x220, 1},  {0, '~', 0x220, 0}, {1, '-', 0x220, 1},  {1, 0xAB, 0x220, 1},
        {1, 0xBB, 0x210, 1}, {1, '~', 0x220, 0}, {2, 0xAB, 0x220, 0}, {3, '-', 0x210, 1},
    };
    for (const Case& c : cases) {
        const SecondBuildTables& t = builds()[c.build].tables();
        EXPECT_EQ(ClassFitsZoneFlags(t.profile, t.codeToClass[c.code], c.request), c.fits)
            << builds()[c.build].name << " " << int(c.code);
    }
}

TEST(SecondGenerationGeometry, EnforcingZoneFlags) {
    struct Case {
        int build;
        const char* codes;  // candidates best first
        std::uint16_t distances[3];
        std::uint16_t zone;
        std::uint8_t promoted;  // the class on top afterwards (code)
        std::uint8_t source;
    };
    // For the first pair, 1100 * 10 / 9 is about 1222, so C at 1200 is taken and C at 1300 is not.
    // For the iota, 1.6 * 1000 = 1600 lets 1550 through; the same distances behind an f don't, so
    // that wider limit belongs to the misread capital. A zone state of 1 goes with a top candidate
    // that was kept, and 128 with one that was replaced.
    const Case cases[] = {
        // A c whose first fit is G directly before C: C when within 10/9 of G's distance, else G.
        {0, "cGC", {1000, 1100, 1200}, 0x4, 'C', 128},
        {0, "cGC", {1000, 1100, 1300}, 0x4, 'G', 128},
        // A narrow x-height glyph read as capital iota with tonos: a fit within 1.6 times.
        {1, "\xBA\xE9", {1000, 1550, 0}, 0x42, 0xE9, 128},
        {1, "f\xE9", {1000, 1550, 0}, 0x42, 'f', 1},
        // No candidate fits.
        {0, "AB", {1000, 1100, 0}, 0x8, 'A', 1},
    };
    for (const Case& c : cases) {
        const Build& b = builds()[c.build];
        const SecondBuildTables& t = b.tables();
        b.acquire(2);
        ScriptedLine line;
        // Class 0 at distance 0 is a placeholder; the loop below overwrites it with the candidates
        // of the case.
        ComponentRecord* g = line.add(0, 9, 0, 19, 0, 0);
        g->candidateCount = static_cast<std::uint16_t>(std::strlen(c.codes));
        for (int i = 0; i < g->candidateCount; ++i) {
            g->candidates[i] = t.codeToClass[static_cast<std::uint8_t>(c.codes[i])];
            g->distances[i] = c.distances[i];
        }
        g->zoneFlags = c.zone;
        // Starts at 128, so the cases that expect 1 show that the check itself wrote the state.
        g->zoneState = 128;
        LineRecognitionContext context;
        context.profile = &t.profile;
        context.state = &b.state();
        CheckCandidateAgainstZones(&context, g);
        EXPECT_EQ(t.classToCode[g->candidates[0]], c.promoted) << b.name << " " << c.codes;
        EXPECT_EQ(g->zoneState, c.source) << b.name << " " << c.codes;
        b.release();
    }
}

// Joins of pieces before classification, over the label image of a drawn line.
struct LabelledLine {
    ComponentPool pool;
    std::vector<std::uint16_t> labels;
    ComponentRecord* group = nullptr;
    // The label image has one 16-bit label for each pixel and must be as large as the drawn image.
    // If extraction fails, group stays null, and the tests assert on that before they join
    // anything.
    explicit LabelledLine(LineImage& image, int width, int height) : labels(width * height, 0) {
        InitComponentPool(&pool, 100, 50);
        if (ExtractComponents(&pool, labels.data(), image.image())) group = LineGroup(&pool);
        if (group) {
            // 32767 is the largest 16-bit signed value, so no member's left or bottom edge can be
            // greater, and a minimum taken over the members replaces it.
            group->xMin = 32767;
            group->yMin = 32767;
            SortComponentsByX(&pool, group);
        }
    }
    ~LabelledLine() { FreeComponentPool(&pool); }
    // Gives 0 without a group, so asserting on the count also catches a failed extraction.
    int count() const {
        int n = 0;
        for (ComponentRecord* c = group ? group->firstChild : nullptr; c; c = c->next)
            ++n;
        return n;
    }
};

TEST(SecondGenerationPreparation, StackedPiecesByBuild) {
    // A large body with a small dot well below it, and two letters beside: the Central European build joins
    // the dot; the Cyrillic and Turkish builds do not, since the upper piece is six times the larger and the
    // bottoms lie more than H/3 apart.
    const int width = 80, height = 40;
    LineImage image(width, height);
    image.fill(2, 14, 13, 33);   // the body
    image.fill(6, 5, 8, 11);     // the small piece, two rows below, its bottom 9 rows under the body's
    // Filled boxes include both corners. The small piece has 3 * 7 = 21 pixels against 12 * 20 =
    // 240 for the body, well past the factor of six, and the 9 rows between the bottoms exceed H /
    // 3, about 6.7 for H = 20.
    image.fill(20, 14, 31, 33);  // neighbours that set W and H
    image.fill(38, 14, 49, 33);
    const struct {
        StackedJoin mode;
        int components;
    } cases[] = {{StackedJoin::kAlways, 3}, {StackedJoin::kSizeTest, 4}, {StackedJoin::kSizeTestAndBars, 4}};
    for (const auto& c : cases) {
        // Joining changes the component list, so each mode starts from a fresh extraction of the
        // same image.
        LabelledLine line(image, width, height);
        ASSERT_NE(line.group, nullptr);
        ASSERT_EQ(line.count(), 4);
        JoinComponentParts(line.group, &line.pool, false, line.labels.data(), width, 12, 20, 4, c.mode);
        EXPECT_EQ(line.count(), c.components) << static_cast<int>(c.mode);
        if (c.components == 3) {
            // The body begins furthest left, so after the sort it is the first child, and the
            // joined mark must be on it.
            EXPECT_EQ(line.group->firstChild->joined, 1);
        }
    }
}

TEST(SecondGenerationPreparation, GreekJoinsThreeFlatBars) {
    // A capital Xi: three bars far apart, each wide and flat, the middle one overlapping the others.
    const int width = 60, height = 40;
    LineImage image(width, height);
    // The bars are 3 rows high and 16, 12 and 16 wide, with 9 blank rows from one to the next. The
    // bar rule makes two joins, which leaves the letter and its neighbour: 2 components instead of
    // 4.
    image.fill(2, 32, 17, 34);
    image.fill(4, 20, 15, 22);
    image.fill(2, 8, 17, 10);
    image.fill(24, 8, 35, 34);  // a neighbour letter
    for (StackedJoin mode : {StackedJoin::kSizeTest, StackedJoin::kSizeTestAndBars}) {
        LabelledLine line(image, width, height);
        ASSERT_EQ(line.count(), 4);
        JoinComponentParts(line.group, &line.pool, false, line.labels.data(), width, 14, 27, 4, mode);
        EXPECT_EQ(line.count(), mode == StackedJoin::kSizeTestAndBars ? 2 : 4) << static_cast<int>(mode);
    }
}

TEST(SecondGenerationLines, PolishLineGivesEachGlyphsBox) {
    ocrrender::RenderedPage page;
    ASSERT_TRUE(render("Zażółć gęślą", &page));
    LineImage image = lineOf(page);
    ce::AcquireLineRecognizer(2);
    std::vector<std::uint8_t> result(2 + 10 * 512, 0);
    // The result is written to the caller's buffer, so it can still be read after the build is
    // released on the next line.
    ASSERT_EQ(ce::RecognizeTextLine(result.data(), 7, 2, image.image()), 1);
    ce::ReleaseLineRecognizer();
    std::vector<std::vector<unsigned>> boxes, glyphs;
    for (unsigned e = 0; e < u16(result, 0); ++e) {
        const std::size_t at = 2 + 10 * e;
        // Spaces have entries in the result too; they are left out here because the comparison is
        // with the drawn glyphs.
        if (result[at] != ' ')
            boxes.push_back(
                {u16(result, at + 2), u16(result, at + 6), u16(result, at + 4), u16(result, at + 8)});
    }
    for (const ocrrender::BoxRow& row : page.boxes)
        if (row.level == 6)
            glyphs.push_back({static_cast<unsigned>(row.left), static_cast<unsigned>(row.top),
                              static_cast<unsigned>(row.left + row.width - 1),
                              static_cast<unsigned>(row.top + row.height - 1)});
    EXPECT_EQ(boxes, glyphs);
}

// FreeSans, which no trainer draws, joins ff into one glyph: the Central European build, with the tree's
// Polish word list, reads the words that hold it as their letters, not as H, h (as the two-font tables read
// it at a word's end) or one f.
TEST(SecondGenerationLines, PolishFfLigatureReadsAsItsLetters) {
    // Must come before the acquire in the loop, which maps the list from the directory set at that
    // time.
    langres::OcrSetDataDirectory(ALPHALINE_TEST_DATA_DIR);
    // The texts are plain ASCII, so each code byte of the result equals the character and can be
    // compared without converting a code page.
    for (const std::string text : {"ten bluff", "efekt bluffu", "blefy i bluffy"}) {
        ocrrender::RenderedPage page;
        ASSERT_TRUE(render(text, &page, "FreeSans"));
        LineImage image = lineOf(page);
        ce::AcquireLineRecognizer(2);
        std::vector<std::uint8_t> result(2 + 10 * 512, 0);
        ASSERT_EQ(ce::RecognizeTextLine(result.data(), 7, 2, image.image()), 1) << text;
        ce::ReleaseLineRecognizer();
        std::string read;
        // Spaces are kept this time. The single drawn glyph has to yield two entries, f and f, for
        // the string to match in length.
        for (unsigned e = 0; e < u16(result, 0); ++e)
            read += static_cast<char>(result[2 + 10 * e]);
        EXPECT_EQ(read, text);
    }
}

}  // namespace
}  // namespace alphaline
