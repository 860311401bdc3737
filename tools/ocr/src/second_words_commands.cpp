// The second-generation builds' word lists from the command line. The id's build is started as the
// language loader starts it and its own list is searched; words are UTF-8, converted to the build's code
// page (a word the page cannot hold is an error for that word).
//
//   ocr lookup --lang 18..24 WORD...  prints `WORD lookup rules listed` (0 found)
//   ocr lookup --lang 16|25 WORD...   prints `WORD lookup` (1 found)
//   ocr lookup --lang 17 WORD...      prints `WORD lookup suggestion-lookup` (1 found)
//   ocr suggest --lang ID WORD...     (Central European, Greek, Cyrillic) prints `WORD result`, then a
//                                     `SUGGESTION score position:code...` line a suggestion
// A word list that is missing, empty or damaged is named and no word is looked up (exit 1).
#include "second_words_commands.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "alphaline/second_words.h"
#include "alphaline_ce/ce_build.h"
#include "alphaline_ce/ce_word_passes.h"
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline_cyrillic/cyrillic_words.h"
#include "alphaline_greek/greek_build.h"
#include "alphaline_greek/greek_words.h"
#include "alphaline_turkish/turkish_build.h"
#include "alphaline_turkish/turkish_words.h"
#include "langres/code_pages.h"
#include "platform/utf8.h"
#include "second_textline.h"
#include "word_list_fault.h"

namespace ocrtool {

bool toPage(const std::string& word, int id, std::string* bytes) {
    std::vector<langres::U16> units(word.size() + 2);
    langres::Utf8ToUtf16(units.data(), reinterpret_cast<const std::uint8_t*>(word.c_str()),
                         static_cast<int>(word.size()));
    bytes->clear();
    for (std::size_t k = 0; units[k]; ++k) {
        const langres::U16 u = units[k];
        const langres::U16 b = u < 0x80 ? u : langres::UnicodeToEngineCode(u, id);
        if (b == 0 || b > 0xFF || (u >= 0x80 && langres::EngineCodeToUnicode(b, id, 0) != u)) return false;
        *bytes += static_cast<char>(b);
    }
    return true;
}

const char* codePageOf(int id) {
    if (id >= 6 && id <= 15) return "CP1252";
    return id == 16 ? "CP1254" : id == 17 ? "CP1251" : id == 25 ? "CP1253" : "CP1250";
}

std::string utf8Of(const std::string& bytes, int id) {
    std::string out;
    for (char c : bytes) {
        platform::appendUtf8(out, UnicodeOfPageCode(codePageOf(id), static_cast<std::uint8_t>(c)));
    }
    return out;
}

namespace {

// The started build of an id: its tables, state, word spec (null: no suggestions), release, and the word
// list it maps with the list's file name.
struct StartedBuild {
    const alphaline::SecondBuildTables* tables;
    alphaline::LineRecognizerState* state;
    const alphaline::SecondWordSpec* words;
    int (*release)();
    const langres::MappedSlot* list;
    const char* listName;
};

StartedBuild start(int id) {
    using namespace alphaline;
    if (id == 16) {
        turkish::AcquireLineRecognizer();
        return {&turkish::BuildTables(),         &turkish::State(),         nullptr,
                &turkish::ReleaseLineRecognizer, &turkish::BuildWordList(), "dict_tky.dat"};
    }
    if (id == 17) {
        cyrillic::AcquireLineRecognizer();
        return {&cyrillic::BuildTables(),         &cyrillic::State(),         &cyrillic::WordSpec(),
                &cyrillic::ReleaseLineRecognizer, &cyrillic::BuildWordList(), "dict_ru.dat"};
    }
    if (id == 25) {
        greek::AcquireLineRecognizer();
        return {&greek::BuildTables(),         &greek::State(),         &greek::WordSpec(),
                &greek::ReleaseLineRecognizer, &greek::BuildWordList(), "dict_gr.dat"};
    }
    ce::AcquireLineRecognizer(static_cast<std::int16_t>(id - 16));
    return {&ce::BuildTables(),   &ce::State(),
            &ce::WordSpec(),      &ce::ReleaseLineRecognizer,
            &ce::WordList().slot, ce::WordListFileName(static_cast<std::uint16_t>(id - 16))};
}

// True with the build's list mapped; false, the list named on standard error and the build released,
// without it.
bool listMapped(const StartedBuild& build) {
    if (build.list->mapped()) return true;
    build.release();
    RefuseWordList(build.listName);
    return false;
}

std::string lookupLine(int id, const std::string& w) {
    using namespace alphaline;
    if (id == 16) {
        // Turkish words are looked up as its word texts hold them, folded.
        std::string folded = w;
        for (char& c : folded)
            c = static_cast<char>(turkish::FoldCase1254(static_cast<std::uint8_t>(c)));
        return std::to_string(turkish::LookupLexiconWord(turkish::BuildWordList(), folded.c_str()));
    }
    if (id == 17)
        return std::to_string(cyrillic::LookupLexiconWord(cyrillic::BuildWordList(), w.c_str())) + " " +
               std::to_string(cyrillic::LookupSuggestionWord(cyrillic::BuildWordList(), w.c_str()));
    if (id == 25) return std::to_string(greek::LookupLexiconWord(greek::BuildWordList(), w.c_str()));
    const ce::WordListState& list = ce::WordList();
    return std::to_string(ce::LookupLexiconWord(list, w.c_str())) + " " +
           std::to_string(ce::ApplyLanguageRules(list, w.c_str())) + " " +
           std::to_string(ce::IsLexiconWord(list, w.c_str()));
}

// --lang NAME of a suggestion build (Russian, the Central European languages, Greek) and a word after it.
bool parseId(const Args& args, int* id) {
    if (args.size() < 3 || args[0] != "--lang") return false;
    *id = LanguageIdOf(args[1], toolcli::ocrLanguageRange(17, 25));
    return true;
}

}  // namespace

int SecondGenerationLookup(const Args& args, std::size_t i, int id) {
    const StartedBuild build = start(id);
    if (!listMapped(build)) return 1;
    int failed = 0;
    for (; i < args.size(); ++i) {
        std::string w;
        if (!toPage(args[i], id, &w)) {
            std::cerr << "ocr: " << args[i] << ": not writable in code page " << codePageOf(id) + 2 << "\n";
            failed = 1;
            continue;
        }
        std::cout << args[i] << " " << lookupLine(id, w) << "\n";
    }
    build.release();
    return failed;
}

int suggestCommand(const Args& args) {
    int id = -1;
    if (!parseId(args, &id) || !(id == 17 || id == 25 || (id >= 18 && id <= 24)))
        return usageError(takes("suggest --lang ID WORD... (ID 17, 18-24, 25)"));
    const StartedBuild build = start(id);
    if (!listMapped(build)) return 1;
    alphaline::LineRecognitionContext context;
    context.profile = &build.tables->profile;
    context.state = build.state;
    int failed = 0;
    for (std::size_t i = 2; i < args.size(); ++i) {
        std::string w;
        if (!toPage(args[i], id, &w)) {
            std::cerr << "ocr: " << args[i] << ": not writable in code page " << codePageOf(id) + 2 << "\n";
            failed = 1;
            continue;
        }
        alphaline::WordSuggestion list[alphaline::kMaxSuggestions] = {};
        std::int32_t count = 0;
        const std::int32_t result =
            alphaline::SuggestSecondWords(&context, *build.words, w.c_str(), list, &count);
        std::cout << args[i] << " " << result << "\n";
        for (int k = 0; k < count; ++k) {
            std::cout << utf8Of(list[k].text, id) << " " << static_cast<std::int32_t>(list[k].score);
            for (int e = 0; e < list[k].editCount; ++e)
                std::cout << " " << list[k].edits[e].position << ":" << list[k].edits[e].operation;
            std::cout << "\n";
        }
    }
    build.release();
    return failed;
}

}  // namespace ocrtool
