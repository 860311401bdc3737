// The words of Unihan definitions and the order of the characters offered for one; then the database the
// build wrote, read through the dictionary's own engine as the dictionary window reads it.
#include "glosses.h"

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "testsupport/desktop_session.h"
#include "testsupport/temp_dir.h"

namespace {

using dictdb::Carrier;
using dictdb::Gloss;

std::vector<std::string> texts(const std::vector<Gloss>& glosses) {
    std::vector<std::string> out;
    for (const Gloss& g : glosses)
        out.push_back(g.text + "@" + std::to_string(g.sense) + "." + std::to_string(g.place));
    return out;
}

TEST(Glosses, SensesAndTheirWordsWithoutNotes) {
    const struct {
        const char* definition;
        std::vector<std::string> expected;
    } cases[] = {
        {"east, eastern, eastward", {"east@0.0", "eastern@0.1", "eastward@0.2"}},
        {"left; east; unorthodox, improper", {"left@0.0", "east@1.0", "unorthodox@2.0", "improper@2.1"}},
        {"west(ern); westward, occident; Kangxi radical 146",
         {"west@0.0", "westward@1.0", "occident@1.1", "Kangxi radical 146@2.0"}},
        {"(same as 嵐) mountain vapor; mist", {"mountain vapor@0.0", "mist@1.0"}},
        {"water, liquid; Water, WATER", {"water@0.0", "liquid@0.1"}},  // a word again, in any case: once
        {" ; ,, ", {}},
        {"unclosed (note, and; the rest", {"unclosed@0.0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(dictdb::glossesOf(c.definition)), c.expected) << c.definition;
    EXPECT_EQ(dictdb::firstSense("east, eastern, eastward; Kangxi"), "east, eastern, eastward");
    EXPECT_EQ(dictdb::firstSense("  ; west"), "west");
}

TEST(Glosses, AWordsCharactersComeByItsPlaceThenByUse) {
    std::vector<Carrier> carriers = {
        {"左", "左", 1, 0, 8604},   // left; east
        {"東", "东", 0, 0, 9642},   // east, eastern
        {"沃", "沃", 0, 0, 1295},   // water, irrigate
        {"水", "水", 0, 0, 28524},  // water, liquid
        {"澆", "浇", 0, 1, 1443},   // sprinkle, water
    };
    dictdb::rankCarriers(carriers);
    std::string order;
    for (const Carrier& c : carriers)
        order += c.traditional;
    EXPECT_EQ(order, "水東沃澆左");
}

// The English side of the built database: the character a person expects comes first, in both scripts.
TEST(BuiltDatabase, EnglishWordsGiveTheirOwnCharactersFirst) {
    testsupport::TempDir home{"dictdb-home"};
    const struct {
        const char* word;
        const char* traditional;
        const char* simplified;
    } cases[] = {{"east", "東", "东"}, {"west", "西", "西"},     {"water", "水", "水"},
                 {"fire", "火", "火"}, {"mountain", "山", "山"}, {"book", "書", "书"},
                 {"left", "左", "左"}, {"Mountain", "山", "山"}};
    const std::vector<std::string> env = testsupport::environmentWith(
        {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home.path() / "config").string(),
         "XDG_DOCUMENTS_DIR=" + (home.path() / "Documents").string(), "LANGUAGE=en"});
    // One lookup of every word a target language: a line for each word, in order.
    for (const bool traditional : {true, false}) {
        std::vector<std::string> args = {
            DICT_PROGRAM, "lookup",
            "--engine",   "6",
            "--from",     "MLS_English",
            "--to",       traditional ? "MLS_ChineseTraditional" : "MLS_ChineseSimplified"};
        for (const auto& c : cases)
            args.push_back(c.word);
        auto out = testsupport::runCommand(args, env, 60);
        ASSERT_TRUE(out);
        std::istringstream lines(*out);
        for (const auto& c : cases) {
            std::string text;
            ASSERT_TRUE(std::getline(lines, text)) << c.word;
            const nlohmann::json line = nlohmann::json::parse(text);
            ASSERT_EQ(line["word"], c.word) << text;
            ASSERT_TRUE(line["translation"].is_string()) << text;
            const std::string translation = line["translation"];
            const std::string expected = traditional ? c.traditional : c.simplified;
            EXPECT_EQ(translation.substr(0, expected.size()), expected) << c.word << ": " << translation;
        }
    }
}

}  // namespace
