// The OCR languages as the command-line tools take them (`--lang NAME`): one reading for every program, by
// the names a user knows. A language is named by its English name ("English", "ChineseSimplified"),
// tesseract's code ("eng", "chi_sim"), a language tag ("en", "zh_CN", "zh-Hans"), the front's identifier
// ("MLS_English") or the engine's number (5); case, spaces, "_", "-" and parentheses do not count.
#pragma once

#include <string>
#include <vector>

namespace toolcli {

struct OcrLanguage {
    int id;                // the engine's language id, 1 to 32
    const char* name;      // the English name the error messages show
    const char* code;      // tesseract's code ("" where it has none)
    const char* frontKey;  // the front's language identifier ("" where it has none)
    // The language tags and other names it is known by.
    std::vector<const char*> aliases;
};

// Every language, in the order of their ids (Hong Kong Chinese and Korean with Hanja after the plain forms).
const std::vector<OcrLanguage>& ocrLanguages();

// The language `text` names, or nullptr.
const OcrLanguage* findOcrLanguage(const std::string& text);

// The language `text` names among the ids of `accepted` (every language when it is empty). On a name that is
// no language, or one outside `accepted`, nullptr, and `*error` says so and lists the names accepted.
const OcrLanguage* readOcrLanguage(const std::string& text, std::string* error,
                                   const std::vector<int>& accepted = {});

// The ids first to last, for `accepted`.
std::vector<int> ocrLanguageRange(int first, int last);

}  // namespace toolcli
