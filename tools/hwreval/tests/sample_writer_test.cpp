#include "hwreval/sample_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hwreval {
namespace {

hwrdata::SourceChar letter(char32_t code, const char* form) {
    hwrdata::SourceChar c;
    c.code = code;
    c.script = hwrdata::Script::LatinLower;
    c.form = form;
    c.strokes = {{{300, 300}, {700, 300}, {700, 700}}};
    return c;
}

TEST(SampleWriter, WritesHeldOutInkTheBuilderNeverWrote) {
    const std::vector<hwrdata::SourceChar> chars{letter('a', ""), letter('a', "two strokes"),
                                                 letter('b', "")};
    SampleSettings settings;
    settings.perCharacter = 3;
    const auto samples = writeSamples(chars, settings);
    ASSERT_EQ(samples.size(), 6u);
    EXPECT_EQ(samples[0].expected, U'a');
    EXPECT_EQ(samples[3].expected, U'b');
    EXPECT_EQ(samples, writeSamples(chars, settings));  // repeatable
    // Not the builder's writers: another seed and other settings give other ink.
    const auto builder = hwrdata::augment(chars[0], 1, 1, {}, {});
    EXPECT_NE(samples[0].ink, builder[0]);
    SampleSettings other = settings;
    other.seed += 1;
    EXPECT_NE(writeSamples(chars, other)[0].ink, samples[0].ink);
}

TEST(SampleWriter, LinesCarryInkExpectedCharacterAndScript) {
    Sample s{{{{1, 2}, {3, 4}}}, U'\u5B57', hwrdata::Script::Hanzi};
    const auto j = nlohmann::json::parse(sampleToJsonLine(s));
    EXPECT_EQ(j["strokes"], nlohmann::json::parse("[[[1,2],[3,4]]]"));
    EXPECT_EQ(j["expected"], "\xE5\xAD\x97");
    EXPECT_EQ(j["script"], "hanzi");
}

TEST(SampleWriter, NamesItsSets) {
    for (const char* name : {"simplified", "traditional", "kana", "latin", "digits", "korean"}) {
        auto set = setFromName(name);
        ASSERT_TRUE(set) << name;
        EXPECT_STREQ(setName(*set), name);
    }
    EXPECT_FALSE(setFromName("klingon"));
}

}  // namespace
}  // namespace hwreval
