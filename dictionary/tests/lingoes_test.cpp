// The Lingoes reader, converter and engine over ".ld2" files the test-support writer makes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "dictionary/dictionary_data_source_repository.h"
#include "dictionary/lingoes.h"
#include "dictionary/offline_dictionary_importer.h"
#include "dictionary/stardict.h"
#include "dictionary_fixture.h"
#include "testsupport/ld2_writer.h"

namespace dictionary {
namespace {

namespace fs = std::filesystem;
using testsupport::Ld2Entry;
using E = LingoesDictionaryTranslationEngine;

// Writes the low byte first whatever the byte order of the machine: 龍, U+9F8D, becomes 8D 9F.
// Characters outside the basic plane go out as their two surrogate units.
std::string utf16le(const std::u16string& s) {
    std::string out;
    for (char16_t u : s) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

// A successful conversion leaves exactly these four files, and a failed one leaves none of them.
const char* const kFiles[] = {"dict.inflated", "dict.idxheader", "dict.idx", "dict.crossref"};

// Gives each test an empty dictionary folder below a private home. A test writes an ".ld2" file,
// converts it into that folder and then asks either the engine through lookup or the reader
// functions through raw.
class LingoesTest : public testing::DictionaryTest {
  protected:
    void SetUp() override {
        DictionaryTest::SetUp();
        fs::create_directories(dir_ / "home");
        // HOME has to be set before the repository is asked for a path, because the documents
        // folder is found below it.
        env_.set("HOME", (dir_ / "home").string());
        QZDictionaryTranslationController::sharedInstance().setClassOfDataSourceRepository(
            &DefaultDictionaryDataSourceRepository::sharedInstance());
        // An empty ID gives the parent folder of the Lingoes dictionaries; each dictionary lives
        // in a subfolder named by its ID.
        root_ = *DefaultDictionaryDataSourceRepository::sharedInstance().dbPathOfLingoesWithDictionaryID(
            "", nullptr);
        folder_ = fs::path(root_) / kId;
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The cap sits in the shared user defaults, so a small one set by a test would otherwise
        // limit the tests after it.
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("DictionaryImport.maxBytes");
        DictionaryTest::TearDown();
    }
    static void setImportCap(std::int64_t bytes) {
        platform::UserDefaults::standardUserDefaults().setObject(platform::Value(bytes),
                                                                 "DictionaryImport.maxBytes");
    }
    // Writes `bytes` as an ".ld2" file and converts it into the test dictionary's folder; the console
    // lines it printed land in `console`.
    bool convert(const std::string& bytes, std::string* console = nullptr) {
        const fs::path ld2 = dir_ / "test.ld2";
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the converter opens it.
        std::ofstream(ld2, std::ios::binary) << bytes;
        ::testing::internal::CaptureStderr();
        // The result is kept until the capture has been ended, so a failed conversion does not
        // leave stderr captured.
        bool ok = E::parseInflatedFileFromLd2File(ld2.string(), folder_.string());
        std::string printed = ::testing::internal::GetCapturedStderr();
        if (console) *console = printed;
        return ok;
    }
    OptString lookup(const std::string& word, NSErrorPtr* error = nullptr) {
        return E::dictionaryWithString(word, kId, error);
    }
    // Bypasses the engine to show what the reader does with a buffer of a given size. The return
    // value goes to result and the buffer comes back whole.
    std::string raw(const std::string& word, std::size_t size, std::int64_t* result) {
        // The buffer starts out full of x, so bytes the reader did not touch can be recognised.
        std::string buffer(size, 'x');
        const std::string f = folder_.string() + "/";
        EXPECT_TRUE(
            LingoesOpen(f + "dict.idxheader", f + "dict.idx", f + "dict.crossref", f + "dict.inflated"));
        *result = LingoesLookup(word.c_str(), buffer.data(), buffer.size());
        // The calls pass no handle, so the open dictionary is state they share; it is closed
        // before the next conversion replaces the files.
        LingoesClose();
        return buffer;
    }
    // A set makes the comparison independent of the order in which the directory lists its files.
    std::set<std::string> folderFiles() {
        std::set<std::string> files;
        for (const auto& e : fs::directory_iterator(folder_))
            files.insert(e.path().filename().string());
        return files;
    }
    // Has the form of a GUID because the repository refuses IDs of another shape.
    static constexpr const char* kId = "0F8B3C52-6D1A-4E7B-9A55-2C0D1E6F7A81";
    std::string root_;
    fs::path folder_;
};

// The last field lists the entries referred to, by position in this list: fruit points to apple
// and then banana, and zebra, which has no text of its own, points to Cherry. The capital C is
// there to test lookups that ignore letter case.
const std::vector<Ld2Entry> kFruit = {
    {"banana", "<g>banana</g><n />a long fruit", {}},
    {"apple", "a round fruit", {}},
    {"Cherry", "small", {}},
    {"fruit", "see also: ", {1, 0}},
    {"zebra", "", {2}},
};

TEST_F(LingoesTest, BothBlockTypesConvertAndAnswerLookups) {
    struct Case {
        int blockType, sections;
    } cases[] = {{3, 1}, {2, 1}, {3, 4}, {7, 3}};
    // Every layout holds the same words, so block type and section count must make no difference
    // to the answers.
    for (const Case& c : cases) {
        SCOPED_TRACE("block type " + std::to_string(c.blockType) + ", sections " +
                     std::to_string(c.sections));
        std::string console;
        ASSERT_TRUE(convert(testsupport::ld2File(kFruit, {c.blockType, c.sections}), &console));
        EXPECT_THAT(console, ::testing::HasSubstr("wordCharSet:UTF_8, xmlCharSet:UTF_8"));
        EXPECT_EQ(folderFiles(), (std::set<std::string>(std::begin(kFiles), std::end(kFiles))));
        // Letter case is ignored both ways: Apple finds the stored apple, and cherry finds the
        // stored Cherry.
        EXPECT_EQ(lookup("Apple"), "a round fruit");
        EXPECT_EQ(lookup("cherry"), "small");
        EXPECT_EQ(lookup("banana"), "<strong>banana</strong><br />a long fruit");
        // Two references: the entry's own text, then the referred texts in order, nothing between.
        EXPECT_EQ(lookup("fruit"), "see also: a round fruit<strong>banana</strong><br />a long fruit");
        EXPECT_EQ(lookup("zebra"), "small");
        NSErrorPtr error;
        EXPECT_EQ(lookup("pears", &error), std::nullopt);      // a length that has entries
        EXPECT_EQ(lookup("kiwifruit", &error), std::nullopt);  // a length no entry has
        // A word that is not found is no error: the result is null and the error stays unset.
        EXPECT_EQ(error, nullptr);
        std::int64_t r = 0;
        // A miss writes a single 0 at the front, so the buffer reads as an empty string, and
        // leaves the other 15 bytes alone.
        EXPECT_EQ(raw("nothing", 16, &r), std::string(1, '\0') + std::string(15, 'x'));
        EXPECT_EQ(r, -1);
    }
}

TEST_F(LingoesTest, CharsetGuesses) {
    // The rows show how the guess falls. Plain ASCII of even length, line ends included, gives 0;
    // an odd length or a well formed multibyte character gives 1; a tab, another control character
    // or a broken sequence gives 2.
    struct Case {
        std::string bytes;
        std::uint32_t charset;
    } cases[] = {
        {"", 0},
        {"abcd", 0},
        {"abc", 1},
        {"\xC3\xA9", 1},
        {"a\tbc", 2},
        {"\xC3"
         "a",
         2},
        {"ab\xE2\x82", 2},
        {"\xFF\x80", 2},
        {"a\r\nb", 0},
        {std::string("\x01\x00", 2), 2},
    };
    // The length is passed separately because one row contains a 0 byte, which would end a C
    // string early.
    for (const Case& c : cases)
        EXPECT_EQ(LingoesDetectCharset(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                       static_cast<std::int64_t>(c.bytes.size())),
                  c.charset)
            << c.bytes;
    EXPECT_STREQ(LingoesCharsetName(3), "UTF_16");
    // A number without a name gives a fixed text, not a null pointer.
    EXPECT_STREQ(LingoesCharsetName(9), "UNKNOWN");
}

TEST_F(LingoesTest, ATabMakesTheDefinitionsUtf16) {
    // In UTF-16 the tab becomes the bytes 09 00, which the guess does not take for UTF-8 text. The
    // words are judged apart from the definitions and stay UTF-8.
    const std::vector<Ld2Entry> entries = {
        {"tab", utf16le(u"\tindented 龍"), {}},
        {"two", utf16le(u"second"), {}},
    };
    std::string console;
    ASSERT_TRUE(convert(testsupport::ld2File(entries), &console));
    EXPECT_THAT(console, ::testing::HasSubstr("wordCharSet:UTF_8, xmlCharSet:UTF_16"));
    // The answer comes back as UTF-8, with the tab that decided the guess still in front.
    EXPECT_EQ(lookup("tab"), "\tindented 龍");
    EXPECT_EQ(lookup("TWO"), "second");
}

TEST_F(LingoesTest, Utf16WordsAndTextsStopAtTheirStoredLength) {
    // The second word has a 0 unit between ab and cd, and the third ends in half a unit. The third
    // is not looked up; it only has to leave the conversion working.
    const std::vector<Ld2Entry> entries = {
        {utf16le(u"龍龍"), utf16le(u"dragon"), {}},
        {utf16le(u"ab") + std::string("\0\0", 2) + utf16le(u"cd"), utf16le(u"cut"), {}},
        {utf16le(u"odd") + "x", utf16le(u"odd"), {}},
    };
    ASSERT_TRUE(convert(testsupport::ld2File(entries)));
    EXPECT_EQ(lookup("龍龍"), "dragon");
    EXPECT_EQ(lookup("ab"), "cut");  // a word ends at its first 0 unit
}

TEST_F(LingoesTest, ADefinitionPastTheBufferIsReadAgainWithTheSizeAskedFor) {
    const std::vector<Ld2Entry> entries = {{"long", std::string(65534, 'a'), {}}, {"tiny", "t", {}}};
    ASSERT_TRUE(convert(testsupport::ld2File(entries, {3, 2})));
    std::int64_t r = 0;
    // With 65535 bytes nothing is written and 65535 is returned. That number is therefore not
    // itself a sufficient size; one byte more is, as the next call shows.
    EXPECT_EQ(raw("long", 65535, &r), std::string(65535, 'x'));
    EXPECT_EQ(r, 65535);
    raw("long", 65536, &r);
    EXPECT_EQ(r, 0);
    // The engine returns all 65534 letters, so it copes with the refusal of a buffer that is too
    // small.
    EXPECT_EQ(lookup("long"), std::string(65534, 'a'));
    EXPECT_EQ(lookup("tiny"), "t");
    // Up to the import cap only.
    setImportCap(60000);
    // The dictionary on disk is unchanged; the definition is refused only because its 65534 bytes
    // exceed the cap of 60000.
    EXPECT_EQ(lookup("long"), std::nullopt);
}

TEST_F(LingoesTest, AShortFileIsNotSupported) {
    // 0x68 bytes are just enough for the two numbers written at 0x60 and 0x64, so the file ends
    // right after them.
    std::string file(0x68, '\0');
    testsupport::putLe32(file, 0x60, 2);     // block type 2
    testsupport::putLe32(file, 0x64, 4096);  // the information block lies far past the end
    std::string console;
    EXPECT_FALSE(convert(file, &console));
    EXPECT_THAT(console, ::testing::HasSubstr("Not Supported Dictionary"));
    // A refused file must leave nothing behind, or the folder could later pass for a converted
    // dictionary.
    EXPECT_TRUE(folderFiles().empty());
}

TEST_F(LingoesTest, TruncatedOrLyingFilesConvertToNothing) {
    const testsupport::Ld2Inflated good = testsupport::ld2InflatedData(kFruit);
    const std::string goodFile = testsupport::ld2FileFromInflated(good, {3, 2});
    // Changes the data before it is compressed, so the sections still inflate properly and only
    // the numbers inside them are wrong.
    auto withInflated = [&](auto change) {
        testsupport::Ld2Inflated lying = good;
        change(lying);
        return testsupport::ld2FileFromInflated(lying, {3, 2});
    };
    // Overwrites one four byte number in the finished file and leaves the compressed sections as
    // they were.
    auto withHeader = [&](std::size_t at, std::uint32_t value) {
        std::string file = goodFile;
        testsupport::putLe32(file, at, value);
        return file;
    };
    // The unchanged file has to convert first, which shows that the failures below come from the
    // changes. Its output is then removed, since each case expects an empty folder.
    ASSERT_TRUE(convert(goodFile));
    for (const char* name : kFiles)
        fs::remove(folder_ / name);
    const std::size_t s = 0x60;  // block type 3: the section base is the data block
    // In the changed index data, offsets 10 and 20 hold word positions, 14 a definition position
    // and byte 9 a count of references. Writing 0 at offset 20 sends the third word back before
    // apple, which begins at 6.
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"cut in the header", goodFile.substr(0, 0x70)},
        {"cut in the sections", goodFile.substr(0, goodFile.size() - 10)},
        {"negative data block", withHeader(0x5C, 0x80000000u)},
        {"table end past the file", withHeader(s + 4, 0x7FFFFF00u)},
        {"table start past the file", withHeader(s + 8, 0x10000000u)},
        {"section end past the file", withHeader(s + 0x1C + 12, 0x7FFFFFF0u)},
        {"index longer than the data", withHeader(s + 12, good.data.size() + 10)},
        {"words longer than the data", withHeader(s + 16, 0x01000000u)},
        {"inflated data longer than the header says", withHeader(s + 20, 0)},
        // The word area: banana at 0, apple at 6, Cherry at 11, fruit's two numbers at 17 and 21.
        {"reference past the entries", withInflated([&](testsupport::Ld2Inflated& d) {
             // The word area follows the index, so this offset hits the first of fruit's two
             // references; 99 is far beyond the five entries.
             testsupport::putLe32(d.data, d.indexLength + 17, 99);
         })},
        {"word position past the word area",
         withInflated([&](testsupport::Ld2Inflated& d) { testsupport::putLe32(d.data, 10, 0x00FFFFFFu); })},
        {"word positions going back",
         withInflated([&](testsupport::Ld2Inflated& d) { testsupport::putLe32(d.data, 20, 0); })},
        {"definition position past the data",
         withInflated([&](testsupport::Ld2Inflated& d) { testsupport::putLe32(d.data, 14, 0x00FFFFFFu); })},
        {"more references than the word holds",
         withInflated([&](testsupport::Ld2Inflated& d) { d.data[9] = 50; })},
        {"garbage in a section",
         [&] {
             // Only the last eight bytes are spoilt and the length stays the same, so this case
             // differs from the ones that are cut short.
             std::string f = goodFile;
             for (std::size_t i = f.size() - 8; i < f.size(); ++i)
                 f[i] = static_cast<char>(0xA5);
             return f;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(convert(c.file));
        EXPECT_TRUE(folderFiles().empty());
        // With no files in the folder, even a word the good file holds gives null.
        EXPECT_EQ(lookup("apple"), std::nullopt);
    }
    // Past the import cap the inflation stops and nothing is written.
    setImportCap(64);
    // The same file converted at the start of this test, so the cap of 64 bytes is the only
    // difference.
    EXPECT_FALSE(convert(goodFile));
    EXPECT_TRUE(folderFiles().empty());
}

TEST_F(LingoesTest, MarkupBecomesHtml) {
    // Known tags turn into HTML and unknown ones vanish while their text stays. An attribute can
    // matter: the same empty tag leaves nothing with a but a space with name. A tag broken by a
    // line end is not recognised and passes through unchanged.
    struct Case {
        const char* raw;
        const char* html;
    } cases[] = {
        {"<g>w</g><n />", "<strong>w</strong><br />"},
        {"a<u />b<N />", "ab<N />"},
        {"<Y O=\"http://x/y\">link</Y>", "<a>link</a>"},
        {"<![CDATA[<x K=\"red\">r</x>]]>", "<font color=\"red\">r</font>"},
        {"[?s] s [?a] a", "Synonym: s Antonym: a"},
        {"<J D=\"[?phrase]\">p", "常用詞組: <br>p"},
        {"x<Ë a=\"b\" />y", "xy"},
        {"x<Ë name=\"b\" />y<IMG SRC=\"n.png\" />z", "x y z"},
        {"<Ën\n/>", "<Ën\n/>"},
        {"<C><K>k</K></C><Ó>o</Ó>", "ko"},
        {"<Q>one</Q><ï>two</ï>", "<li>one</li><li>two</li>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(E::formattedLingoesResultFromRawResult(std::string(c.raw)), c.html) << c.raw;
    EXPECT_EQ(E::formattedLingoesResultFromRawResult(std::nullopt), std::nullopt);
    // Block tags and the line break turn into newlines, while the span disappears and c and d run
    // together.
    EXPECT_EQ(E::noHTMLResultFromHTMLResult(std::string("<div>a</div><p>b</p><span x>c</span>d<br />")),
              "a\n\nb\ncd\n");
    // A tag has to close on its own line to be stripped: <b> goes, and the one with a newline
    // inside stays.
    EXPECT_EQ(LingoesStripTags("a<b>c<d\n>e"), "ac<d\n>e");
    // É folds to é, the micro sign folds to the Greek mu outside Latin-1, and ß, which is already
    // lower case, stays.
    EXPECT_EQ(LingoesFoldLatin1(0xC9), 0xE9u);
    EXPECT_EQ(LingoesFoldLatin1(0xB5), 0x3BCu);
    EXPECT_EQ(LingoesFoldLatin1(0xDF), 0xDFu);
}

TEST_F(LingoesTest, EngineErrorsAndTheCurrentDictionary) {
    NSErrorPtr error;
    // The setup made the folder but no conversion has filled it, so the complaint is about the
    // index file and not the directory.
    EXPECT_EQ(lookup("apple", &error), std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_THAT(error->description(), ::testing::HasSubstr("index file does not exist:"));
    // Cleared before each call, so an error left from the last one cannot satisfy the next check.
    error.reset();
    EXPECT_EQ(E::dictionaryWithString("apple", std::string("../.."), &error), std::nullopt);
    EXPECT_TRUE(error);
    error.reset();
    // This ID is well formed but has no folder, which gives a different message from the existing
    // empty folder above.
    EXPECT_EQ(E::dictionaryWithString("apple", std::string("F2C3A0D1-0000-4000-8000-000000000000"), &error),
              std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_THAT(error->description(), ::testing::HasSubstr("dictionary directory path does not exist:"));

    ASSERT_TRUE(convert(testsupport::ld2File(kFruit)));
    auto preference = QZDictionaryTranslationController::sharedInstance().lingoesPreference();
    preference->setCurrentDictionaryID(std::string(kId));
    // Without a dictionary argument the engine goes by the current ID from the preference, and the
    // missing languages do not matter.
    EXPECT_EQ(E::sharedInstance().dictionaryWithString("apple", std::nullopt, std::nullopt, nullptr),
              "a round fruit");
    EXPECT_EQ(E::sharedInstance().translationWithString("cherry", std::nullopt, std::nullopt, nullptr),
              "small");
    EXPECT_EQ(E::sharedInstance().engineName(), "MLS_Lingoes");
}

// Records what the importer reports: every message, but only the last dictionary it selected.
struct Alerts : OfflineDictionaryImporterDelegate {
    void offlineDictionaryImporterErrorMessage(const std::string& message) override {
        messages.push_back(message);
    }
    void offlineDictionaryImporterDidChange(DictionaryTranslationEngineType, const OptString& id) override {
        selected = id;
    }
    StringList messages;
    OptString selected;
};

TEST_F(LingoesTest, ImportTwiceLyingFilesAndRemoval) {
    // The empty folder from the setup would otherwise be counted among the folders left after the
    // imports.
    fs::remove_all(folder_);
    Alerts alerts;
    OfflineDictionaryImporter importer(&alerts);
    auto& registry = QZDictionaryTranslationController::sharedInstance();
    const fs::path ld2 = dir_ / "fruit.ld2";
    std::ofstream(ld2, std::ios::binary) << testsupport::ld2File(kFruit);
    ::testing::internal::CaptureStderr();
    auto first = importer.importLingoesFile(ld2.string());
    // The second import of the same file is reported as a duplicate under its display name and
    // adds no second dictionary.
    auto second = importer.importLingoesFile(ld2.string());
    // Only the first 200 bytes are written, so the importer meets a file that breaks off.
    std::ofstream(dir_ / "lying.ld2", std::ios::binary) << testsupport::ld2File(kFruit).substr(0, 200);
    auto lying = importer.importLingoesFile((dir_ / "lying.ld2").string());
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(first && second && lying);
    ASSERT_EQ(first->dictionaries.size(), 1u);
    const std::string id = *first->dictionaries[0]->dictionaryID;
    EXPECT_EQ(first->dictionaries[0]->displayName, "fruit.ld2");
    EXPECT_EQ(second->duplicatedDictionaryNames, StringList{"fruit.ld2"});
    EXPECT_EQ(lying->errorFileNames, StringList{"lying.ld2"});
    // One message for the duplicate and one for the broken file; the import that worked raised
    // none.
    EXPECT_EQ(alerts.messages, (StringList{"Import failed", "Import failed"}));
    ASSERT_EQ(importer.getLingoesModelArray().size(), 1u);
    EXPECT_EQ(alerts.selected, id);
    // Only the registered dictionary's folder is left.
    std::set<std::string> folders;
    // The IDs name the folders, so one left over from the duplicate or the broken import would
    // show up here.
    for (const auto& e : fs::directory_iterator(root_))
        folders.insert(e.path().filename().string());
    EXPECT_EQ(folders, std::set<std::string>{id});
    EXPECT_EQ(E::dictionaryWithString("apple", id, nullptr), "a round fruit");

    // A stored ID that is no GUID removes nothing.
    importer.deleteLingoesDictionary(std::string("../.."));
    EXPECT_TRUE(fs::exists(fs::path(root_) / id / "dict.idx"));
    EXPECT_EQ(importer.getLingoesModelArray().size(), 1u);

    // Removing the last Lingoes dictionary while StarDict is the source: the online dictionary.
    registry.dictionaryLanguagePreference()->setEngineType(kEngineTypeStarDict);
    importer.deleteLingoesDictionary(id);
    // Removal takes the folder off the disk as well as the entry out of the list.
    EXPECT_FALSE(fs::exists(fs::path(root_) / id));
    EXPECT_TRUE(importer.getLingoesModelArray().empty());
    EXPECT_EQ(registry.dictionaryLanguagePreference()->engineType(),
              registry.engineTypeFromEngineName("MLS_OnlineDictionary"));
}

}  // namespace
}  // namespace dictionary
