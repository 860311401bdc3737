// The OCR languages' names and their one reading.
#include "toolcli/ocr_language.h"

#include <algorithm>
#include <cctype>

namespace toolcli {

namespace {

// A name as it is compared: lower case, without spaces, "_", "-", "(", ")" and "+", and without the
// front's "MLS_" prefix.
std::string foldedLanguageName(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '_' && c != '-' && c != '(' && c != ')' && c != '+')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (out.rfind("mls", 0) == 0 && out.size() > 3 && !std::isdigit(static_cast<unsigned char>(out[3])))
        out.erase(0, 3);
    return out;
}

std::string acceptedLanguageList(const std::vector<int>& accepted) {
    std::string list;
    for (const OcrLanguage& l : ocrLanguages()) {
        if (!accepted.empty() && std::find(accepted.begin(), accepted.end(), l.id) == accepted.end())
            continue;
        if (!list.empty()) list += ", ";
        list += l.name;
        std::string also = l.code;
        if (!l.aliases.empty()) also += (also.empty() ? "" : " ") + std::string(l.aliases[0]);
        if (!also.empty()) list += " (" + also + ")";
    }
    return list;
}

}  // namespace

const std::vector<OcrLanguage>& ocrLanguages() {
    static const std::vector<OcrLanguage> languages = {
        {1,
         "ChineseTraditional",
         "chi_tra",
         "MLS_ChineseTraditional",
         {"zh_TW", "zh-Hant", "TraditionalChinese"}},
        {1, "ChineseHongKong", "", "MLS_ChineseHongKong", {"zh_HK", "zh-Hant-HK"}},
        {2,
         "ChineseSimplified",
         "chi_sim",
         "MLS_ChineseSimplified",
         {"zh_CN", "zh-Hans", "SimplifiedChinese"}},
        {3, "Japanese", "jpn", "MLS_Japanese", {"ja", "ja_JP"}},
        {4, "Korean", "kor", "MLS_Korean", {"ko", "ko_KR"}},
        {4, "KoreanHanja", "", "MLS_Korean+Hanja", {"ko-Hani"}},
        {5, "English", "eng", "MLS_English", {"en"}},
        {6, "French", "fra", "MLS_French", {"fr"}},
        {7, "German", "deu", "MLS_German", {"de"}},
        {8, "Dutch", "nld", "MLS_Dutch", {"nl"}},
        {9, "Italian", "ita", "MLS_Italian", {"it"}},
        {10, "Spanish", "spa", "MLS_Spanish", {"es"}},
        {11, "Swedish", "swe", "MLS_Swedish", {"sv"}},
        {12, "Portuguese", "por", "MLS_Portuguese", {"pt"}},
        {13, "Norwegian", "nor", "MLS_Norwegian", {"no", "nb"}},
        {14, "Danish", "dan", "MLS_Danish", {"da"}},
        {15, "Finnish", "fin", "MLS_Finnish", {"fi"}},
        {16, "Turkish", "tur", "MLS_Turkish", {"tr"}},
        {17, "Russian", "rus", "MLS_Russian", {"ru"}},
        {18, "Polish", "pol", "MLS_Polish", {"pl"}},
        {19, "Hungarian", "hun", "MLS_Hungarian", {"hu"}},
        {20, "Slovenian", "slv", "MLS_Slovenian", {"sl"}},
        {21, "Romanian", "ron", "MLS_Romanian", {"ro"}},
        {22, "Czech", "ces", "MLS_Czech", {"cs"}},
        {23, "Slovak", "slk", "MLS_Slovak", {"sk"}},
        {24, "Croatian", "hrv", "MLS_Croatian", {"hr"}},
        {25, "Greek", "ell", "MLS_Greek", {"el"}},
        {26, "Alphanumeric", "", "", {"alnum"}},
        {27, "Indonesian", "ind", "MLS_Indonesian", {"id"}},
        {28, "Arabic", "ara", "MLS_Arabic", {"ar"}},
        {29, "Alphanumeric14", "", "", {"alnum14"}},
        {30, "Vietnamese", "vie", "MLS_Vietnamese", {"vi"}},
        {31, "Malay", "msa", "MLS_Malay", {"ms"}},
        {32, "Thai", "tha", "MLS_Thai", {"th"}},
    };
    return languages;
}

const OcrLanguage* findOcrLanguage(const std::string& text) {
    const std::string key = foldedLanguageName(text);
    if (key.empty()) return nullptr;
    // A number is the engine's id as it stands ("-5" is not 5).
    const bool number = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    for (const OcrLanguage& l : ocrLanguages()) {
        if (number) {
            if (text == std::to_string(l.id)) return &l;
            continue;
        }
        if (key == foldedLanguageName(l.name) || (*l.code && key == foldedLanguageName(l.code)) ||
            (*l.frontKey && key == foldedLanguageName(l.frontKey)))
            return &l;
        for (const char* alias : l.aliases)
            if (key == foldedLanguageName(alias)) return &l;
    }
    return nullptr;
}

const OcrLanguage* readOcrLanguage(const std::string& text, std::string* error,
                                   const std::vector<int>& accepted) {
    const OcrLanguage* language = findOcrLanguage(text);
    if (language != nullptr &&
        (accepted.empty() || std::find(accepted.begin(), accepted.end(), language->id) != accepted.end()))
        return language;
    if (error != nullptr) {
        *error = language == nullptr ? "--lang " + text + " names no OCR language"
                                     : "--lang " + text + " is not one this command reads";
        *error += "; it takes " + acceptedLanguageList(accepted) + ", or the engine's number of one";
    }
    return nullptr;
}

std::vector<int> ocrLanguageRange(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

}  // namespace toolcli
