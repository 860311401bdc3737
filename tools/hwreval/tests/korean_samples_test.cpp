// The held-out Korean forms: repeatable under their seed, other under another, and not the builder's own.
#include "hwreval/korean_samples.h"

#include <gtest/gtest.h>

#include "hwrdata/hangul_source.h"
#include "hwreval/sample_writer.h"

namespace hwreval {
namespace {

std::vector<hwrdata::HangulLayout> twoLayouts() {
    std::vector<hwrdata::HangulLayout> out;
    for (const char* family : {"NanumGothic", "UnDotum"}) {
        std::string error;
        auto l = hwrdata::measureHangulLayout(family, &error);
        EXPECT_TRUE(l) << error;
        if (l) out.push_back(std::move(*l));
    }
    return out;
}

TEST(KoreanSamples, FormsAreSeededHeldOutAndInSyllableOrder) {
    const auto layouts = twoLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    const std::vector<char32_t> syllables{U'한', U'뷁'};
    const auto forms = koreanSampleForms(syllables, layouts, 3, 1);
    ASSERT_EQ(forms.size(), 6u);
    for (size_t i = 0; i < forms.size(); ++i) {
        EXPECT_EQ(forms[i].code, syllables[i / 3]) << i;
        EXPECT_EQ(forms[i].script, hwrdata::Script::Hangul);
        EXPECT_FALSE(forms[i].strokes.empty()) << i;
    }
    const auto again = koreanSampleForms(syllables, layouts, 3, 1);
    const auto other = koreanSampleForms(syllables, layouts, 3, 2);
    size_t differ = 0;
    for (size_t i = 0; i < forms.size(); ++i) {
        EXPECT_EQ(forms[i].strokes, again[i].strokes) << i;
        differ += forms[i].strokes != other[i].strokes;
    }
    EXPECT_GE(differ, 5u);
    // The builder's forms sit in the even blend of the layouts; a held-out writer's blend is its own.
    const auto built = hwrdata::buildHangulForms(syllables, layouts, 6);
    for (const auto& f : forms)
        for (const auto& b : built)
            EXPECT_FALSE(f.code == b.code && f.strokes == b.strokes) << b.form;
}

// The samples of the set: one a form, the expected syllable and its script on each line.
TEST(KoreanSamples, SamplesCarryTheSyllable) {
    const auto layouts = twoLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    SampleSettings settings;
    settings.perCharacter = 2;
    const auto samples = writeSamples(koreanSampleForms({U'글', U'을'}, layouts, 2, 7), settings);
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[0].expected, U'글');
    EXPECT_EQ(samples[3].expected, U'을');
    EXPECT_NE(samples[0].ink, samples[1].ink);
    EXPECT_NE(sampleToJsonLine(samples[0]).find("\"script\":\"hangul\""), std::string::npos);
}

}  // namespace
}  // namespace hwreval
