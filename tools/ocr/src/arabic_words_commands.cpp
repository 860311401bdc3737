// The Arabic word list's lookups and base forms. The list is mapped as the build's start maps it and
// unmapped at the end; words are UTF-8 and converted to 16-bit units.
#include "arabic_words_commands.h"

#include <iostream>
#include <string>
#include <vector>

#include "alphaline_arabic/arabic_base_forms.h"
#include "alphaline_arabic/arabic_word_list.h"
#include "langres/code_pages.h"
#include "word_list_fault.h"

namespace ocrtool {

namespace {

constexpr int kArabicWordsLanguage = 28;
constexpr std::uint16_t kArabicSubLanguage = 2;

std::vector<langres::U16> unitsOf(const std::string& word) {
    std::vector<langres::U16> units(word.size() + 2);
    langres::Utf8ToUtf16(units.data(), reinterpret_cast<const std::uint8_t*>(word.c_str()),
                         static_cast<int>(word.size()));
    return units;
}

std::string arabicUtf8Of(const langres::U16* units) {
    std::string out;
    for (; *units; ++units) {
        char bytes[4];
        out.append(bytes, static_cast<std::size_t>(langres::Utf8EncodeUnit(bytes, *units)));
    }
    return out;
}

// Maps the list for the words from argument `i` on, prints a line a word and unmaps it; a list that cannot
// be mapped is named and no word is looked up (1).
template <typename Line>
int eachWord(const Args& args, std::size_t i, Line line) {
    if (!alphaline::arabic::LoadLexicon(kArabicSubLanguage)) {
        alphaline::arabic::UnloadLexicon();
        return RefuseWordList("dict_ar.dat");
    }
    for (; i < args.size(); ++i)
        std::cout << args[i] << " " << line(unitsOf(args[i])) << "\n";
    alphaline::arabic::UnloadLexicon();
    return 0;
}

}  // namespace

int ArabicLookup(const Args& args, std::size_t i) {
    return eachWord(args, i, [](const std::vector<langres::U16>& word) {
        return std::to_string(alphaline::arabic::LookupLexiconWordWide(word.data()));
    });
}

int baseformCommand(const Args& args) {
    if (args.size() < 3 || args[0] != "--lang" || LanguageIdOf(args[1], {kArabicWordsLanguage}) == 0)
        return usageError(takes("baseform --lang 28 WORD..."));
    return eachWord(args, 2, [](const std::vector<langres::U16>& word) {
        const int lookup = alphaline::arabic::LookupLexiconWordWide(word.data());
        std::string rule = "0", base = "-";
        if (lookup == 0) {
            base = arabicUtf8Of(word.data());
        } else if (lookup == -1) {
            std::vector<langres::U16> output(word.size() + 2);
            const int r =
                alphaline::arabic::FindArabicPrototypeWord(kArabicWordsLanguage, word.data(), output.data());
            if (r > 0) {
                rule = std::to_string(r);
                base = arabicUtf8Of(output.data());
            }
        }
        return std::to_string(lookup) + " " + rule + " " + base;
    });
}

}  // namespace ocrtool
