// Real ink as a template source: the sample reader, the writer filter and the forms made of the samples.
#include "hwrdata/real_ink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace hwrdata
