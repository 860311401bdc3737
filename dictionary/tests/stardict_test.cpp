// The StarDict import and engine over archives the tests pack themselves with libarchive (bzip2 tar) and
// zlib (the gzip ".dict.dz").
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>

#include <filesystem>
#include <fstream>

#include "dictionary/dictionary_data_source_repository.h"
#include "dictionary/stardict.h"
#include "dictionary_errors.h"
#include "dictionary_fixture.h"
#include "testsupport/stardict_archive.h"

namespace dictionary {
namespace {

namespace fs = std::filesystem;

using Member = testsupport::ArchiveMember;
using testsupport::gzipped;
using testsupport::writeArchive;

// A StarDict dictionary's three files: words in order with their texts.
std::vector<Member> dictionaryFiles(const std::string& base, const std::string& bookname,
                                    const std::vector<std::pair<std::string, std::string>>& entries) {
    // The tests below rely on the order of the members: element 0 is the .ifo text and element 2
    // the gzipped data, which they replace to break one part of a dictionary.
    return testsupport::starDictFiles(base, bookname, entries);
}

// Answers the controller's question whether a name is already taken. The names must be in the
// lower-case form the import gives display names, such as "my dict" for the bookname "My Dict".
struct Duplicates : StarDictDataParsingControllerDelegate {
    bool starDictDataParsingControllerHasDuplicateDictionaryWithName(StarDictDataParsingController&,
                                                                     const std::string& name) override {
        return names.count(name) > 0;
    }
    std::set<std::string> names;
};

class StarDictTest : public testing::DictionaryTest {
  protected:
    void SetUp() override {
        DictionaryTest::SetUp();
        fs::create_directories(dir_ / "home");
        // HOME must point into the test's folder before the repository is asked for its path, so
        // that root_ lies under this home and the imports write nothing to the user's real one.
        env_.set("HOME", (dir_ / "home").string());
        root_ = *DefaultDictionaryDataSourceRepository::sharedInstance().dbPathOfStarDictWithDictionaryID(
            "", nullptr);
        QZDictionaryTranslationController::sharedInstance().setClassOfDataSourceRepository(
            &DefaultDictionaryDataSourceRepository::sharedInstance());
    }
    // What the completion callback received. The status stays 0 when the callback was not called.
    struct Outcome {
        unsigned status = 0;
        std::optional<StarDictImportResult> result;
        NSErrorPtr error;
    };
    // Imports one archive without progress reports. The callback writes to a local that is
    // returned right after the call, so this relies on the import calling it before it returns.
    Outcome import(const fs::path& archive) {
        Outcome o;
        controller_.phraseModelImportFromTarballBZ2File(
            archive.string(), root_, nullptr,
            [&](unsigned s, const std::optional<StarDictImportResult>& r, NSErrorPtr e) {
                o.status = s;
                o.result = r;
                o.error = e;
            });
        return o;
    }
    // Every file under the home folder, relative to it.
    std::set<std::string> homeFiles() {
        // Only files are listed, so an empty folder left behind would not show up here; tests that
        // care about folders list root_ themselves.
        std::set<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir_ / "home"))
            if (!e.is_directory()) files.insert(fs::relative(e.path(), dir_ / "home").string());
        return files;
    }
    StarDictDataParsingController controller_;
    std::string root_;
};

TEST_F(StarDictTest, TwoDictionariesLandInTwoFoldersAndAnswerLookups) {
    auto files = dictionaryFiles("set/first", "My Dict", {{"alpha", "a<<b>>\nc"}, {"beta", "second"}});
    auto more = dictionaryFiles("set/second", "Other", {{"gamma", "third & <last>"}});
    files.insert(files.end(), more.begin(), more.end());
    // A stray file that belongs to no dictionary must be passed over without being counted as an
    // error.
    files.push_back({"set/README", "not a dictionary"});
    // The upper-case extension is deliberate: the match on bz2 ignores case.
    writeArchive(dir_ / "dicts.tar.BZ2", files);
    // Starts with no names, so the first import finds no duplicates; the second import further
    // down fills it.
    Duplicates duplicates;
    controller_.delegate = &duplicates;
    std::vector<std::pair<unsigned, double>> progress;
    Outcome o;
    controller_.phraseModelImportFromTarballBZ2File(
        (dir_ / "dicts.tar.BZ2").string(), root_, [&](unsigned s, double p) { progress.emplace_back(s, p); },
        [&](unsigned s, const std::optional<StarDictImportResult>& r, NSErrorPtr e) {
            o = {s, r, e};
        });
    ASSERT_TRUE(o.result) << (o.error ? o.error->description() : "");
    EXPECT_EQ(o.status, 6u);
    EXPECT_EQ(o.error, nullptr);
    ASSERT_EQ(o.result->dictionaries.size(), 2u);
    EXPECT_TRUE(o.result->errorFileNames.empty());
    // The last progress value reported is 0.999, not 1; the end of the import is told by the
    // completion callback.
    EXPECT_NEAR(progress.back().second, 0.999, 1e-9);
    std::set<std::string> names;
    for (const auto& model : o.result->dictionaries) {
        names.insert(*model->displayName);
        std::set<std::string> stored;
        for (const auto& e : fs::directory_iterator(root_ + "/" + *model->dictionaryID))
            stored.insert(e.path().filename().string());
        // Both dictionaries are stored under the same fixed file names, whatever they were called
        // in the archive (first, second). Only the folder, named by the dictionary's ID, tells
        // them apart, which is why the lookups below pass "dict" as the file name.
        EXPECT_EQ(stored, (std::set<std::string>{"dict.idx", "dict.dict", "dict.ifo"}));
    }
    EXPECT_EQ(names, (std::set<std::string>{"my dict", "other"}));
    // The work folder is gone: only the two stored folders remain under the documents folder.
    for (const std::string& f : homeFiles())
        EXPECT_EQ(f.rfind("Documents/Dictionarys/starDict/", 0), 0u) << f;

    auto idOf = [&](const std::string& name) {
        for (const auto& m : o.result->dictionaries)
            if (m->displayName == name) return *m->dictionaryID;
        return std::string();
    };
    using E = StarDictDictionaryTranslationEngine;
    // The stored text is a<<b>>, a line break and c. Doubled angle brackets become square ones,
    // the line break becomes <br>, and another <br> ends the entry.
    EXPECT_EQ(E::dictionaryWithStringDictionaryID("alpha", idOf("my dict"), "dict", nullptr),
              "a[b]<br>c<br>");
    // Plain text is not escaped: the ampersand and single angle brackets come back as they were
    // stored.
    EXPECT_EQ(E::dictionaryWithStringDictionaryID("gamma", idOf("other"), "dict", nullptr),
              "third & <last><br>");
    // A word that is not in the index still yields a value; nullopt is kept for failures such as
    // the bad ID below.
    EXPECT_EQ(E::dictionaryWithStringDictionaryID("missing", idOf("other"), "dict", nullptr), "");
    // Through the current dictionary of the StarDict preference; a file name that is no plain name is not
    // used.
    auto preference = QZDictionaryTranslationController::sharedInstance().starDictPreference();
    preference->setDictionaryModelArray(
        {StarDictDictionaryModel::modelWithDisplayName("my dict", idOf("my dict"), std::string("../x"))});
    preference->setCurrentDictionaryID(idOf("my dict"));
    EXPECT_EQ(E::sharedInstance().dictionaryWithString("beta", std::nullopt, std::nullopt, nullptr),
              "second<br>");
    NSErrorPtr error;
    // An ID that climbs out of the dictionaries' folder is refused with an error and is not
    // followed.
    EXPECT_EQ(E::dictionaryWithStringDictionaryID("alpha", "../..", "dict", &error), std::nullopt);
    EXPECT_TRUE(error);

    // The same archive again, with both names called duplicates: listed, nothing stored.
    duplicates.names = {"my dict", "other"};
    Outcome again = import(dir_ / "dicts.tar.BZ2");
    ASSERT_TRUE(again.result);
    EXPECT_EQ(again.status, 4u);
    EXPECT_TRUE(again.result->dictionaries.empty());
    // Compared as sets, so the order in which the duplicates are listed does not matter.
    EXPECT_EQ(std::set<std::string>(again.result->duplicatedDictionaryNames.begin(),
                                    again.result->duplicatedDictionaryNames.end()),
              duplicates.names);
    // Counts everything directly under root_: the two folders of the first import, so the second
    // added neither a dictionary nor a work folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 2);
}

TEST_F(StarDictTest, StagesThatEndTheImport) {
    auto good = dictionaryFiles("d/x", "X", {{"w", "t"}});
    // The status is the stage at which the import ended: 1 for the archive's name and its
    // decompression, 2 for unpacking the members, 3 for finding complete dictionaries. The two
    // stage 3 rows differ: two members fail the plain count, while three members pass it and fail
    // because x.dict does not stand in for the gzipped data file. In the parent name row a good
    // member comes first, so files already unpacked must be removed as well.
    struct Case {
        const char* name;
        std::string archive;
        std::vector<Member> members;
        unsigned status;
        const char* detail;
    } cases[] = {
        {"other extension", "a.tar.gz", good, 1, "filePath does not match extension:bz2"},
        {"two files", "b.tar.bz2", {good[0], good[1]}, 3, "Must contain at least 3 files in Tarball."},
        {"no data file",
         "c.tar.bz2",
         {good[0], good[1], {"d/x.dict", "raw"}},
         3,
         "validPathArray is nil or count 0"},
        {"parent name", "d.tar.bz2", {good[0], {"../outside.txt", "x"}}, 2, "UnTar Failed"},
        {"absolute name", "e.tar.bz2", {{"/tmp/stardict-absolute-test.txt", "x"}}, 2, "UnTar Failed"},
        {"link", "f.tar.bz2", {{"d/link", "", AE_IFLNK, "/etc/passwd"}, good[0]}, 2, "UnTar Failed"},
    };
    for (const auto& c : cases) {
        // The archive lies beside the home folder, not inside it, so homeFiles() shows only what
        // the import itself wrote.
        writeArchive(dir_ / c.archive, c.members);
        Outcome o = import(dir_ / c.archive);
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_FALSE(o.result) << c.name;
        EXPECT_EQ(errorDetail(o.error), c.detail) << c.name;
        EXPECT_FALSE(fs::exists(dir_ / "outside.txt")) << c.name;
        EXPECT_FALSE(fs::exists("/tmp/stardict-absolute-test.txt")) << c.name;
        EXPECT_TRUE(homeFiles().empty()) << c.name;  // no work folder is left behind
    }
}

TEST_F(StarDictTest, ABzip2BombPastTheCapFailsInStageOne) {
    // Lowers the cap to 1 << 20 = 1048576 bytes, the number that appears in the expected message.
    defaults_->setObject(platform::Value(std::int64_t{1} << 20), "DictionaryImport.maxBytes");
    platform::UserDefaults::standardUserDefaults().setObject(platform::Value(std::int64_t{1} << 20),
                                                             "DictionaryImport.maxBytes");
    // 8 << 20 = 8388608 zero bytes, eight times the cap, which bzip2 packs into less than 4096
    // bytes. The small file shows that the archive's own size says little about what it unpacks
    // to.
    writeArchive(dir_ / "bomb.tar.bz2", {{"d/zeros", std::string(8 << 20, '\0')}});
    EXPECT_LT(fs::file_size(dir_ / "bomb.tar.bz2"), 4096u);
    Outcome o = import(dir_ / "bomb.tar.bz2");
    // The standard defaults are shared by the whole process, so the low cap is taken away before
    // anything is checked; otherwise later imports would run under it.
    platform::UserDefaults::standardUserDefaults().removeObjectForKey("DictionaryImport.maxBytes");
    EXPECT_EQ(o.status, 1u);
    EXPECT_EQ(errorDetail(o.error),
              "decompressed data exceeds 1048576 bytes: d/zeros would unpack to 8388608 bytes");
    EXPECT_TRUE(homeFiles().empty());
}

// Archives of a kilobyte or two that unpack to gigabytes cost what their dictionaries hold. A tar member
// whose header claims 1.5 GB is refused at that header, before any of its data is unpacked; a data file of
// 900 MB of zeros is inflated only as far as its index's 305 entries reach (9150 bytes), and stored so.
// Nothing is left of the refused one, not even a work folder.
TEST_F(StarDictTest, SmallArchivesThatUnpackToGigabytesCostWhatTheirDictionariesHold) {
    // The archives are found next to this source file, so the source tree must be present where
    // the test runs.
    const fs::path data = fs::path(__FILE__).parent_path() / "data";
    Outcome o = import(data / "bz-bomb-1500m.tar.bz2");
    EXPECT_EQ(o.status, 1u);
    EXPECT_FALSE(o.result);
    // With no cap set, the bound comes with the archive's size: 16777216 bytes (16 MiB) for these
    // 1208 bytes. The member claims 1500 MiB = 1572864000 bytes.
    EXPECT_EQ(errorDetail(o.error),
              "decompressed data exceeds 16777216 bytes, the bound for an archive of 1208 bytes: "
              "probe/big.bin would unpack to 1572864000 bytes");
    EXPECT_LT(controller_.bytesUnpacked(), 1u << 20);  // the members before it, under a megabyte
    EXPECT_TRUE(homeFiles().empty());

    o = import(data / "dz-bomb-900m.tar.bz2");
    EXPECT_EQ(o.status, 6u);
    ASSERT_TRUE(o.result);
    EXPECT_TRUE(o.result->errorFileNames.empty());
    EXPECT_TRUE(o.result->entriesOutsideData.empty());
    ASSERT_EQ(o.result->dictionaries.size(), 1u);
    EXPECT_EQ(o.result->dictionaries[0]->displayName, "probe dictionary");
    const fs::path folder = fs::path(root_) / o.result->dictionaries[0]->dictionaryID.value_or("");
    EXPECT_EQ(fs::file_size(folder / "dict.dict"), 9150u);
    // The tar stream (0.9 MB) and one block of the data file's inflation.
    EXPECT_LT(controller_.bytesUnpacked(), 2u << 20);
}

// A data file is inflated only as far as its index's entries reach, and an index is trusted only when its
// length is the idxfilesize its .ifo declares; the other dictionaries of the archive still land.
TEST_F(StarDictTest, DataIsInflatedAsFarAsAnIndexOfTheDeclaredSizeReaches) {
    auto padded = dictionaryFiles("d/padded", "Padded", {{"apple", "a fruit"}, {"pear", "a pear"}});
    // The index still describes "a fruit" (7 bytes) and "a pear" (6 bytes), so it reaches 13 bytes
    // into the data. The 4 MiB of z behind them belong to no entry.
    padded[2].data = gzipped("a fruita pear" + std::string(4 << 20, 'z'));
    auto lying = dictionaryFiles("d/lying", "Lying", {{"w", "t"}});
    // An index entry is the word, a zero byte, a 4-byte offset and a 4-byte size, so "w" takes 1 +
    // 1 + 4 + 4 = 10 bytes. Declaring 11 makes the size the only thing wrong with this dictionary.
    lying[0].data = "StarDict's dict ifo file\nversion=2.4.2\nwordcount=1\nidxfilesize=11\nbookname=Lying\n";
    padded.insert(padded.end(), lying.begin(), lying.end());
    writeArchive(dir_ / "reach.tar.bz2", padded);
    Outcome o = import(dir_ / "reach.tar.bz2");
    ASSERT_TRUE(o.result);
    EXPECT_EQ(o.result->errorFileNames, StringList{"lying.idx"});
    EXPECT_EQ(o.result->errorReasons["lying.idx"],
              "lying.idx holds 10 bytes, not the idxfilesize=11 of lying.ifo");
    ASSERT_EQ(o.result->dictionaries.size(), 1u);
    const fs::path folder = fs::path(root_) / o.result->dictionaries[0]->dictionaryID.value_or("");
    std::ifstream in(folder / "dict.dict", std::ios::binary);
    // Exactly the 13 bytes the index covers are stored, without any of the padding.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a fruita pear");
    // Less than 1 MiB in total, although the padding alone is 4 MiB: the rest of the data was
    // never inflated, not merely cut off when stored.
    EXPECT_LT(controller_.bytesUnpacked(), 1u << 20);
}

// A killed import's work folder lies beside the dictionaries, never in the user's own folders, and the next
// import removes it; the work folder of an import that is still running stays.
TEST_F(StarDictTest, TheNextImportSweepsTheWorkFolderOfAKilledOne) {
    const fs::path killed = fs::path(root_) / ".import-0e4a7b52-killed";
    const fs::path running = fs::path(root_) / ".import-1f5b8c63-running";
    // Both folders get the same content and the same age, so the lock taken below is the only
    // difference the sweep can go by.
    for (const auto& folder : {killed, running}) {
        fs::create_directories(folder / "d");
        std::ofstream(folder / "d" / "x.dict.dz.dict", std::ios::binary) << std::string(4096, 'x');
        // Set after the subfolder is made, because creating an entry in a folder renews its
        // modification time.
        fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(10));
    }
    // An exclusive lock on the folder marks its import as running. flock locks belong to the open
    // file, so the import meets a conflict when it opens the folder itself, even within this one
    // process. The descriptor must stay open until the import has returned, as closing it releases
    // the lock.
    int held = ::open(running.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    writeArchive(dir_ / "one.tar.bz2", dictionaryFiles("d/x", "X", {{"w", "t"}}));
    Outcome o = import(dir_ / "one.tar.bz2");
    ::close(held);
    ASSERT_TRUE(o.result);
    EXPECT_EQ(o.result->dictionaries.size(), 1u);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running / "d" / "x.dict.dz.dict"));
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(root_))
        left.insert(e.path().filename().string());
    // Only the new dictionary and the locked folder remain, so the import has also removed its own
    // work folder.
    EXPECT_EQ(left, (std::set<std::string>{*o.result->dictionaries[0]->dictionaryID, running.filename()}));
    for (const std::string& f : homeFiles())
        EXPECT_EQ(f.rfind("Documents/Dictionarys/starDict/", 0), 0u) << f;
}

TEST_F(StarDictTest, DisplayNamesAndBrokenDictionaries) {
    // The name is the rest of the bookname= line in lower case. Lines end at the line feed alone,
    // so "CR Ends" followed by a carriage return and a line feed keeps the carriage return. A
    // missing line, or the key without an equals sign, gives no name.
    struct Case {
        std::string ifo;
        OptString name;
    } cases[] = {
        {"x\nbookname=My Dict\nwordcount=1\n", "my dict"},
        {"x\r\nbookname=CR Ends\r\n", "cr ends\r"},
        {"x\nwordcount=1\n", std::nullopt},
        {"bookname", std::nullopt},
    };
    for (const auto& c : cases) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the next line reads it.
        std::ofstream(dir_ / "t.ifo", std::ios::binary) << c.ifo;
        EXPECT_EQ(controller_.dictionaryNameFromIfoFile((dir_ / "t.ifo").string(), nullptr), c.name) << c.ifo;
    }
    // An ".ifo" without a name and a damaged ".dict.dz" are reported by file name; the others still land.
    auto files = dictionaryFiles("d/noname", "N", {{"w", "t"}});
    // Drops the bookname line, so this dictionary has no name to be stored under.
    files[0].data = "StarDict's dict ifo file\nversion=2.4.2\n";
    auto damaged = dictionaryFiles("d/damaged", "D", {{"w", "t"}});
    damaged[2].data = "not gzip";
    auto fine = dictionaryFiles("d/fine", "F", {{"w", "t"}});
    files.insert(files.end(), damaged.begin(), damaged.end());
    files.insert(files.end(), fine.begin(), fine.end());
    writeArchive(dir_ / "mixed.tar.bz2", files);
    Outcome o = import(dir_ / "mixed.tar.bz2");
    ASSERT_TRUE(o.result);
    EXPECT_EQ(o.result->dictionaries.size(), 1u);
    // Each failure is listed under the file that caused it, without the d/ folder: the .ifo for
    // the missing name, the data file for the bad gzip.
    EXPECT_EQ(std::set<std::string>(o.result->errorFileNames.begin(), o.result->errorFileNames.end()),
              (std::set<std::string>{"noname.ifo", "damaged.dict.dz"}));
}

TEST_F(StarDictTest, EntryTextsBecomeHtml) {
    const auto& engine = StarDictDictionaryTranslationEngine::sharedInstance();
    // No array and an empty array give the same result, so callers need not tell them apart.
    EXPECT_EQ(engine.formattedStarDictResultWithResultArray(std::nullopt), "");
    EXPECT_EQ(engine.formattedStarDictResultWithResultArray(StringList{}), "");
    // The entries are joined in order, each closed by its own <br>: the first gives a[b]<br>c<br>,
    // the second d<br>.
    EXPECT_EQ(engine.formattedStarDictResultWithResultArray(StringList{"a<<b>>\nc", "d"}),
              "a[b]<br>c<br>d<br>");
    // The inner element is not closed before the outer one ends, so the text is not well-formed
    // XML. Its content, "oops", is dropped and only the <br> that closes the entry remains.
    EXPECT_EQ(
        engine.formattedStarDictResultWithResultArray(StringList{"<单词解释块><基本词义>oops</单词解释块>"}),
        "<br>");
    // In well-formed XML each element that holds text gives that text and a <br>, here "go" and
    // "move &amp; leave"; the last <br> closes the entry. The ampersand is still escaped in the
    // result.
    EXPECT_EQ(engine.formattedStarDictResultWithResultArray(
                  StringList{"<单词解释块><基本词义><单词项>go</单词项><解释项>move &amp; "
                             "leave</解释项></基本词义></单词解释块>"}),
              "go<br>move &amp; leave<br><br>");
    // Text from a CDATA section is escaped on output, so <x> shows as characters and does not
    // become a tag. This differs from plain entries, whose single angle brackets pass through
    // unchanged.
    EXPECT_EQ(engine.formattedStarDictResultWithResultArray(StringList{"<word><![CDATA[<x>]]></word>"}),
              "&lt;x&gt;<br><br>");
}

}  // namespace
}  // namespace dictionary
