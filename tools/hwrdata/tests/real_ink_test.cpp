// Real ink as a template source: the sample reader, the writer filter and the forms made of the samples.
#include "hwrdata/real_ink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "kernel_session.h"
#include "letter_data_file.h"

namespace hwrdata {
namespace {

TEST(RealInk, PicksWritersByListOrRemainder) {
    std::string error;
    auto mod = parseWriterFilter("3mod4", &error);
    ASSERT_TRUE(mod) << error;
    EXPECT_TRUE(mod->accepts(3));
    EXPECT_TRUE(mod->accepts(59));
    EXPECT_FALSE(mod->accepts(1));
    EXPECT_FALSE(mod->accepts(5));
    auto list = parseWriterFilter("1,9,13", &error);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->accepts(9));
    EXPECT_FALSE(list->accepts(3));
    EXPECT_TRUE(parseWriterFilter("all", &error)->accepts(42));
    for (const char* bad : {"4mod4", "mod4", "3mod0", "3,x", ""})
        EXPECT_FALSE(parseWriterFilter(bad, &error)) << bad;
}

TEST(RealInk, ReadsSamplesAndNamesTheBadLine) {
    const auto path = std::filesystem::temp_directory_path() / "real_chars_test.jsonl";
    {
        std::ofstream out(path);
        out << R"({"code": "a", "writer": 3, "id": "w03-a", "strokes": [[[1, 2], [3, 4]]]})"
            << "\n\n";
        out << R"({"code": "ab", "writer": 3, "strokes": [[[1, 2]]]})"
            << "\n";
    }
    std::vector<RealSample> samples;
    std::string error;
    EXPECT_FALSE(readRealSamples(path.string(), &samples, &error));
    EXPECT_NE(error.find(":3:"), std::string::npos) << error;
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].code, U'a');
    EXPECT_EQ(samples[0].writer, 3);
    EXPECT_EQ(samples[0].id, "w03-a");
    EXPECT_EQ(samples[0].ink, (IntInk{{{1, 2}, {3, 4}}}));
    std::filesystem::remove(path);
}

TEST(RealInk, FormsOfTheFilteredWritersFitTheSourceBox) {
    std::vector<RealSample> samples{{U'a', 1, "w01-a", {{{100, 200}, {300, 600}}}},
                                    {U'b', 3, "w03-b", {{{0, 0}, {10, 10}}}},
                                    {U'\u00D1', 1, "w01-N", {{{0, 0}, {10, 10}}}}};
    std::string error;
    const auto forms = realInkForms(samples, *parseWriterFilter("1mod4", &error));
    ASSERT_EQ(forms.size(), 1u);  // b is another writer's, Ñ no ASCII character
    EXPECT_EQ(forms[0].code, U'a');
    EXPECT_EQ(forms[0].script, Script::LatinLower);
    EXPECT_EQ(forms[0].form, "w01-a");
    EXPECT_EQ(forms[0].source, "real ink");
    // 200 wide, 400 high: the height fills the box, the width is centred.
    ASSERT_EQ(forms[0].strokes.size(), 1u);
    EXPECT_EQ(forms[0].strokes[0], (Stroke{{250, 0}, {750, 1000}}));
}

TEST(RealInk, LeavesOutOnlyTheNamedForms) {
    std::vector<RealSample> samples{{U'f', 1, "trn_UJI_W01-01", {{{0, 0}, {10, 10}}}},
                                    {U'f', 1, "trn_UJI_W01-03", {{{0, 0}, {10, 10}}}},
                                    {U'g', 1, "trn_UJI_W01-01", {{{0, 0}, {10, 10}}}}};
    EXPECT_TRUE(leftOutRealForm(samples[0]));
    EXPECT_FALSE(leftOutRealForm(samples[1]));  // another sample of the letter
    EXPECT_FALSE(leftOutRealForm(samples[2]));  // the writer's sample of another letter
    WriterFilter all;
    const auto forms = realInkForms(samples, all);
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].form, "trn_UJI_W01-03");
    EXPECT_EQ(realInkForms(samples, all, true).size(), 3u);
}

// The real forms left out are those that took other writers' digits. The builder's two writers of digits
// are read by a data file of every font and drawn letter and digit and the real forms of the builder's
// other writers: with the left-out forms kept, more of their digits are read as those forms' letters, and
// fewer right, than with them left out.
TEST(RealInk, LeftOutFormsAreTheOnesThatTookOtherWritersDigits) {
    std::vector<RealSample> samples;
    std::string error;
    ASSERT_TRUE(readRealSamples(realLettersPath(), &samples, &error)) << error;
    std::set<int> others;
    std::set<char32_t> leftOutCodes;
    for (const RealSample& s : samples) {
        if (s.writer != 9 && s.writer != 37) others.insert(s.writer);
        if (leftOutRealForm(s)) leftOutCodes.insert(s.code);
    }
    EXPECT_EQ(leftOutCodes,
              (std::set<char32_t>{U'a', U'f', U'g', U'h', U'i', U'j', U'G', U'<', U'1', U'5', U'I', U'k'}));
    WriterFilter otherWriters;
    otherWriters.list.assign(others.begin(), others.end());

    const std::vector<SourceChar> fonts = fontLetters(true);
    ASSERT_FALSE(fonts.empty());

    int right[2] = {0, 0}, asLeftOut[2] = {0, 0}, digits = 0;
    for (const bool keep : {true, false}) {
        std::vector<SourceChar> chars = fonts;
        for (auto& c : realInkForms(samples, otherWriters, keep))
            chars.push_back(std::move(c));
        const std::vector<uint8_t> bytes = quickLetterFile(chars);
        ASSERT_FALSE(bytes.empty());
        Session session(bytes);
        ASSERT_TRUE(session.setUp());
        digits = 0;
        for (const RealSample& s : samples) {
            if ((s.writer != 9 && s.writer != 37) || s.code < U'0' || s.code > U'9') continue;
            ++digits;
            const uint16_t first = session.first(s.ink);
            right[keep] += static_cast<char32_t>(first) == s.code;
            asLeftOut[keep] += first != s.code && leftOutCodes.count(static_cast<char32_t>(first)) != 0;
        }
    }
    EXPECT_GE(digits, 20);
    EXPECT_LT(asLeftOut[false], asLeftOut[true]) << "of " << digits;
    EXPECT_GT(right[false], right[true]) << "of " << digits;
}

// The real forms that, read by the builder's other writers, came first only for other letters (two of writer
// 37's 5s for d and j, his 1 for i and l, an I of writer 25 for 1s, a j and a k of writer 13 for 5s and p's;
// an h of writer 45 for n and b, an a of writer 53 for d, a g of writer 13 for 3 and J) are left out; the
// same writers' forms that were first for their own letters, and their other writings of those letters, stay.
TEST(RealInk, LeavesOutTheFormsThatTookOtherWritersLetters) {
    const struct {
        char32_t code;
        const char* id;
        bool leftOut;
    } kCases[] = {
        {U'5', "trn_UPV_W37-01", true},  {U'5', "trn_UPV_W37-02", true},  {U'1', "trn_UPV_W37-02", true},
        {U'3', "trn_UPV_W37-02", false}, {U'4', "trn_UPV_W37-02", false}, {U'1', "trn_UPV_W37-01", false},
        {U'I', "trn_UPV_W25-02", true},  {U'I', "trn_UPV_W25-01", false}, {U'j', "tst_UJI_W13-02", true},
        {U'k', "tst_UJI_W13-01", true},  {U'k', "tst_UJI_W13-02", false}, {U'h', "tst_UJI_W13-02", false},
        {U'h', "tst_UPV_W45-02", true},  {U'h', "tst_UPV_W45-01", false}, {U'a', "trn_UPV_W53-01", true},
        {U'a', "trn_UPV_W53-02", false}, {U'g', "tst_UJI_W13-02", true},  {U'g', "tst_UPV_W45-01", false},
    };
    std::vector<RealSample> samples;
    std::string error;
    ASSERT_TRUE(readRealSamples(realLettersPath(), &samples, &error)) << error;
    const WriterFilter all;
    const std::vector<SourceChar> kept = realInkForms(samples, all);
    for (const auto& k : kCases) {
        const auto it = std::find_if(samples.begin(), samples.end(),
                                     [&](const RealSample& s) { return s.code == k.code && s.id == k.id; });
        ASSERT_NE(it, samples.end()) << static_cast<char>(k.code) << " " << k.id;
        EXPECT_EQ(leftOutRealForm(*it), k.leftOut) << static_cast<char>(k.code) << " " << k.id;
        const bool made = std::any_of(kept.begin(), kept.end(), [&](const SourceChar& c) {
            return c.code == k.code && c.form == k.id;
        });
        EXPECT_EQ(made, !k.leftOut) << static_cast<char>(k.code) << " " << k.id;
    }
}

}  // namespace
}  // namespace hwrdata
