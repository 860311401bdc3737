// Listed English words that are inflections of another listed stem.
#include "english_stems.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "hunspell_affixes.h"
#include "langres/base_form.h"
#include "langres/data_directory.h"
#include "langres/language_resources.h"
#include "ocrlangdata/iconv_codec.h"
#include "sources.h"

namespace ocrlangdata {

namespace {

std::string folded(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool vowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// The stem ends in one consonant after one vowel, the spelling that doubles the consonant before -ed
// and -ing (stop, stopped, stopping).
bool doublesFinalConsonant(const std::string& s) {
    size_t n = s.size();
    if (n < 2) return false;
    char last = s[n - 1], before = s[n - 2];
    if (vowel(last) || last == 'w' || last == 'x' || last == 'y' || !vowel(before)) return false;
    return n == 2 || !vowel(s[n - 3]);
}

}  // namespace

std::uint16_t englishListFlags(std::uint16_t classMask, bool abbreviation) {
    constexpr std::uint16_t kEndings = dicteng::kNoun | dicteng::kAdjective | dicteng::kVerb;
    if (classMask & kEndings) return classMask;
    return abbreviation ? dicteng::kPlain : kEndings;
}

std::set<std::string> scowlAbbreviations(const std::string& scowl) {
    std::set<std::string> abbreviations, words;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(scowl, error)) {
        const std::string name = entry.path().filename().string();
        std::set<std::string>* into = nullptr;
        for (const char* variety : {"english-", "american-"}) {
            if (name.rfind(std::string(variety) + "abbreviations.", 0) == 0) into = &abbreviations;
            if (name.rfind(std::string(variety) + "words.", 0) == 0) into = &words;
        }
        if (!into) continue;
        std::istringstream lines(readWholeFile(entry.path().string()));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) into->insert(line);
    }
    for (const std::string& w : words)
        abbreviations.erase(w);
    return abbreviations;
}

std::vector<InflectedStem> inflectedStems(const std::string& list, const std::vector<ByteWord>& words,
                                          const std::vector<dicteng::HunspellWord>& dictionary,
                                          const std::string& affixText) {
    std::vector<InflectedStem> out;
    std::string directory = list.substr(0, list.rfind('/') + 1);
    std::string previous = langres::OcrDataDirectory();
    langres::OcrSetDataDirectory(directory.c_str());
    if (langres::LexiconFilesLoad(5) != 1) {
        langres::OcrSetDataDirectory(previous.c_str());
        return out;
    }
    const SuffixRules suffixes(affixText);
    // The dictionary's spellings (case kept) and flags of each folded stem.
    std::map<std::string, std::vector<const dicteng::HunspellWord*>> entriesOf;
    for (const auto& w : dictionary)
        entriesOf[folded(w.word)].push_back(&w);
    std::set<std::string> listed;
    for (const auto& w : words)
        listed.insert(folded(w.bytes));
    // The verb endings whose rules the search undoes.
    auto inflectional = [](const std::u32string& added) {
        return added == U"ed" || added == U"d" || added == U"ied" || added == U"ing";
    };
    // A suffix rule of a spelling of the stem makes the word exactly, capitals included.
    auto madeBySuffix = [&](const std::string& stem, const std::string& word) {
        auto e = entriesOf.find(stem);
        if (e == entriesOf.end()) return false;
        const std::u32string target = utf8ToUtf32(word);
        bool made = false;
        for (const dicteng::HunspellWord* entry : e->second)
            suffixes.visitSuffixedForms(utf8ToUtf32(entry->word), entry->flags,
                                        [&](const std::u32string& added, const std::u32string& form) {
                                            made = made || (inflectional(added) && form == target);
                                        });
        return made;
    };
    // The word doubles the final consonant of a lower-case stem, the doubled spelling is no listed word
    // (pressing is press + ing) and the twin form is listed.
    auto doubledForm = [&](const std::string& stem, const std::string& word) {
        if (stem.empty() || word != folded(word)) return false;
        const std::string doubled = stem + stem.back();
        if (!doublesFinalConsonant(stem) || listed.count(doubled)) return false;
        if (word == doubled + "ed") return listed.count(doubled + "ing") > 0;
        if (word == doubled + "ing") return listed.count(doubled + "ed") > 0;
        return false;
    };
    // Another reading of the word names a listed word (used: us, passing: pass, fired: fire, being: be,
    // dying: die), or the stem is too short or has no vowel to be one (munched entries such as br for
    // bred or co for coed): the affix data cannot be trusted to have picked the right stem.
    auto doubtful = [&](const std::string& stem, const std::string& word) {
        if (stem.size() < 3 || stem.find_first_of("aeiouy") == std::string::npos) return true;
        const size_t n = word.size();
        std::vector<std::string> others;
        if (endsWith(word, "ing")) {
            others = {word.substr(0, n - 3), word.substr(0, n - 3) + "e"};
            if (endsWith(word, "ying")) others.push_back(word.substr(0, n - 4) + "ie");
        } else {
            others = {word.substr(0, n - 2), word.substr(0, n - 1)};
            if (endsWith(word, "ied")) others.push_back(word.substr(0, n - 3) + "y");
        }
        for (const std::string& o : others)
            if (o != stem && listed.count(o)) return true;
        return false;
    };
    std::set<std::string> seen;
    for (const auto& w : words) {
        // Capitalised words are names (Fleming, Reading), and -s forms listed on their own are words in
        // their own right (news, physics, species): both stay.
        const std::string& word = w.bytes;
        if (word != folded(word) || !seen.insert(word).second || word.size() < 4) continue;
        if (!endsWith(word, "ed") && !endsWith(word, "ing")) continue;
        char base[128];
        if (langres::InflectionBaseForm(5, word.c_str(), base) != 0) continue;
        const std::string stem = folded(base);
        if (stem != word && (madeBySuffix(stem, word) || doubledForm(stem, word)) && !doubtful(stem, word))
            out.push_back({word, stem});
    }
    langres::LexiconFilesUnload();
    langres::OcrSetDataDirectory(previous.c_str());
    return out;
}

}  // namespace ocrlangdata
