/*
 * Pins down the static conversions between MLS_ identifiers and short codes such as iw or zh-TW.
 * One test checks the map sizes and the way back from each short code; the other runs a table of
 * converters, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include "dictionary/universal_language_id_translate_controller.h"

namespace dictionary {
namespace {

using U = UniversalLanguageIDTranslateController;

TEST(LanguageIdMaps, MapsHoldEveryIdentifierOnceAndConvertBothWays) {
    EXPECT_EQ(U::dictionaryOfLanguageIDMapping().size(), 142u);
    EXPECT_EQ(U::dictionaryOfMLSLanguageIDMappingQZ().size(), 73u);
    EXPECT_EQ(U::dictionaryOfQZLanguageIDMappingMLS().size(), 73u);
    // Going back from the short code has to give the very same key, so two MLS_ identifiers
    // sharing one code in this map would fail here.
    for (const auto& [mls, qz] : U::dictionaryOfMLSLanguageIDMappingQZ())
        EXPECT_EQ(U::mLSLanguageIDbyQZLanguageID(qz), mls);
}

TEST(LanguageIdMaps, Conversions) {
    struct Case {
        // The converters share one signature, so a row can name its own. The rows show that
        // unknown input comes back unchanged, null stays null, and "(Portrait)" becomes
        // "_Portrait" or is dropped, depending on the converter.
        OptString (*convert)(const OptString&);
        OptString in;
        OptString out;
    } cases[] = {
        {U::qzLanguageIDbyMLSLanguageID, "MLS_Japanese(Portrait)", "ja_Portrait"},
        {U::qzLanguageIDbyMLSLanguageID, "MLS_Korean+Hanja", "MLS_Korean+Hanja"},
        {U::qzLanguageIDbyMLSLanguageID, "MLS_Hebrew", "iw"},
        {U::qzLanguageIDbyMLSLanguageID, std::nullopt, std::nullopt},
        {U::mLSLanguageIDbyQZLanguageID, "zh-TW_Landscape", "MLS_ChineseTraditional(Landscape)"},
        {U::mLSLanguageIDbyQZLanguageID, "zh-TW", "MLS_ChineseTraditional"},
        {U::languageIDbyLanguageID, "Haitian Creole", "ht"},
        {U::languageIDbyLanguageID, "zh-CN_Portrait", "zh-CN"},
        {U::languageIDbyLanguageID, "MLS_ChineseHongKong(Landscape)", "zh-TW"},
        {U::languageIDbyLanguageID, "Arabic", "Arabic"},
        {U::protoLanguageCodeFromMLSLanguageID, "MLS_ChineseTraditional(Landscape)",
         "MLS_ChineseTraditional"},
        {U::protoLanguageCodeFromMLSLanguageID, "MLS_English", "MLS_English"},
        {U::protoLanguageCodeFromMLSLanguageID, "", ""},
        {U::landscapeMLSLanguageIDFromProtoLanguage, "MLS_Japanese", "MLS_Japanese(Landscape)"},
        {U::landscapeMLSLanguageIDFromProtoLanguage, "MLS_ChineseHongKong", "MLS_ChineseHongKong(Landscape)"},
        {U::landscapeMLSLanguageIDFromProtoLanguage, "MLS_Korean", "MLS_Korean"},
    };
    // A null input is printed as "(nil)", so a failing row can still be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(c.convert(c.in), c.out) << c.in.value_or("(nil)");
}

}  // namespace
}  // namespace dictionary
