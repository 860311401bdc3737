// The OCR language tables and their conversions.
#include "ocrfront/ocr_languages.h"

#include <algorithm>
#include <utility>

#include "platform/localization.h"

namespace ocrfront {

namespace {

// The languages of ids 5 to 32, as the mask conversion names them (none for the alphanumeric 26 and 29).
const char* const kLanguageById[33] = {
    nullptr,          nullptr,         nullptr,         nullptr,          nullptr,       "MLS_English",
    "MLS_French",     "MLS_German",    "MLS_Dutch",     "MLS_Italian",    "MLS_Spanish", "MLS_Swedish",
    "MLS_Portuguese", "MLS_Norwegian", "MLS_Danish",    "MLS_Finnish",    "MLS_Turkish", "MLS_Russian",
    "MLS_Polish",     "MLS_Hungarian", "MLS_Slovenian", "MLS_Romanian",   "MLS_Czech",   "MLS_Slovak",
    "MLS_Croatian",   "MLS_Greek",     nullptr,         "MLS_Indonesian", "MLS_Arabic",  nullptr,
    "MLS_Vietnamese", "MLS_Malay",     "MLS_Thai",
};

// Display names to masks, in the order they are tried.
const std::pair<const char*, OcrModeMask> kMasksByName[] = {
    {"MLS_ChineseHongKong", 0x30001},
    {"MLS_ChineseHongKong(Landscape)", 0x31001},
    {"MLS_ChineseHongKong(Portrait)", 0x32001},
    {"MLS_ChineseTraditional", 0x1},
    {"MLS_ChineseTraditional(Landscape)", 0x1001},
    {"MLS_ChineseTraditional(Portrait)", 0x2001},
    {"MLS_ChineseSimplified", 0x2},
    {"MLS_ChineseSimplified(Landscape)", 0x1002},
    {"MLS_ChineseSimplified(Portrait)", 0x2002},
    {"MLS_Czech", 0x1016},
    {"MLS_Danish", 0x100E},
    {"MLS_Dutch", 0x1008},
    {"MLS_English", 0x1005},
    {"MLS_Finnish", 0x100F},
    {"MLS_French", 0x1006},
    {"MLS_German", 0x1007},
    {"MLS_Greek", 0x1019},
    {"MLS_Hungarian", 0x1013},
    {"MLS_Indonesian", 0x101B},
    {"MLS_Italian", 0x1009},
    {"MLS_Japanese", 0x10003},
    {"MLS_Japanese(Landscape)", 0x11003},
    {"MLS_Japanese(Portrait)", 0x12003},
    {"MLS_Korean", 0x1004},
    {"MLS_Korean+Hanja", 0x21004},
    {"MLS_Norwegian", 0x100D},
    {"MLS_Polish", 0x1012},
    {"MLS_Portuguese", 0x100C},
    {"MLS_Romanian", 0x1015},
    {"MLS_Russian", 0x1011},
    {"MLS_Slovak", 0x1017},
    {"MLS_Spanish", 0x100A},
    {"MLS_Swedish", 0x100B},
    {"MLS_Thai", 0x1020},
    {"MLS_Vietnamese", 0x101E},
    {"MLS_Arabic", 0x101C},
    {"MLS_Croatian", 0x1018},
    {"MLS_Slovenian", 0x1014},
    {"MLS_Turkish", 0x1010},
    {"MLS_Malay", 0x101F},
};

}  // namespace

const std::map<std::string, OcrModeMask>& dictionaryOfAvailableOCRLanguages() {
    static const std::map<std::string, OcrModeMask> languages = {
        {"MLS_Arabic", 28},
        {"MLS_ChineseSimplified", 2},
        {"MLS_ChineseSimplified(Landscape)", 0x1002},
        {"MLS_ChineseSimplified(Portrait)", 0x2002},
        {"MLS_ChineseTraditional", 1},
        {"MLS_ChineseTraditional(Landscape)", 0x1001},
        {"MLS_ChineseTraditional(Portrait)", 0x2001},
        {"MLS_Croatian", 24},
        {"MLS_Czech", 22},
        {"MLS_Danish", 14},
        {"MLS_Dutch", 8},
        {"MLS_English", 5},
        {"MLS_Finnish", 15},
        {"MLS_French", 6},
        {"MLS_German", 7},
        {"MLS_Greek", 25},
        {"MLS_Hungarian", 19},
        {"MLS_Indonesian", 27},
        {"MLS_Italian", 9},
        {"MLS_Japanese", 0x10003},
        {"MLS_Japanese(Landscape)", 0x11003},
        {"MLS_Japanese(Portrait)", 0x12003},
        {"MLS_Korean", 4},
        {"MLS_Malay", 31},
        {"MLS_Norwegian", 13},
        {"MLS_Polish", 18},
        {"MLS_Portuguese", 12},
        {"MLS_Romanian", 21},
        {"MLS_Russian", 17},
        {"MLS_Slovak", 23},
        {"MLS_Slovenian", 20},
        {"MLS_Spanish", 10},
        {"MLS_Swedish", 11},
        {"MLS_Thai", 32},
        {"MLS_Turkish", 16},
        {"MLS_Vietnamese", 30},
    };
    return languages;
}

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

OcrModeMask modeMaskFromString(const std::optional<std::string>& s) {
    if (!s) return 0;
    std::string shown = platform::localizedString(*s);
    for (const auto& [key, mask] : kMasksByName)
        if (shown == platform::localizedString(key)) return mask;
    return 0;
}

std::optional<std::string> stringFromModeMask(OcrModeMask m) {
    unsigned id = m & 0x7F;
    bool portrait = m & 0x2000;
    switch (id) {
        case 1:
            if (m & 0x20000)
                return (m & 0x1000) ? "MLS_ChineseHongKong(Landscape)"
                       : portrait   ? "MLS_ChineseHongKong(Portrait)"
                                    : "MLS_ChineseHongKong";
            return portrait ? "MLS_ChineseTraditional(Portrait)" : "MLS_ChineseTraditional";
        case 2:
            return portrait ? "MLS_ChineseSimplified(Portrait)" : "MLS_ChineseSimplified";
        case 3:
            return portrait ? "MLS_Japanese(Portrait)" : "MLS_Japanese";
        case 4:
            return (m & 0x20000) ? "MLS_Korean+Hanja" : "MLS_Korean";
        default:
            if (id < 33 && kLanguageById[id]) return std::string(kLanguageById[id]);
            return std::nullopt;
    }
}

OcrModeMask modeMaskFromLanguageID(const std::string& key) {
    const auto& d = dictionaryOfAvailableOCRLanguages();
    auto it = d.find(key);
    return it == d.end() ? 5 : it->second;
}

}  // namespace ocrfront
