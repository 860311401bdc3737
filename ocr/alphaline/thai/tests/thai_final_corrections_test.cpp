// The Thai line's final corrections over scripted records: letter case in listed words, lakkhangyao and
// clusters read with a tone mark beside a thanthakhat.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_final_corrections.h"
#include "testsupport/temp_dir.h"
#include "thai_record_line.h"
#include "thai_word_list_fixture.h"

// Builds lines of scripted records, runs ApplyFinalThaiCorrections over them and checks which
// candidate ends up first and at what distance. A test maps a word list when its case depends on
// one, adds records from left to right, and calls restart() before it scripts another line. The
// last test starts this same program again for a single case, with its temporary folders
// redirected, and looks at what the finished process leaves on disk.
extern char** environ;

namespace alphaline::thai {
namespace {

class ThaiFinalCorrectionsTest : public RecordLine {
  protected:
    // The word list is held outside the records, so it is released as well, after the base fixture
    // has taken down the line; otherwise the next test could find this one's words.
    void TearDown() override {
        RecordLine::TearDown();
        ReleaseLineRecognizer();
    }
    // Appends a record ten columns wide whose readings are `codes` in order, at distances 100, 200
    // and so on. Rows count upwards and `lower` is the bottom row: lower -10 with height 30 spans
    // rows -10 to 19, the same top as the default 0 to 19.
    ComponentRecord* add(std::vector<std::uint16_t> codes, int x, int lower = 0, int height = 20) {
        ComponentRecord* r =
            AddComponent(&pool_, group_, last_, nullptr,
                         Box{static_cast<std::int16_t>(x), static_cast<std::int16_t>(lower + height - 1),
                             static_cast<std::int16_t>(x + 9), static_cast<std::int16_t>(lower)});
        r->candidateCount = static_cast<std::uint16_t>(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            r->candidates[i] = ThaiCodeToClass(codes[i]);
            r->distances[i] = static_cast<std::uint16_t>(100 * (i + 1));
        }
        last_ = r;
        return r;
    }
    void list(const std::vector<std::u16string>& words) {
        MapThaiWordList(words, "thai_final_corrections_test");
    }
};

TEST_F(ThaiFinalCorrectionsTest, AListedWordTakesTheCaseOfMostOfItsLetters) {
    list({u"abcd"});
    add({'A'}, 0);
    add({'B'}, 12);
    add({'C'}, 24);
    ComponentRecord* d = add({'d', 'o'}, 36);
    ApplyFinalThaiCorrections(group_, &pool_, 20, 0);
    // The first letter is not counted, so A has no vote. No capital is among the readings d and o,
    // so D is inserted at distance 1.
    EXPECT_EQ(d->candidates[0], ThaiCodeToClass('D')) << "u = 2 (B, C), l = 1";
    EXPECT_EQ(d->distances[0], 1);
    // The inserted capital moves the former best reading down one place instead of overwriting it.
    EXPECT_EQ(d->candidates[1], ThaiCodeToClass('d'));

    // Mostly lower case: capitals after the first go down, a candidate already listed is promoted.
    restart();
    list({u"abcd"});
    ComponentRecord* a = add({'A'}, 0);
    ComponentRecord* b = add({'B', 'b'}, 12);
    add({'c'}, 24);
    add({'d'}, 36);
    ApplyFinalThaiCorrections(group_, &pool_, 20, 0);
    // B against c and d gives u = 1, l = 2, so the word goes to lower case, yet its first letter
    // may stay a capital.
    EXPECT_EQ(a->candidates[0], ThaiCodeToClass('A'));
    EXPECT_EQ(b->candidates[0], ThaiCodeToClass('b'));
    // A promoted candidate keeps the distance it was read at, here that of the second place,
    // unlike an inserted one, which gets 1.
    EXPECT_EQ(b->distances[0], 200);
}

// AProcessLeavesNoWordListBehind runs this case by name in a child process, so a new name must be
// carried into the filter there, and the case must go on mapping a list.
TEST_F(ThaiFinalCorrectionsTest, UnlistedOrShortWordsKeepTheirCase) {
    list({u"abcd", u"ab"});
    add({'a'}, 0);
    ComponentRecord* b = add({'B'}, 12);
    ApplyFinalThaiCorrections(group_, &pool_, 20, 0);
    EXPECT_EQ(b->candidates[0], ThaiCodeToClass('B')) << "a two-letter word";
}

TEST_F(ThaiFinalCorrectionsTest, LakkhangyaoOnItsNeighboursBaselineIsSaraAa) {
    add({0x0E01}, 0);
    // Its bottom row is 1 against the neighbour's 0, so a difference of one row still counts as
    // the same baseline.
    ComponentRecord* onLine = add({0x0E45, 0x0E32}, 12, 1);
    add({0x0E01}, 24);
    ComponentRecord* low = add({0x0E45, 0x0E32}, 36, -10, 30);
    ApplyFinalThaiCorrections(group_, &pool_, 20, 0);
    EXPECT_EQ(onLine->candidates[0], ThaiCodeToClass(0x0E32));
    EXPECT_EQ(low->candidates[0], ThaiCodeToClass(0x0E45)) << "reaching below its neighbour's baseline";
}

// The class of a cluster of codes.
std::uint16_t clusterClass(std::u16string codes) {
    return static_cast<std::uint16_t>(ThaiCodesToClass(reinterpret_cast<const std::uint16_t*>(codes.data()),
                                                       static_cast<std::uint16_t>(codes.size())));
}

TEST_F(ThaiFinalCorrectionsTest, UnlistedWordsReadAToneBesideAThanthakhatAndObsoleteLettersAsWritten) {
    const std::uint16_t roToned = clusterClass(u"\u0E23\u0E4C\u0E48"), ro = clusterClass(u"\u0E23\u0E4C"),
                        roTone = clusterClass(u"\u0E23\u0E48"), khonTone = clusterClass(u"\u0E05\u0E48"),
                        khwaiTone = clusterClass(u"\u0E04\u0E48");
    // The cases below mean something only if each of these code sequences has a cluster class of
    // its own.
    for (std::uint16_t k : {roToned, ro, roTone, khonTone, khwaiTone}) {
        ASSERT_GE(k, kFirstCluster);
        ASSERT_LT(k, kClassCount);
    }
    const std::uint16_t khon = ThaiCodeToClass(0x0E05), khwai = ThaiCodeToClass(0x0E04),
                        khuat = ThaiCodeToClass(0x0E03), khai = ThaiCodeToClass(0x0E02),
                        no = ThaiCodeToClass(0x0E19);
    struct Case {
        std::vector<std::uint16_t> candidates;  // of the word's first glyph, before no nu
        std::uint16_t read;
    };
    const Case cases[] = {
        {{roToned, ThaiCodeToClass(0x0E23)}, ro},      // the cluster without the tone, taken in
        {{roToned, ThaiCodeToClass(0x0E23), ro}, ro},  // or promoted from the list
        {{roTone, roToned}, roTone},                   // a tone mark without a thanthakhat stays
        {{khuat}, khai},
        {{khonTone, khwai}, khwaiTone},
        {{khon, khwai}, khon},  // the listed ฅน
    };
    for (const Case& c : cases) {
        restart();
        // Only the last case, U+0E05 followed by U+0E19, spells the listed word; the other first
        // glyphs make unlisted words, which are open to correction.
        list({u"\u0E05\u0E19"});
        ComponentRecord* r = add({0x0E01}, 0);
        r->candidateCount = static_cast<std::uint16_t>(c.candidates.size());
        for (std::size_t i = 0; i < c.candidates.size(); ++i) {
            r->candidates[i] = c.candidates[i];
            r->distances[i] = static_cast<std::uint16_t>(100 * (i + 1));
        }
        ComponentRecord* n = add({0x0E19}, 12);
        ApplyFinalThaiCorrections(group_, &pool_, 20, 0);
        EXPECT_EQ(r->candidates[0], c.read) << c.candidates[0];
        EXPECT_EQ(n->candidates[0], no);
    }
}

// One case of this program run alone, as the README's test command runs each, with its temporary folders
// pointed at an empty one: the case maps its word list there and, when the process ends, nothing is left.
TEST(ThaiWordListFixtureTest, AProcessLeavesNoWordListBehind) {
    namespace fs = std::filesystem;
    // The output goes to a folder of its own, so that out.txt is not counted among the files left
    // in the watched one.
    testsupport::TempDir watched("thai-fixture-watched"), output("thai-fixture-output");
    ASSERT_FALSE(watched.path().empty());
    ASSERT_FALSE(output.path().empty());
    // Creating or removing an entry changes a folder's modification time, so a later difference
    // shows that the list was written here even though it is gone again.
    const auto untouched = fs::last_write_time(watched.path());
    std::vector<std::string> args = {
        fs::read_symlink("/proc/self/exe").string(),
        "--gtest_filter=ThaiFinalCorrectionsTest.UnlistedOrShortWordsKeepTheirCase"};
    std::vector<std::string> env = {"TMPDIR=" + watched.path().string(),
                                    "TEST_TMPDIR=" + watched.path().string()};
    // The inherited values of both variables are dropped, so the child sees just the redirected
    // ones.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v = *e;
        if (v.rfind("TMPDIR=", 0) != 0 && v.rfind("TEST_TMPDIR=", 0) != 0) env.push_back(v);
    }
    // These arrays point into the strings of `args` and `env`, so they are filled only once both
    // vectors have stopped growing, and each ends in the null pointer posix_spawn needs.
    std::vector<char*> a, e;
    for (auto& s : args)
        a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env)
        e.push_back(s.data());
    e.push_back(nullptr);
    const std::string out = (output / "out.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // If the spawn fails, status stays -1, which does not count as a normal exit, and the
    // assertion below fails.
    int status = -1;
    if (posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data()) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    std::stringstream printed;
    printed << std::ifstream(out).rdbuf();

    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed.str();
    // A filter that matches nothing also exits with 0, so the summary must show that one test
    // really ran.
    EXPECT_NE(printed.str().find("[  PASSED  ] 1 test."), std::string::npos) << printed.str();
    EXPECT_NE(fs::last_write_time(watched.path()), untouched) << "the list was written elsewhere";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(watched.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
}  // namespace alphaline::thai
