// The engine base: language lists from the engine's plist and the page assembly.
#include "dictionary/base_dictionary_translation_engine.h"

#include <fstream>
#include <sstream>

#include "foundation/ns_string_additions.h"
#include "html_text.h"
#include "platform/bundle.h"
#include "plist_reader.h"

namespace dictionary {

namespace {

// Looks up an engine's languages and language codes in its plist and builds the HTML page that
// shows a result. Each lookup goes through engineDictionary, and the small helpers here then walk
// down the nested dictionaries it returns. An unset result means the plist, a key or the expected
// type is missing, while an empty list means the entry exists but holds nothing usable. The page
// path picks a body text, loads header, body and footer templates in turn, and gives up at the
// first one missing.
constexpr const char* kEngineBaseErrorDomain = "BaseDictionaryTranslationEngine";

// An absent key and a value of another type both give nullptr, so callers need one check. The
// result is a pointer, not a copy, so the dictionary passed in has to outlive its use.
const platform::Dictionary* dictionaryAt(const platform::Dictionary& d, const std::string& key) {
    auto it = d.find(key);
    return it == d.end() ? nullptr : it->second.dictionary();
}

// Items that are not strings are skipped rather than failing the list: "A", 5, "B" gives "A", "B".
std::optional<StringList> stringsOf(const platform::Value* v) {
    if (!v || !v->array()) return std::nullopt;
    StringList out;
    for (const platform::Value& item : *v->array())
        if (item.string()) out.push_back(*item.string());
    return out;
}

// Only the keys are read, so a language is listed even when its own entry is malformed;
// destinationsOf then returns nothing for that language.
std::optional<StringList> keysOf(const std::optional<platform::Dictionary>& plist, const char* key) {
    if (!plist) return std::nullopt;
    const platform::Dictionary* d = dictionaryAt(*plist, key);
    if (!d) return std::nullopt;
    StringList out;
    for (const auto& [k, v] : *d)
        out.push_back(k);
    return out;
}

// Follows plist[key][from][inner], for example TranslationFromLanguages, then MLS_English, then
// TranslationToLanguages. A break at any step gives an unset result.
std::optional<StringList> destinationsOf(const std::optional<platform::Dictionary>& plist, const char* key,
                                         const char* inner, const OptString& from) {
    if (!plist || !from) return std::nullopt;
    const platform::Dictionary* d = dictionaryAt(*plist, key);
    const platform::Dictionary* entry = d ? dictionaryAt(*d, *from) : nullptr;
    if (!entry) return std::nullopt;
    auto it = entry->find(inner);
    return it == entry->end() ? std::nullopt : stringsOf(&it->second);
}

}  // namespace

// Works in one pass and never rescans the inserted argument, so percent signs inside it stay as
// they are. The first %@ takes the argument and later ones vanish: "50%% %@ %@" with "x" becomes
// "50% x ".
std::string formatTemplate(const std::string& templateText, const std::string& argument) {
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < templateText.size(); ++i) {
        char c = templateText[i];
        // The bound check lets a lone % at the very end fall through and be copied, as does a %
        // before any other character.
        if (c == '%' && i + 1 < templateText.size()) {
            char n = templateText[i + 1];
            if (n == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (n == '@') {
                if (!used) out += argument;
                used = true;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A template that is absent or cannot be opened is unset, but an empty file yields an empty
// string, which callers accept as found.
OptString htmlTemplateNamed(const std::string& name) {
    std::string path = platform::pathForResource(name, "html");
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<platform::Dictionary> BaseDictionaryTranslationEngine::engineDictionary() const {
    OptString name = fileNameOfPlist();
    if (!name) return std::nullopt;
    std::string path = platform::pathForResource(*name, "plist");
    if (path.empty()) return std::nullopt;
    auto value = readPlistFile(path);
    if (!value || !value->dictionary()) return std::nullopt;
    // Returns a copy, because the parsed value is local and ends with this call.
    return *value->dictionary();
}

std::optional<StringList> BaseDictionaryTranslationEngine::supportDictionaryFromLanguages() const {
    return keysOf(engineDictionary(), "DictionaryFromLanguages");
}

// The outer key is the same one that lists the source languages, so sources and their destinations
// come from one plist entry and cannot drift apart.
std::optional<StringList> BaseDictionaryTranslationEngine::supportDictionaryToLanguagesWithFromLanguage(
    const OptString& from) const {
    return destinationsOf(engineDictionary(), "DictionaryFromLanguages", "DictionaryToLanguages", from);
}

std::optional<StringList> BaseDictionaryTranslationEngine::supportTranslationFromLanguages() const {
    return keysOf(engineDictionary(), "TranslationFromLanguages");
}

std::optional<StringList> BaseDictionaryTranslationEngine::supportTranslationToLanguagesWithFromLanguage(
    const OptString& from) const {
    return destinationsOf(engineDictionary(), "TranslationFromLanguages", "TranslationToLanguages", from);
}

std::optional<StringList> BaseDictionaryTranslationEngine::supportTextToSpeechLanguages() const {
    // Kept in a named local because the iterator below points into it.
    auto plist = engineDictionary();
    if (!plist) return std::nullopt;
    auto it = plist->find("TextToSpeechLanguages");
    return it == plist->end() ? std::nullopt : stringsOf(&it->second);
}

// Unset for an unknown language or a code that is not a string; callers have to handle that before
// building a request.
OptString BaseDictionaryTranslationEngine::codeWithLanguage(const OptString& language) const {
    if (!language) return std::nullopt;
    auto plist = engineDictionary();
    if (!plist) return std::nullopt;
    const platform::Dictionary* codes = dictionaryAt(*plist, "Code");
    if (!codes) return std::nullopt;
    auto it = codes->find(*language);
    if (it == codes->end() || !it->second.string()) return std::nullopt;
    return *it->second.string();
}

OptString BaseDictionaryTranslationEngine::styledHTMLResultWithDictionaryResult(
    const OptString& dictionaryResult, const OptString& translationResult, const OptString&, const OptString&,
    NSErrorPtr* error) const {
    // Engines hand over outside text: a dictionary fragment keeps only its safe markup, everything else is
    // shown as text.
    std::string body;
    // Dictionary text wins over translation text, and an empty string counts as missing. With ""
    // and "a<b" the translation branch runs; with neither, the localized no-result message is
    // shown.
    if (dictionaryResult && !dictionaryResult->empty())
        body = sanitizedHTMLFragment(*dictionaryResult);
    else if (translationResult && !translationResult->empty())
        body = htmlEscaped(*translationResult);
    else
        body = htmlEscaped(foundation::NSStringAdditions::localizedFromTable(
            "MLS_DictionaryNoResult", "QZDictionaryTranslationController"));
    // All three template failures share the line number taken here, so the detail text is what
    // tells them apart.
    auto fail = [&](const char* detail) -> OptString {
        foundation::NSErrorCustom::makeError(
            error, kEngineBaseErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
            platform::Value(detail), false, false, "%s", foundation::kReasonOperationFailed);
        return std::nullopt;
    };
    OptString header = htmlTemplateNamed(dictionaryHTMLHeaderFileName());
    if (!header) return fail("headerHTML not found");
    OptString bodyTemplate = htmlTemplateNamed(dictionaryHTMLBodyFileName());
    if (!bodyTemplate) return fail("bodyDictionaryName.html not found");
    OptString footer = htmlTemplateNamed("Footer");
    if (!footer) return fail("footer html not found");
    // The header is joined unformatted, so a %% in it stays doubled. The footer is formatted with
    // an empty argument, which removes its %@ and turns %% into %.
    return "<html>" + *header + formatTemplate(*bodyTemplate, body) + formatTemplate(*footer, "") + "</html>";
}

}  // namespace dictionary
