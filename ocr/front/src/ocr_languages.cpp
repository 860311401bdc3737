// The OCR language tables and their conversions.
#include "ocrfront/ocr_languages.h"

#include <algorithm>
#include <utility>

#include "ocrcore/ocr_language.h"
#include "platform/localization.h"

namespace ocrfront {

using namespace ocr::ids;

namespace {

// The languages of ids 5 to 32, as the mask conversion names them (none for the alphanumeric 26 and 29).
const char* const kLanguageById[kOcrLanguageCount] = {
    nullptr,          nullptr,         nullptr,         nullptr,          nullptr,       "MLS_English",
    "MLS_French",     "MLS_German",    "MLS_Dutch",     "MLS_Italian",    "MLS_Spanish", "MLS_Swedish",
    "MLS_Portuguese", "MLS_Norwegian", "MLS_Danish",    "MLS_Finnish",    "MLS_Turkish", "MLS_Russian",
    "MLS_Polish",     "MLS_Hungarian", "MLS_Slovenian", "MLS_Romanian",   "MLS_Czech",   "MLS_Slovak",
    "MLS_Croatian",   "MLS_Greek",     nullptr,         "MLS_Indonesian", "MLS_Arabic",  nullptr,
    "MLS_Vietnamese", "MLS_Malay",     "MLS_Thai",
};

// Display names to masks, in the order they are tried.
const std::pair<const char*, OcrModeMask> kMasksByName[] = {
    {"MLS_ChineseHongKong", kOcrChineseTraditional | kModeVariantA | kModeVariantB},
    {"MLS_ChineseHongKong(Landscape)",
     kOcrChineseTraditional | kModeVariantA | kModeVariantB | kModeHorizontal},
    {"MLS_ChineseHongKong(Portrait)", kOcrChineseTraditional | kModeVariantA | kModeVariantB | kModeVertical},
    {"MLS_ChineseTraditional", kOcrChineseTraditional},
    {"MLS_ChineseTraditional(Landscape)", kOcrChineseTraditional | kModeHorizontal},
    {"MLS_ChineseTraditional(Portrait)", kOcrChineseTraditional | kModeVertical},
    {"MLS_ChineseSimplified", kOcrChineseSimplified},
    {"MLS_ChineseSimplified(Landscape)", kOcrChineseSimplified | kModeHorizontal},
    {"MLS_ChineseSimplified(Portrait)", kOcrChineseSimplified | kModeVertical},
    {"MLS_Czech", kOcrCzech | kModeHorizontal},
    {"MLS_Danish", kOcrDanish | kModeHorizontal},
    {"MLS_Dutch", kOcrDutch | kModeHorizontal},
    {"MLS_English", kOcrEnglish | kModeHorizontal},
    {"MLS_Finnish", kOcrFinnish | kModeHorizontal},
    {"MLS_French", kOcrFrench | kModeHorizontal},
    {"MLS_German", kOcrGerman | kModeHorizontal},
    {"MLS_Greek", kOcrGreek | kModeHorizontal},
    {"MLS_Hungarian", kOcrHungarian | kModeHorizontal},
    {"MLS_Indonesian", kOcrIndonesian | kModeHorizontal},
    {"MLS_Italian", kOcrItalian | kModeHorizontal},
    {"MLS_Japanese", kOcrJapanese | kModeVariantA},
    {"MLS_Japanese(Landscape)", kOcrJapanese | kModeVariantA | kModeHorizontal},
    {"MLS_Japanese(Portrait)", kOcrJapanese | kModeVariantA | kModeVertical},
    {"MLS_Korean", kOcrKorean | kModeHorizontal},
    {"MLS_Korean+Hanja", kOcrKorean | kModeVariantB | kModeHorizontal},
    {"MLS_Norwegian", kOcrNorwegian | kModeHorizontal},
    {"MLS_Polish", kOcrPolish | kModeHorizontal},
    {"MLS_Portuguese", kOcrPortuguese | kModeHorizontal},
    {"MLS_Romanian", kOcrRomanian | kModeHorizontal},
    {"MLS_Russian", kOcrRussian | kModeHorizontal},
    {"MLS_Slovak", kOcrSlovak | kModeHorizontal},
    {"MLS_Spanish", kOcrSpanish | kModeHorizontal},
    {"MLS_Swedish", kOcrSwedish | kModeHorizontal},
    {"MLS_Thai", kOcrThai | kModeHorizontal},
    {"MLS_Vietnamese", kOcrVietnamese | kModeHorizontal},
    {"MLS_Arabic", kOcrArabic | kModeHorizontal},
    {"MLS_Croatian", kOcrCroatian | kModeHorizontal},
    {"MLS_Slovenian", kOcrSlovenian | kModeHorizontal},
    {"MLS_Turkish", kOcrTurkish | kModeHorizontal},
    {"MLS_Malay", kOcrMalay | kModeHorizontal},
};

}  // namespace

// Keys are the untranslated names. The masks differ from those in kMasksByName: English, Korean
// and the other languages without a layout suffix have no kModeHorizontal here, and the Hong Kong
// and Hanja names are absent. A mask therefore depends on which lookup produced it, so compare
// language bits rather than whole masks. The map is built once on first use, and the returned
// reference stays valid until the program exits.
const std::map<std::string, OcrModeMask>& dictionaryOfAvailableOCRLanguages() {
    static const std::map<std::string, OcrModeMask> languages = {
        {"MLS_Arabic", kOcrArabic},
        {"MLS_ChineseSimplified", kOcrChineseSimplified},
        {"MLS_ChineseSimplified(Landscape)", kOcrChineseSimplified | kModeHorizontal},
        {"MLS_ChineseSimplified(Portrait)", kOcrChineseSimplified | kModeVertical},
        {"MLS_ChineseTraditional", kOcrChineseTraditional},
        {"MLS_ChineseTraditional(Landscape)", kOcrChineseTraditional | kModeHorizontal},
        {"MLS_ChineseTraditional(Portrait)", kOcrChineseTraditional | kModeVertical},
        {"MLS_Croatian", kOcrCroatian},
        {"MLS_Czech", kOcrCzech},
        {"MLS_Danish", kOcrDanish},
        {"MLS_Dutch", kOcrDutch},
        {"MLS_English", kOcrEnglish},
        {"MLS_Finnish", kOcrFinnish},
        {"MLS_French", kOcrFrench},
        {"MLS_German", kOcrGerman},
        {"MLS_Greek", kOcrGreek},
        {"MLS_Hungarian", kOcrHungarian},
        {"MLS_Indonesian", kOcrIndonesian},
        {"MLS_Italian", kOcrItalian},
        {"MLS_Japanese", kOcrJapanese | kModeVariantA},
        {"MLS_Japanese(Landscape)", kOcrJapanese | kModeVariantA | kModeHorizontal},
        {"MLS_Japanese(Portrait)", kOcrJapanese | kModeVariantA | kModeVertical},
        {"MLS_Korean", kOcrKorean},
        {"MLS_Malay", kOcrMalay},
        {"MLS_Norwegian", kOcrNorwegian},
        {"MLS_Polish", kOcrPolish},
        {"MLS_Portuguese", kOcrPortuguese},
        {"MLS_Romanian", kOcrRomanian},
        {"MLS_Russian", kOcrRussian},
        {"MLS_Slovak", kOcrSlovak},
        {"MLS_Slovenian", kOcrSlovenian},
        {"MLS_Spanish", kOcrSpanish},
        {"MLS_Swedish", kOcrSwedish},
        {"MLS_Thai", kOcrThai},
        {"MLS_Turkish", kOcrTurkish},
        {"MLS_Vietnamese", kOcrVietnamese},
    };
    return languages;
}

// The keys are copied once from the dictionary on the first call, which also builds the dictionary
// if nothing has used it yet. "MLS_ChineseSimplified" comes before its "(Landscape)" form, and
// that before "(Portrait)". Later calls return the same vector.
const std::vector<std::string>& arrayOfAvailableOCRLanguages() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& [key, mask] : dictionaryOfAvailableOCRLanguages())
            k.push_back(key);
        std::sort(k.begin(), k.end());  // byte order: a key before the same key with a suffix
        return k;
    }();
    return keys;
}

// Finds a mask by the name as the user sees it. A missing string and an unknown name both give 0,
// unlike modeMaskFromLanguageID, which falls back to 5.
OcrModeMask modeMaskFromString(const std::optional<std::string>& s) {
    if (!s) return 0;
    // The input and the table keys go through the same localization, so the comparison is between
    // displayed texts.
    std::string shown = platform::localizedString(*s);
    // The first match wins. If two keys were translated to the same text, the one earlier in
    // kMasksByName would decide the mask, so the order of that table matters. The keys are
    // localized again on each call.
    for (const auto& [key, mask] : kMasksByName)
        if (shown == platform::localizedString(key)) return mask;
    return 0;
}

// Not an exact inverse of modeMaskFromString, because some flags have no name here. The mask of
// "MLS_ChineseTraditional(Landscape)" comes back as "MLS_ChineseTraditional", since only the Hong
// Kong names look at kModeHorizontal. The result is a key, not a localized text.
std::optional<std::string> stringFromModeMask(OcrModeMask m) {
    unsigned id = m & kModeLanguageBits;
    bool portrait = m & kModeVertical;
    switch (id) {
        case kOcrChineseTraditional:
            // kModeVariantB alone separates Hong Kong from plain Traditional Chinese;
            // kModeVariantA is not consulted. If both layout bits are set, the horizontal one
            // wins, because it is tested first.
            if (m & kModeVariantB)
                return (m & kModeHorizontal) ? "MLS_ChineseHongKong(Landscape)"
                       : portrait            ? "MLS_ChineseHongKong(Portrait)"
                                             : "MLS_ChineseHongKong";
            return portrait ? "MLS_ChineseTraditional(Portrait)" : "MLS_ChineseTraditional";
        case kOcrChineseSimplified:
            return portrait ? "MLS_ChineseSimplified(Portrait)" : "MLS_ChineseSimplified";
        case kOcrJapanese:
            return portrait ? "MLS_Japanese(Portrait)" : "MLS_Japanese";
        case kOcrKorean:
            // kModeVariantB means Hanja for Korean, while for Traditional Chinese the same bit
            // selects Hong Kong, so the flag has meaning only together with the language id.
            return (m & kModeVariantB) ? "MLS_Korean+Hanja" : "MLS_Korean";
        default:
            // The bound check has to come before the table read, as the language bits may hold an
            // id beyond the table. Null entries, such as 26 and 29, give nullopt just like an id
            // out of range. Layout flags are ignored here: English with or without kModeHorizontal
            // is "MLS_English".
            if (id < kOcrLanguageCount && kLanguageById[id]) return std::string(kLanguageById[id]);
            return std::nullopt;
    }
}

// Looks up the exact key, with no localization, so a displayed name in another language is not
// found.
OcrModeMask modeMaskFromLanguageID(const std::string& key) {
    const auto& d = dictionaryOfAvailableOCRLanguages();
    auto it = d.find(key);
    // 5 is the id that kLanguageById lists as English, so a key outside the dictionary yields
    // plain English with no layout flag. A caller cannot tell this fallback from a real request
    // for "MLS_English".
    return it == d.end() ? 5 : it->second;
}

}  // namespace ocrfront
