// The alphabetic line recognizer from the command line: one image as one text line, and the word-list
// lookups of the English and alphanumeric builds.
//
//   ocr textline IMG --lang ID [--charset N] [--skip merge,split,group,words]
//   ocr lookup --lang ID WORD...        (a word list of the build missing, empty or damaged: named, exit 1)
//   ocr glyph IMG --lang ID --single [--charset N]
//
// Lookups of the second-generation builds (ids 16-25) go through the started build (second_words_commands),
// those of the Western European build (ids 6-15) through its word check (western_lookup_command),
// those of the Thai build (id 32) through thai_commands and those of the Vietnamese build (id 30) through
// viet_commands; Arabic lines (id 28) are read in arabic_textline.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "alphaline/class_tables.h"
#include "alphaline/word_lists.h"
#include "alphaline_alnum/alnum_build.h"
#include "alphaline_english/english_build.h"
#include "arabic_textline.h"
#include "arabic_words_commands.h"
#include "commands.h"
#include "langres/code_pages.h"
#include "ocrcore/engine_entry.h"
#include "pictures.h"
#include "second_textline.h"
#include "second_words_commands.h"
#include "thai_commands.h"
#include "viet_commands.h"
#include "word_list_fault.h"

namespace ocrtool {

namespace {

// The build a language runs on: sub-language 1-3 of the English build, or 0 for the alphanumeric one.
bool routeOf(int id, int* subLanguage) {
    if (id >= 1 && id <= 5)
        *subLanguage = 1;
    else if (id == 27)
        *subLanguage = 2;
    else if (id == 31)
        *subLanguage = 3;
    else if (id == 26 || id == 29)
        *subLanguage = 0;
    else
        return false;
    return true;
}

// The pass groups named in a --skip list (comma-separated); false on a name outside the four.
bool parseSkipped(const std::string& list, std::uint8_t* bits) {
    *bits = 0;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string name = list.substr(start, comma - start);
        if (name == "merge")
            *bits |= alphaline::kMergePasses;
        else if (name == "split")
            *bits |= alphaline::kSplitPasses;
        else if (name == "group")
            *bits |= alphaline::kGroupPasses;
        else if (name == "words")
            *bits |= alphaline::kWordPasses;
        else
            return false;
        start = comma + 1;
    }
    return true;
}

// --lang NAME at args[*i]: false when args[*i] is not --lang or has no value; a name that is no language
// (or none of `accepted`) is a usage error.
bool parseLanguage(const Args& args, std::size_t* i, int* id, const std::vector<int>& accepted = {}) {
    if (args[*i] != "--lang" || *i + 1 >= args.size()) return false;
    *id = LanguageIdOf(args[*i + 1], accepted);
    *i += 2;
    return true;
}

}  // namespace

int singleGlyphCommand(const Args& args) {
    std::string path;
    int id = -1, charset = 7;
    bool single = false;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == "--lang") {
            std::vector<int> glyphLanguages = toolcli::ocrLanguageRange(6, 15);
            glyphLanguages.push_back(kVietLanguage);
            if (!parseLanguage(args, &i, &id, glyphLanguages)) return usageError("--lang needs a language");
        } else if (args[i] == "--single") {
            single = true;
            ++i;
        } else if (args[i] == "--charset" && i + 1 < args.size()) {
            try {
                charset = std::stoi(args[i + 1]);
            } catch (...) {
                return usageError("--charset needs a number");
            }
            i += 2;
        } else if (path.empty()) {
            path = args[i++];
        } else {
            path.clear();
            break;
        }
    }
    if (single && !path.empty() && id == kVietLanguage) return VietSingleGlyph(path, charset);
    if (!single || path.empty() || !IsWesternLanguage(id))
        return usageError(takes("glyph IMG --lang ID --single [--charset N] (ID 6-15, 30)"));
    return WesternSingleGlyph(path, id, charset);
}

int textlineCommand(const Args& args) {
    std::string path;
    int id = -1, charset = 7;
    std::uint8_t skipped = 0;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == "--skip") {
            if (i + 1 >= args.size() || !parseSkipped(args[i + 1], &skipped))
                return usageError("--skip takes a comma-separated list of merge, split, group, words");
            i += 2;
        } else if (args[i] == "--lang") {
            if (!parseLanguage(args, &i, &id)) return usageError("--lang needs a language");
        } else if (args[i] == "--charset" && i + 1 < args.size()) {
            try {
                charset = std::stoi(args[i + 1]);
            } catch (...) {
                return usageError("--charset needs a number");
            }
            i += 2;
        } else if (path.empty()) {
            path = args[i++];
        } else {
            return usageError(takes("textline IMG --lang ID [--charset N] [--skip GROUPS]"));
        }
    }
    if (!path.empty() && (IsSecondGenerationLanguage(id) || IsWesternLanguage(id)))
        return SecondGenerationTextline(path, id, charset, skipped);
    if (!path.empty() && id == kThaiLanguage) return ThaiTextline(path, charset);
    if (!path.empty() && id == kVietLanguage) return VietTextline(path, charset);
    if (!path.empty() && id == kArabicLanguage) return ArabicTextline(path, charset);
    int subLanguage = 0;
    if (path.empty() || !routeOf(id, &subLanguage))
        return usageError(takes("textline IMG --lang ID [--charset N] (ID 1-32)"));
    Picture picture, line;
    std::string error;
    if (!LoadPicture(path, &picture, &error) || !ConvertPicture(picture, 1, &line, &error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    std::vector<std::uint8_t> result(6146, 0);
    int status;
    alphaline::english::State().skippedPasses = skipped;
    alphaline::alnum::State().skippedPasses = skipped;
    if (subLanguage) {
        alphaline::english::AcquireLineRecognizer(static_cast<std::int16_t>(subLanguage));
        status = alphaline::english::RecognizeTextLine(result.data(), static_cast<std::int16_t>(charset),
                                                       static_cast<std::int16_t>(subLanguage), line.image);
        alphaline::english::ReleaseLineRecognizer();
    } else {
        alphaline::alnum::AcquireLineRecognizer();
        status = alphaline::alnum::RecognizeTextLine(result.data(), id == 29 ? 20 : charset, line.image);
        alphaline::alnum::ReleaseLineRecognizer();
    }
    if (!status) {
        std::cout << "status 0\n";
        return 1;
    }
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(result[at] | result[at + 1] << 8); };
    const unsigned count = u16(0);
    std::string text, entries;
    for (unsigned e = 0; e < count; ++e) {
        const std::size_t at = 2 + 10 * e;
        const std::uint32_t unicode = alphaline::UnicodeOfCode(result[at]);
        text += alphaline::Utf8OfCode(result[at]);
        char row[96];
        std::snprintf(row, sizeof row, "U+%04X %u %u %u %u %u\n", unicode, result[at + 1], u16(at + 2),
                      u16(at + 4), u16(at + 6), u16(at + 8));
        entries += row;
    }
    std::cout << text << "\n" << entries;
    return 0;
}

int lookupCommand(const Args& args) {
    std::size_t i = 0;
    int id = -1, subLanguage = 0;
    if (!args.empty() && parseLanguage(args, &i, &id) && IsSecondGenerationLanguage(id) && i < args.size())
        return SecondGenerationLookup(args, i, id);
    if (id == 28 && i < args.size()) return ArabicLookup(args, i);
    if (id == kThaiLanguage && i < args.size()) return ThaiLookup(args, i);
    if (id == kVietLanguage && i < args.size()) return VietLookup(args, i);
    i = 0;
    if (!args.empty() && parseLanguage(args, &i, &id) && id >= 6 && id <= 15 && i < args.size())
        return WesternLookup(args, i, id);
    i = 0;
    if (args.empty() || !parseLanguage(args, &i, &id) || !routeOf(id, &subLanguage) || i >= args.size())
        return usageError(takes("lookup --lang ID [--trace] WORD... (ID 1-32)"));
    if (subLanguage) {
        alphaline::english::AcquireLineRecognizer(static_cast<std::int16_t>(subLanguage));
        const alphaline::WordLists& lists = alphaline::english::State().lists;
        // Without its list every word would read as "not loaded": the run fails, naming the file.
        if (!lists.flagged.mapped()) {
            const char* files[] = {"dict_eng.dat", "dict_id.dat", "dict_my.dat"};
            alphaline::english::ReleaseLineRecognizer();
            return RefuseWordList(files[subLanguage - 1]);
        }
        // The list of the build's first start is the one searched.
        const std::uint16_t s = static_cast<std::uint16_t>(subLanguage);
        for (; i < args.size(); ++i) {
            const char* w = args[i].c_str();
            std::cout << args[i] << " " << alphaline::LookupLexiconWord(lists, s, w, 65535) << " "
                      << alphaline::StripEnglishSuffixes(lists, s, w) << " "
                      << alphaline::IsLexiconWord(lists, s, w) << "\n";
        }
        alphaline::english::ReleaseLineRecognizer();
        return 0;
    }
    alphaline::alnum::AcquireLineRecognizer();
    const alphaline::WordLists& lists = alphaline::alnum::State().lists;
    if (!lists.plain.mapped() || !lists.flagged.mapped()) {
        const char* missing = lists.plain.mapped() ? "dicteng.dat" : "dict_eng.dat";
        alphaline::alnum::ReleaseLineRecognizer();
        return RefuseWordList(missing);
    }
    for (; i < args.size(); ++i) {
        const char* w = args[i].c_str();
        alphaline::WordSuggestion stems[alphaline::kMaxSuggestions];
        std::int32_t count = 0;
        std::int32_t rules = alphaline::StripFlaggedSuffixes(lists, w, stems, &count);
        std::cout << args[i] << " " << alphaline::LookupPlainWord(lists, w, 0) << " "
                  << alphaline::LookupFlaggedWord(lists, w, 65535) << " " << rules << "\n";
        for (int k = 0; k < count; ++k) {
            char tag[16];
            std::snprintf(tag, sizeof tag, "0x%X", stems[k].score);
            std::cout << "stem " << stems[k].text << " " << tag << "\n";
        }
    }
    alphaline::alnum::ReleaseLineRecognizer();
    return 0;
}

}  // namespace ocrtool
