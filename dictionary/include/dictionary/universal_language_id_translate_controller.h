// UniversalLanguageIDTranslateController: conversions between the three ways the dictionary names a
// language: MLSLanguageID strings ("MLS_ChineseTraditional(Landscape)"), the engine-neutral QZLanguageID
// codes the data sources build paths with ("zh-TW_Landscape"), and plain language codes ("zh-TW").
// Every argument may be nothing; the tables are constant.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace dictionary {

using OptString = std::optional<std::string>;
using StringMap = std::map<std::string, std::string>;

struct UniversalLanguageIDTranslateController {
    // The general map (142 keys to language codes), built anew at each call.
    static StringMap dictionaryOfLanguageIDMapping();
    // QZLanguageID to MLSLanguageID and back (73 entries each), built once and shared.
    static const StringMap& dictionaryOfQZLanguageIDMappingMLS();
    static const StringMap& dictionaryOfMLSLanguageIDMappingQZ();

    // The mapped value, the argument itself when it is not a key, nothing for nothing.
    static OptString languageIDbyLanguageID(const OptString& id);
    static OptString mLSLanguageIDbyQZLanguageID(const OptString& id);
    static OptString qzLanguageIDbyMLSLanguageID(const OptString& id);

    // The identifier without its direction: the part before the first "(".
    static OptString protoLanguageCodeFromMLSLanguageID(const OptString& id);
    // The four CJK base identifiers get "(Landscape)"; every other identifier stays as it is.
    static OptString landscapeMLSLanguageIDFromProtoLanguage(const OptString& id);
};

}  // namespace dictionary
