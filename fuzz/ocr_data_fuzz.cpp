// The OCR engine's data files, each mapped from the data directory by its own loaders and used for a few
// look-ups or one classification. The first byte picks the file kind:
//   0      the English word list (dict_eng.dat): the language resources and the alphabetic line build
//   1      the German word list and root list (dict_ger.dat, rootword_ger.dat)
//   2      a 16-bit word list (dict_vn.dat)
//   3-6    the phrase file of Big5, GB, Shift-JIS or KS X 1001 (phbig30.dat ... phksc30.dat), with the
//          Korean word lists (ksc_grammar.dat, ksc_rootword.dat) for 6, then the code table that the phrase
//          passes map with it, through the language resources and the phrase dictionaries of the passes
//   7-10   the code table of the same four (tab_b5.dat ... tab_ks.dat)
//   11     the Big5/GB conversion files (BIG5-GB.DAT, GB-BIG5.DAT)
//   12-15  a CJK classifier file (cocr_trad, cocr_sim, jocr, kocr)
// For kinds 0-11 the rest of the input is the files in that order, then the words to look up (UTF-8, one
// a line), split at "\n--\n". A classifier file is large and of a fixed layout, so for kinds 12-15 the rest
// is a change to the fixture file in that layout: a 16-bit count of bytes cut from its end, then edits of
// a 32-bit offset (taken modulo the size), a length byte and that many bytes; the fixture's glyphs are
// then classified.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "alphaline/records.h"
#include "alphaline/word_lists.h"
#include "fuzz_support.h"
#include "langres/code_pages.h"
#include "langres/data_directory.h"
#include "langres/langres_services.h"
#include "langres/language_resources.h"
#include "langres/prefix_prediction.h"
#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/cjk_data.h"
#include "ocrcharrec/code_tables.h"
#include "ocrcharrec/korean_words.h"
#include "ocrcharrec/phrase_dictionary.h"
#include "ocrcore/kernel_codepages.h"

namespace fs = std::filesystem;

namespace {

void put(const std::string& name, const std::string& bytes) {
    fuzzsupport::writeFile(fuzzsupport::scratchDir() / name,
                           reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A word as zero-ended UTF-16 (at most 40 units).
std::vector<langres::U16> wide(const std::string& word) {
    std::vector<langres::U16> out(42, 0);
    langres::Utf8ToUtf16(out.data(), reinterpret_cast<const std::uint8_t*>(word.c_str()),
                         static_cast<int>(std::min<size_t>(word.size(), 40)));
    out[41] = 0;
    return out;
}

// A word in the 8-bit code page of a language (letters it has no code for become '?'), at most 30 bytes.
std::string narrow(const std::string& word, int languageId) {
    const std::vector<langres::U16> units = wide(word);
    std::string out;
    for (size_t i = 0; units[i] != 0 && out.size() < 30; ++i) {
        const langres::U16 code = langres::UnicodeToEngineCode(units[i], languageId);
        out.push_back(code == 0 || code > 0xFF ? '?' : static_cast<char>(code));
    }
    return out;
}

void predict(int (*road)(std::uint32_t, const langres::U16*, langres::U16*, std::int16_t), int languageId,
             const std::vector<langres::U16>& prefix) {
    langres::U16 output[10 * 32 + 1];
    (void)road(static_cast<std::uint32_t>(languageId), prefix.data(), output, 10);
}

void wordLists(int languageId, const std::vector<std::string>& words) {
    if (!langres::LexiconFilesLoad(languageId)) return;
    const bool wideList = languageId == 30;
    for (const std::string& w : words) {
        const std::vector<langres::U16> units = wide(w);
        if (wideList) {
            predict(langres::PredictWideWords, languageId, units);
            continue;
        }
        const std::string bytes = narrow(w, languageId);
        (void)langres::IsDictionaryWord(languageId, bytes.c_str(), 0xFFFF);
        (void)langres::IsDictionaryWord(languageId, bytes.c_str(), 1);
        (void)langres::IsRootWord(languageId, bytes.c_str(), 0xFFFF);
        predict(langres::PredictCodePageWords, languageId, units);
    }
}

void englishBuild(const std::vector<std::string>& words) {
    alphaline::WordLists lists;
    if (alphaline::LoadLexicon(&lists, 1))
        for (const std::string& w : words) {
            const std::string bytes = narrow(w, 5);
            (void)alphaline::IsLexiconWord(lists, 1, bytes.c_str());
            (void)alphaline::LookupLexiconWord(lists, 1, bytes.c_str(), 2);
        }
    alphaline::UnloadLexicon(&lists);
    if (alphaline::LoadLexiconHeader(&lists))
        for (const std::string& w : words)
            (void)alphaline::LookupPlainWord(lists, narrow(w, 5).c_str(), 0);
    alphaline::UnloadLexiconHeader(&lists);
}

void phrases(int languageIndex, const std::vector<std::string>& words) {
    langres::LanguageResources& r = langres::languageResources();
    if (langres::PhraseFilesLoad(r.phrases, languageIndex)) {
        for (const std::string& w : words) {
            const std::vector<langres::U16> units = wide(w);
            (void)langres::PhraseLookup(units.data());
            (void)langres::GrammarWordLookup(units.data());
            (void)langres::RootWordLookupWide(units.data());
            predict(langres::PredictPhrases, languageIndex, units);
        }
        langres::PhraseFilesUnload(r.phrases);
    }
    ocr::Ph30Dictionary& d = languageIndex == 3   ? ocr::Ph30JapaneseDictionary()
                             : languageIndex == 4 ? ocr::Ph30KoreanDictionary()
                                                  : ocr::Ph30ChineseDictionary();
    if (ocr::Ph30Load(&d, languageIndex)) {
        for (const std::string& w : words) {
            const std::vector<langres::U16> units = wide(w);
            const auto* u = reinterpret_cast<const std::uint16_t*>(units.data());
            (void)ocr::Ph30Contains(d, u);
            const std::uint8_t *begin, *end;
            (void)ocr::Ph30EntryRecords(d, u[0], &begin, &end);
            if (languageIndex != 4) continue;
            std::uint16_t out[64] = {};
            (void)ocr::KoGrammarFind(u);
            (void)ocr::KoRootFind(u);
            (void)ocr::Ph30WordStatus(u);
            (void)ocr::KoGrammarSplit(4, u, out);
            (void)ocr::KoRootSplit(4, u, out);
        }
        ocr::Ph30Unload(&d);
    }
}

void codeTables(int languageIndex) {
    // Every lead byte with a spread of trail bytes, through both readers of the table.
    if (langres::OcrCodeTableLoad(languageIndex)) {
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; trail += 7) {
                const auto code = static_cast<langres::U16>(lead | trail << 8);
                (void)langres::EngineCodeToUnicode(code, languageIndex, 0);
                (void)langres::EngineCodeToUnicode(code, languageIndex, 16);
                (void)langres::EngineCodeToUnicode(code, languageIndex, 32);
            }
        langres::OcrCodeTableUnload();
    }
    ocr::Ph30Dictionary& d = ocr::Ph30ChineseDictionary();
    if (ocr::CodeTableLoad(&d, languageIndex)) {
        for (std::uint16_t script : {0x10, 0x20}) {
            d.outputScript = script;
            for (int lead = 0x81; lead <= 0xFE; ++lead)
                for (int trail = 0x40; trail <= 0xFE; trail += 7)
                    (void)ocr::CodeToUnicode(d, static_cast<ocr::EngineCharCode>(lead | trail << 8),
                                             languageIndex);
        }
        ocr::CodeTableUnload(&d);
    }
}

const std::vector<std::uint8_t>& fixtureFile(ocr::CjkDataFile file) {
    static std::vector<std::uint8_t> files[ocr::CJK_FILE_COUNT];
    std::vector<std::uint8_t>& bytes = files[file];
    if (bytes.empty()) {
        std::string error;
        bytes = ocr::CjkEncodeData(file, ocr::CjkFixtureModel(file), &error);
        if (bytes.empty()) std::abort();
    }
    return bytes;
}

void classify(ocr::CjkDataFile file, const std::uint8_t* change, size_t length) {
    std::vector<std::uint8_t> bytes = fixtureFile(file);
    if (length >= 2) {
        const size_t cut = change[0] | change[1] << 8;
        bytes.resize(bytes.size() - std::min(cut, bytes.size()));
        change += 2;
        length -= 2;
    }
    while (length >= 5 && !bytes.empty()) {
        std::uint32_t offset;
        std::memcpy(&offset, change, 4);
        size_t n = std::min<size_t>(change[4], length - 5);
        const size_t at = offset % bytes.size();
        n = std::min(n, bytes.size() - at);
        std::memcpy(bytes.data() + at, change + 5, n);
        change += 5 + n;
        length -= 5 + n;
    }
    const std::string name = ocr::CjkLayout(file).name;
    fuzzsupport::writeFile(fuzzsupport::scratchDir() / name, bytes.data(), bytes.size());
    using Classify = int (*)(const ocr::CharBitmapDesc*, ocr::CharCandidates*, const ocr::CharCodeSet*);
    const Classify road = file == ocr::CJK_JIS   ? ocr::JocrRecogChar
                          : file == ocr::CJK_KSC ? ocr::KocrRecogChar
                                                 : ocr::CocrRecogChar;
    const std::uint16_t charset = file == ocr::CJK_SIMP ? 0x20 : 0x10;
    for (const std::string& glyph : ocr::CjkFixtureGlyphNames()) {
        int w = 0, h = 0;
        const std::vector<std::uint8_t> pixels = ocr::CjkFixtureGlyph(glyph, 36, 36, &w, &h);
        if (pixels.empty()) continue;
        ocr::CharBitmapDesc desc{
            0xD0,         charset, 0, 0, 0, 0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h),
            pixels.data()};
        ocr::CharCandidates candidates{};
        (void)road(&desc, &candidates, nullptr);
        desc.secondBlock = 1;
        desc.extension = 1;
        (void)road(&desc, &candidates, nullptr);
    }
    ocr::CjkUnloadData(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = [] {
        langres::OcrInstallLangresServices();
        langres::OcrSetDataDirectory((fuzzsupport::scratchDir().string() + "/").c_str());
        return true;
    }();
    (void)configured;
    if (size == 0) return 0;
    fuzzsupport::clearScratch();
    const int kind = data[0] % 16;
    if (kind >= 12) {
        classify(static_cast<ocr::CjkDataFile>(kind - 12), data + 1, size - 1);
        return 0;
    }
    static const std::vector<std::vector<std::string>> kFiles = {
        {"dict_eng.dat"},
        {"dict_ger.dat", "rootword_ger.dat"},
        {"dict_vn.dat"},
        {"phbig30.dat", "tab_b5.dat"},
        {"phgbk30.dat", "tab_gb.dat"},
        {"phjis30.dat", "tab_jp.dat"},
        {"phksc30.dat", "ksc_grammar.dat", "ksc_rootword.dat", "tab_ks.dat"},
        {"tab_b5.dat"},
        {"tab_gb.dat"},
        {"tab_jp.dat"},
        {"tab_ks.dat"},
        {"BIG5-GB.DAT", "GB-BIG5.DAT"},
    };
    const std::vector<std::string>& names = kFiles[static_cast<size_t>(kind)];
    std::vector<std::string> parts =
        fuzzsupport::split(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), "\n--\n");
    parts.resize(names.size() + 1);
    for (size_t i = 0; i < names.size(); ++i) {
        // The phrase dictionaries load their code table with them: an empty one stands in when the input
        // gives none (an empty file does not map).
        if (parts[i].empty() && kind >= 3 && kind <= 6 && i + 1 == names.size())
            parts[i] = std::string(2, '\0');
        put(names[i], parts[i]);
    }
    std::vector<std::string> words = fuzzsupport::split(parts[names.size()], "\n");
    if (words.size() > 16) words.resize(16);
    words.push_back("ab");
    words.push_back("abcdefghijklmnopqrstuvwxy");

    if (kind == 0) {
        wordLists(5, words);
        langres::LexiconFilesUnload();
        englishBuild(words);
    } else if (kind == 1) {
        wordLists(7, words);
        langres::LexiconFilesUnload();
    } else if (kind == 2) {
        wordLists(30, words);
        langres::LexiconFilesUnload();
    } else if (kind <= 6) {
        phrases(kind - 2, words);
    } else if (kind <= 10) {
        codeTables(kind - 6);
    } else {
        ocr::Big5GbMaps maps{};
        (void)ocr::LoadBig5GbMaps(&maps);
        ocr::UnloadBig5GbMaps(&maps);
    }
    return 0;
}
