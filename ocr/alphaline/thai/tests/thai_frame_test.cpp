// The Thai build's frame: start and stop with its word list, the words of a line's records, and the
// 12-byte result entries of a line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/wide_line_result.h"
#include "alphaline_thai/thai_build.h"
#include "langres/data_directory.h"
#include "line_image.h"
#include "page_render.h"
#include "thai_record_line.h"

namespace alphaline::thai {
namespace {

// Checks the stages around the classifier: cutting a line's records into words, packing them into
// result entries, loading and releasing the word list, and reading whole line images. The first
// tests script records of one class each and hand them to ExtractNextWord or WriteWideLineResult.
// The later ones go through RecognizeTextLine with painted or rendered images and look only at the
// result buffer. That buffer is a 16-bit count followed by 12-byte entries, low byte first, which
// this helper reads.
std::uint16_t frameGet16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Records of one class each.
class ThaiRecords : public RecordLine {
  protected:
    // The class number is stored without a check, so a test can also script one that the model
    // does not have.
    ComponentRecord* add(int classNumber, std::uint16_t distance = 100, bool space = false,
                         Box box = Box{0, 9, 4, 0}) {
        ComponentRecord* r = append(box);
        r->candidateCount = 1;
        r->candidates[0] = static_cast<std::uint16_t>(classNumber);
        r->distances[0] = distance;
        r->space = space ? 1 : 0;
        return r;
    }
    // All the codes become one record of a single cluster class, so a line can have fewer records
    // than code units.
    ComponentRecord* addCodes(std::vector<std::uint16_t> codes, std::uint16_t distance = 100) {
        return add(ThaiCodesToClass(codes.data(), static_cast<std::uint16_t>(codes.size())), distance);
    }
};

using ThaiWordsTest = ThaiRecords;

// Relies on the zero that ExtractNextWord puts after the last unit.
std::u16string text(const std::uint16_t* word) {
    return std::u16string(reinterpret_cast<const char16_t*>(word));
}

TEST_F(ThaiWordsTest, ASlashJoinsTwoWordCharactersOnlyWithTheFlag) {
    ComponentRecord* a = addCodes({'a'});
    addCodes({'B'});
    addCodes({'/'});
    ComponentRecord* c = addCodes({'c'});
    addCodes({'d'});
    // Room for twenty units and the closing zero.
    std::uint16_t word[21];
    ComponentRecord *first = nullptr, *next = nullptr;
    // The return value counts the records taken into the word, the slash included. The text comes
    // back in lower case although B was scripted as a capital.
    EXPECT_EQ(ExtractNextWord(a, &first, &next, word, true), 5);
    EXPECT_EQ(text(word), u"ab/cd");
    EXPECT_EQ(first, a);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(ExtractNextWord(a, &first, &next, word, false), 2);
    EXPECT_EQ(text(word), u"ab");
    // The slash that ended the word is already passed over, so the next call can start straight at
    // c.
    EXPECT_EQ(next, c);
    EXPECT_EQ(ExtractNextWord(next, &first, &next, word, false), 2);
    EXPECT_EQ(text(word), u"cd");
    EXPECT_EQ(first, c);
}

TEST_F(ThaiWordsTest, ASlashBeforeASpaceEndsTheWord) {
    ComponentRecord* a = addCodes({'a'});
    addCodes({'b'});
    addCodes({'/'});
    ComponentRecord* space = add(32, 1, true);
    ComponentRecord* c = addCodes({'c'});
    addCodes({'d'});
    std::uint16_t word[21];
    ComponentRecord *first = nullptr, *next = nullptr;
    for (bool flag : {true, false}) {
        // The flag makes no difference here, because the slash has no word character after it. The
        // slash is passed over, but the space is left as the next record.
        EXPECT_EQ(ExtractNextWord(a, &first, &next, word, flag), 2);
        EXPECT_EQ(text(word), u"ab");
        EXPECT_EQ(next, space);
    }
    // Leading punctuation and spaces are skipped; a cluster gives its codes.
    EXPECT_EQ(ExtractNextWord(space, &first, &next, word, false), 2);
    EXPECT_EQ(first, c);
    // With no record to start from, the outputs are still set: no first record and an empty word.
    EXPECT_EQ(ExtractNextWord(nullptr, &first, &next, word, false), 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(word[0], 0);
}

TEST_F(ThaiWordsTest, CodesPastTwentyUnitsAreLeftOut) {
    ComponentRecord* start = nullptr;
    for (int i = 0; i < 6; ++i) {
        ComponentRecord* r = addCodes({0x0E01, 0x0E31, 0x0E48});  // three units each
        if (!start) start = r;
    }
    addCodes({0x0E01, 0x0E48});  // 18 + 2 = 20 units: fits
    addCodes({0x0E01});          // would be the 21st
    addCodes({0x0E40});
    std::uint16_t word[21];
    ComponentRecord *first = nullptr, *next = nullptr;
    // Nine records were scripted, but only the six of three units and the one of two are counted;
    // the records past the limit add neither text nor count.
    EXPECT_EQ(ExtractNextWord(start, &first, &next, word, false), 7);
    EXPECT_EQ(text(word).size(), 20u);
    EXPECT_EQ(word[18], 0x0E01);
    EXPECT_EQ(word[19], 0x0E48);
}

class ThaiResultTest : public ThaiRecords {
  protected:
    // The driver's 6,146 bytes, and one entry's room past them that nothing may touch.
    std::vector<std::uint8_t> result_ = std::vector<std::uint8_t>(6146 + 12, 0xEE);
    // The height of 40 matters to the entries, whose rows are turned over against it.
    LineImage image_{200, 40};
    int write() {
        auto codes = [](int k, std::uint16_t* n) { return ExpandThaiClass(k, n); };
        return WriteWideLineResult(&pool_, image_.image(), result_.data(), codes, 512);
    }
    // Entry i starts 12 * i bytes after the 2-byte count, so entry(512) would begin at byte 6146,
    // the first guard byte.
    const std::uint8_t* entry(int i) const { return result_.data() + 2 + 12 * i; }
};

TEST_F(ThaiResultTest, EntriesOfSpacesSinglesAndClusters) {
    add(ThaiCodeToClass(0x0E01), 4095, false, Box{3, 30, 12, 10});
    add(32, 700, true, Box{13, 30, 20, 10});
    addCodes({0x0E01, 0x0E31, 0x0E48}, 4096);
    ComponentRecord* unread = add(0);
    unread->candidateCount = 0;
    add(kClassCount);  // a class outside the model writes nothing
    // One entry for the consonant, one for the space and three for the cluster; the record without
    // candidates and the class out of range add none.
    ASSERT_EQ(write(), 5);
    EXPECT_EQ(frameGet16(result_.data()), 5);
    struct Expected {
        std::uint16_t code, confidence;
    };
    // Distance 4095 still gives a confidence of 127, while 4096 gives 65535, repeated for each
    // code of the cluster. The space gets 0 whatever its distance, here 700.
    const Expected expected[] = {{0x0E01, 127}, {32, 0}, {0x0E01, 65535}, {0x0E31, 65535}, {0x0E48, 65535}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frameGet16(entry(i)), expected[i].code) << i;
        EXPECT_EQ(frameGet16(entry(i) + 2), expected[i].confidence) << i;
    }
    // Rows count from the top: 40 - 1 - 30 and 40 - 1 - 10.
    EXPECT_EQ(frameGet16(entry(0) + 4), 3);
    // After code and confidence come left, right, top and bottom, while the scripted Box lists
    // left, top, right, bottom.
    EXPECT_EQ(frameGet16(entry(0) + 6), 12);
    EXPECT_EQ(frameGet16(entry(0) + 8), 9);
    EXPECT_EQ(frameGet16(entry(0) + 10), 29);
}

TEST_F(ThaiResultTest, TheLastClusterIsCutAtFiveHundredTwelveEntries) {
    for (int i = 0; i < 511; ++i)
        add(ThaiCodeToClass('x'));
    // The 511 single letters leave one free entry, so only the first of this cluster's three codes
    // is written, and the record after it has no room at all.
    addCodes({0x0E01, 0x0E31, 0x0E48});
    addCodes({0x0E01});
    ASSERT_EQ(write(), 512);
    EXPECT_EQ(frameGet16(result_.data()), 512);
    EXPECT_EQ(frameGet16(entry(511)), 0x0E01);
    EXPECT_EQ(result_[2 + 12 * 512], 0xEE) << "nothing past the 512th entry";
}

TEST(ThaiFrameTest, StartStopAndLookups) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "thai_frame_test";
    std::filesystem::create_directories(dir);
    // Header words 0..21, then one word of length 2 ("ab") and one of length 3 (U+0E01 U+0E32 U+0E23).
    std::vector<std::uint8_t> file(88, 0);
    // Stores a header word low byte first; `word` counts in units of four bytes, so the 22 words
    // fill the 88 bytes.
    auto put32 = [&](int word, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[4 * word + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // Word 1 is the byte offset of the text, right after the header. Word L is the unit at which
    // the words of length L begin: 0 for "ab", 2 for the Thai word, and 5, the end of the text,
    // for every longer length, which leaves those empty.
    put32(1, 88);
    put32(2, 0);
    put32(3, 2);
    for (int L = 4; L <= 21; ++L)
        put32(L, 5);
    for (std::uint16_t u : {std::uint16_t{'a'}, std::uint16_t{'b'}, std::uint16_t{0x0E01},
                            std::uint16_t{0x0E32}, std::uint16_t{0x0E23}}) {
        file.push_back(static_cast<std::uint8_t>(u));
        file.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything tries to load it.
    std::ofstream(dir / "dict_th.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    langres::OcrSetDataDirectory((dir.string() + "/").c_str());

    // The file holds "ab" in small letters; looking it up in capitals shows that the lookup
    // ignores case.
    const std::uint16_t ab[] = {'A', 'B', 0}, kan[] = {0x0E01, 0x0E32, 0x0E23, 0};
    // An earlier test may have left a list loaded, and -2 is the answer expected while there is
    // none.
    ReleaseLineRecognizer();
    EXPECT_EQ(LookupLexiconWordWide(ab), -2);
    EXPECT_EQ(LoadLexicon(13), 1) << "another sub-language maps nothing";
    EXPECT_EQ(LookupLexiconWordWide(ab), -2);
    EXPECT_EQ(AcquireLineRecognizer(0), 1);
    // Acquiring twice is not counted: the single release further down is enough to make the
    // lookups answer -2 again.
    EXPECT_EQ(AcquireLineRecognizer(0), 1);
    EXPECT_EQ(LookupLexiconWordWide(ab), 0);
    EXPECT_EQ(LookupLexiconWordWide(kan), 0);
    EXPECT_EQ(ReleaseLineRecognizer(), 1);
    EXPECT_EQ(LookupLexiconWordWide(kan), -2);
    std::filesystem::remove(dir / "dict_th.dat");
    // Loading directly reports the missing file with 0, whereas acquiring the recognizer succeeds
    // without it.
    EXPECT_EQ(LoadLexicon(kThaiSubLanguage), 0);
    EXPECT_EQ(AcquireLineRecognizer(0), 1) << "a missing list is not reported";
}

TEST(ThaiFrameTest, RecognizeTextLineRefusesEmptyLines) {
    std::vector<std::uint8_t> result(6146, 0xEE);
    LineImage blank(120, 32);
    EXPECT_EQ(RecognizeTextLine(result.data(), 1, 2, blank.image()), 0) << "a line without components";
    EXPECT_EQ(result[0], 0xEE);
    LineImage none(0, 32);
    EXPECT_EQ(RecognizeTextLine(result.data(), 1, 2, none.image()), 0);
    EXPECT_EQ(result[0], 0xEE) << "a refused line leaves the buffer";
    LineImage inked(120, 32);
    // Two blocks with blank columns between them, so that they come out as separate components.
    inked.fill(10, 5, 20, 25);
    inked.fill(40, 5, 50, 25);
    ASSERT_EQ(RecognizeTextLine(result.data(), 7, 2, inked.image()), 1);
    EXPECT_GE(frameGet16(result.data()), 2) << "both blocks read as something";
}

// The line image of a text in Loma.
std::unique_ptr<LineImage> drawLine(const std::string& text, double points) {
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = "Loma";
    options.sizePoints = points;
    options.dpi = 96;
    ocrrender::RenderedPage page;
    std::string error;
    // A null result tells the caller that the text could not be drawn, and the tests then skip.
    if (!ocrrender::RenderPage(options, &page, &error)) return nullptr;
    auto out = std::make_unique<LineImage>(page.width, page.height);
    // The page counts its rows from the top and the line image from the bottom, so each dark
    // pixel, grey below 128, is set in the mirrored row.
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.gray[static_cast<std::size_t>(y) * page.width + x] < 128)
                out->set(x, page.height - 1 - y);
    return out;
}

// Lines of clusters, marks, digits and punctuation at 12 to 36 pt: every one is read (the sanitizers
// watch the passes over every size of glyph).
TEST(ThaiFrameTest, ASweepOfSizesIsRead) {
    const std::string text =
        "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 \u0E01\u0E34\u0E48\u0E19\u0E33 "
        "\u0E40\u0E1B\u0E47\u0E19 123, www.x.th";
    for (double points = 12; points <= 36; points += 4) {
        const std::unique_ptr<LineImage> line = drawLine(text, points);
        if (!line) GTEST_SKIP() << "Loma is not installed";
        std::vector<std::uint8_t> result(6146, 0);
        EXPECT_EQ(RecognizeTextLine(result.data(), 7, 2, line->image()), 1) << points;
        // A loose bound on purpose: the text has well over ten codes, and the readings themselves
        // are not compared at these sizes.
        EXPECT_GT(frameGet16(result.data()), 10) << points;
    }
}

// A line drawn as the stand-in prototypes were drawn reads back: consonants, a leading vowel, Latin
// letters and a word space.
TEST(ThaiFrameTest, ARenderedLineReadsBack) {
    const std::unique_ptr<LineImage> line = drawLine("\u0E01\u0E02\u0E04\u0E40\u0E07 abc", 24);
    if (!line) GTEST_SKIP() << "Loma is not installed";
    std::vector<std::uint8_t> result(6146, 0);
    // Lets go of whatever earlier tests acquired, so that the reading does not depend on their
    // order.
    ReleaseLineRecognizer();
    ASSERT_EQ(RecognizeTextLine(result.data(), 7, 2, line->image()), 1);
    std::u16string text;
    // Only the code of each entry is collected; the space has an entry of its own, so the text
    // compares directly, nine entries for nine characters.
    for (int i = 0; i < frameGet16(result.data()); ++i)
        text += static_cast<char16_t>(frameGet16(result.data() + 2 + 12 * i));
    EXPECT_EQ(text, u"\u0E01\u0E02\u0E04\u0E40\u0E07 abc");
}

}  // namespace
}  // namespace alphaline::thai
