// The identifier tables of the dictionary's language conversions.
#include "dictionary/universal_language_id_translate_controller.h"

#include <utility>
#include <vector>

namespace dictionary {

namespace {

// The 77 MLSLanguageID values with their language codes.
const std::vector<std::pair<const char*, const char*>>& mlsCodes() {
    // Several identifiers may share a code: the three Hong Kong rows and the three Traditional
    // Chinese rows all give zh-TW. The table can therefore only be read from identifier to code; a
    // reverse map needs the filtering done in dictionaryOfMLSLanguageIDMappingQZ. Being a local
    // static, it is built on the first call, so the other tables can be built from it without
    // depending on the order of global initialisation.
    static const std::vector<std::pair<const char*, const char*>> table = {
        {"MLS_Afrikaans", "af"},
        {"MLS_Albanian", "sq"},
        {"MLS_Arabic", "ar"},
        {"MLS_Armenian", "hy"},
        {"MLS_Azerbaijani", "az"},
        {"MLS_Basque", "eu"},
        {"MLS_Belarusian", "be"},
        {"MLS_Bengali", "bn"},
        {"MLS_Bulgarian", "bg"},
        {"MLS_Catalan", "ca"},
        {"MLS_ChineseHongKong", "zh-TW"},
        {"MLS_ChineseHongKong(Landscape)", "zh-TW"},
        {"MLS_ChineseHongKong(Portrait)", "zh-TW"},
        {"MLS_ChineseSimplified", "zh-CN"},
        {"MLS_ChineseSimplified(Landscape)", "zh-CN"},
        {"MLS_ChineseSimplified(Portrait)", "zh-CN"},
        {"MLS_ChineseTraditional", "zh-TW"},
        {"MLS_ChineseTraditional(Landscape)", "zh-TW"},
        {"MLS_ChineseTraditional(Portrait)", "zh-TW"},
        {"MLS_Croatian", "hr"},
        {"MLS_Czech", "cs"},
        {"MLS_Danish", "da"},
        {"MLS_Dutch", "nl"},
        {"MLS_English", "en"},
        {"MLS_Esperanto", "eo"},
        {"MLS_Estonian", "et"},
        {"MLS_Filipino", "tl"},
        {"MLS_Finnish", "fi"},
        {"MLS_French", "fr"},
        {"MLS_Galician", "gl"},
        {"MLS_Georgian", "ka"},
        {"MLS_German", "de"},
        {"MLS_Greek", "el"},
        {"MLS_Gujarati", "gu"},
        {"MLS_HaitianCreole", "ht"},
        {"MLS_Hebrew", "iw"},
        {"MLS_Hindi", "hi"},
        {"MLS_HmongDaw", "mww"},
        {"MLS_Hungarian", "hu"},
        {"MLS_Icelandic", "is"},
        {"MLS_Indonesian", "id"},
        {"MLS_Irish", "ga"},
        {"MLS_Italian", "it"},
        {"MLS_Japanese", "ja"},
        {"MLS_Japanese(Landscape)", "ja"},
        {"MLS_Japanese(Portrait)", "ja"},
        {"MLS_Kannada", "kn"},
        {"MLS_Korean", "ko"},
        {"MLS_Korean+Hanja", "ko"},
        {"MLS_Lao", "lo"},
        {"MLS_Latin", "la"},
        {"MLS_Latvian", "lv"},
        {"MLS_Lithuanian", "lt"},
        {"MLS_Macedonian", "mk"},
        {"MLS_Malay", "ms"},
        {"MLS_Maltese", "mt"},
        {"MLS_Norwegian", "no"},
        {"MLS_Persian", "fa"},
        {"MLS_Polish", "pl"},
        {"MLS_Portuguese", "pt"},
        {"MLS_Romanian", "ro"},
        {"MLS_Russian", "ru"},
        {"MLS_Serbian", "sr"},
        {"MLS_Slovak", "sk"},
        {"MLS_Slovenian", "sl"},
        {"MLS_Spanish", "es"},
        {"MLS_Swahili", "sw"},
        {"MLS_Swedish", "sv"},
        {"MLS_Tamil", "ta"},
        {"MLS_Telugu", "te"},
        {"MLS_Thai", "th"},
        {"MLS_Turkish", "tr"},
        {"MLS_Ukrainian", "uk"},
        {"MLS_Urdu", "ur"},
        {"MLS_Vietnamese", "vi"},
        {"MLS_Welsh", "cy"},
        {"MLS_Yiddish", "yi"},
    };
    return table;
}

// The identifiers whose QZLanguageID carries the writing direction.
const StringMap& directionalQZ() {
    // These values replace the plain code from mlsCodes. Without them the three Japanese
    // identifiers would all map to ja, and the reversed table could keep only one of the three.
    static const StringMap table = {
        {"MLS_ChineseSimplified(Landscape)", "zh-CN_Landscape"},
        {"MLS_ChineseSimplified(Portrait)", "zh-CN_Portrait"},
        {"MLS_ChineseTraditional(Landscape)", "zh-TW_Landscape"},
        {"MLS_ChineseTraditional(Portrait)", "zh-TW_Portrait"},
        {"MLS_Japanese(Landscape)", "ja_Landscape"},
        {"MLS_Japanese(Portrait)", "ja_Portrait"},
    };
    return table;
}

// True for the four identifiers left out of the QZ table. Their codes, zh-TW and ko, already
// belong to MLS_ChineseTraditional and MLS_Korean, so letting them in would make several
// identifiers compete for one key when the table is reversed.
bool hasNoQZ(const std::string& mls) {
    return mls == "MLS_ChineseHongKong" || mls == "MLS_ChineseHongKong(Landscape)" ||
           mls == "MLS_ChineseHongKong(Portrait)" || mls == "MLS_Korean+Hanja";
}

// dictionaryOfLanguageIDMapping builds a fresh map on each call, so lookups go through this one
// copy, made at first use and kept until the program ends.
const StringMap& generalMap() {
    static const StringMap map = UniversalLanguageIDTranslateController::dictionaryOfLanguageIDMapping();
    return map;
}

// No identifier gives no result, but an identifier without an entry comes back unchanged. A caller
// cannot recognise a miss by an empty result: qzLanguageIDbyMLSLanguageID turns MLS_Korean+Hanja
// into MLS_Korean+Hanja.
OptString lookUp(const StringMap& map, const OptString& id) {
    if (!id) return std::nullopt;
    auto it = map.find(*id);
    return it == map.end() ? *id : it->second;
}

}  // namespace

// Accepts four kinds of key, all leading to a plain language code: MLS identifiers, English names,
// the codes themselves and the QZ identifiers with a writing direction. The map is returned by
// value, so a caller may change its copy without affecting generalMap.
StringMap UniversalLanguageIDTranslateController::dictionaryOfLanguageIDMapping() {
    StringMap map;
    for (const auto& [mls, code] : mlsCodes())
        map[mls] = code;
    static const char* const kNames[] = {
        "Afrikaans",  "Albanian",       "Armenian",   "Azerbaijani", "Basque",    "Belarusian", "Bulgarian",
        "Catalan",    "Croatian",       "Czech",      "Estonian",    "Filipino",  "Galician",   "Georgian",
        "Greek",      "Haitian Creole", "Hindi",      "Hungarian",   "Icelandic", "Indonesian", "Irish",
        "Latin",      "Latvian",        "Lithuanian", "Macedonian",  "Malay",     "Maltese",    "Romanian",
        "Serbian",    "Slovak",         "Slovenian",  "Swahili",     "Thai",      "Turkish",    "Ukrainian",
        "Vietnamese", "Welsh"};
    // Each name finds its code through the MLS rows added above, so that loop has to run first.
    // Spaces are dropped to form the key: "Haitian Creole" becomes MLS_HaitianCreole, which gives
    // ht. A name without a matching row makes at() throw std::out_of_range.
    for (const char* name : kNames) {
        std::string key = "MLS_";
        for (const char* c = name; *c; ++c)
            if (*c != ' ') key += *c;
        map[name] = map.at(key);
    }
    static const char* const kCodes[] = {"ar", "zh-CN", "zh-TW", "da", "nl", "en", "fi", "fr",
                                         "de", "iw",    "it",    "ja", "ko", "no", "fa", "pl",
                                         "pt", "ru",    "es",    "sv", "ur", "yi"};
    // lookUp would return these codes unchanged even without entries; the entries make them
    // present as keys for code that reads the map itself.
    for (const char* code : kCodes)
        map[code] = code;
    // The writing direction is dropped here, so zh-TW_Portrait and zh-TW end in the same code.
    map["zh-TW_Landscape"] = "zh-TW";
    map["zh-TW_Portrait"] = "zh-TW";
    map["zh-CN_Landscape"] = "zh-CN";
    map["zh-CN_Portrait"] = "zh-CN";
    map["ja_Landscape"] = "ja";
    map["ja_Portrait"] = "ja";
    return map;
}

const StringMap& UniversalLanguageIDTranslateController::dictionaryOfMLSLanguageIDMappingQZ() {
    static const StringMap map = [] {
        StringMap m;
        // Directional identifiers take their value from directionalQZ and the rest keep their
        // code, which leaves each value in this table belonging to a single identifier.
        for (const auto& [mls, code] : mlsCodes()) {
            if (hasNoQZ(mls)) continue;
            auto d = directionalQZ().find(mls);
            m[mls] = d == directionalQZ().end() ? code : d->second;
        }
        return m;
    }();
    return map;
}

const StringMap& UniversalLanguageIDTranslateController::dictionaryOfQZLanguageIDMappingMLS() {
    static const StringMap map = [] {
        StringMap m;
        // Reversing loses nothing because the values are distinct. If a new row repeated a value,
        // the identifier visited later would silently replace the earlier one.
        for (const auto& [mls, qz] : dictionaryOfMLSLanguageIDMappingQZ())
            m[qz] = mls;
        return m;
    }();
    return map;
}

OptString UniversalLanguageIDTranslateController::languageIDbyLanguageID(const OptString& id) {
    return lookUp(generalMap(), id);
}

OptString UniversalLanguageIDTranslateController::mLSLanguageIDbyQZLanguageID(const OptString& id) {
    return lookUp(dictionaryOfQZLanguageIDMappingMLS(), id);
}

OptString UniversalLanguageIDTranslateController::qzLanguageIDbyMLSLanguageID(const OptString& id) {
    return lookUp(dictionaryOfMLSLanguageIDMappingQZ(), id);
}

// Cuts the identifier at its first opening bracket, so MLS_Japanese(Portrait) becomes
// MLS_Japanese. One without a bracket is returned whole.
OptString UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(const OptString& id) {
    if (!id) return std::nullopt;
    std::size_t open = id->find('(');
    return open == std::string::npos ? *id : id->substr(0, open);
}

// Only the four bare identifiers compared below gain the suffix. Others pass through unchanged,
// including MLS_Japanese(Portrait), which stays portrait, and those already ending in (Landscape),
// so a second call adds nothing.
OptString UniversalLanguageIDTranslateController::landscapeMLSLanguageIDFromProtoLanguage(
    const OptString& id) {
    if (!id) return std::nullopt;
    if (*id == "MLS_ChineseHongKong" || *id == "MLS_ChineseTraditional" || *id == "MLS_ChineseSimplified" ||
        *id == "MLS_Japanese")
        return *id + "(Landscape)";
    return *id;
}

}  // namespace dictionary
