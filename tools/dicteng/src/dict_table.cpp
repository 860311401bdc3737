// Folding of the hunspell base forms into dictionary entries, and the table writer.
#include <dicteng/dict_table.h>

#include <algorithm>
#include <unordered_map>

namespace dicteng {
namespace {

// The kernel compares words with only A-Z folded, so the table is ordered and deduplicated the same way.
std::string foldKey(const std::string& word) {
    std::string key = word;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return key;
}

int capitals(const std::string& word) {
    return static_cast<int>(
        std::count_if(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
}

// A space (0x20), control bytes and every UTF-8 byte from 0x80 up fall outside the range, so
// "café" is dropped while "it's" stays.
bool usable(const std::string& word) {
    if (word.empty() || word.size() > static_cast<size_t>(kMaxWordLength)) return false;
    for (char c : word) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x21 || b > 0x7E) return false;
    }
    return true;
}

// Length decides first, so "Zz" comes before "it's". Two spellings of one word are equal under the
// key and neither is before the other, which lets writeDictTable use this test against repeats
// too.
bool tableBefore(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return foldKey(a) < foldKey(b);
}

// Writes the low byte first whatever the host's byte order. The cut to 32 bits loses nothing,
// because writeDictTable refuses a table above INT32_MAX before it writes an offset.
void put32(std::vector<uint8_t>& out, size_t at, int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

}  // namespace

uint8_t attributeByte(uint8_t level) {
    if (level <= 10) return 1;
    if (level <= 20) return 5;
    return static_cast<uint8_t>(std::min(level - kLevelShift, 255));
}

std::vector<DictWord> foldWords(const std::vector<ClassedWord>& words, const WordLevels& levels) {
    std::unordered_map<std::string, DictWord> byKey;
    for (const ClassedWord& w : words) {
        if (!usable(w.word)) continue;
        const std::string key = foldKey(w.word);
        auto [it, added] = byKey.try_emplace(key);
        DictWord& entry = it->second;
        if (added) {
            entry.word = w.word;
            // One lookup per entry is enough: all spellings of an entry share this key, and the
            // levels are keyed by the same lower-cased form with the smallest level already
            // chosen.
            const auto level = levels.find(key);
            entry.level = level == levels.end() ? kUnlistedLevel : level->second;
        } else {
            const int have = capitals(entry.word), offered = capitals(w.word);
            // "Nasa" (one capital) replaces "NASA" (four). With equal capitals the smaller bytes
            // win, so the result does not depend on the order of the input.
            if (offered < have || (offered == have && w.word < entry.word)) entry.word = w.word;
        }
        entry.classMask |= w.classMask;
    }
    std::vector<DictWord> out;
    out.reserve(byKey.size());
    for (auto& [key, entry] : byKey) {
        // Decided after all spellings are merged: "ab" without classes and "Ab" with kNoun give
        // plain kNoun, with no kPlain bit.
        if (entry.classMask == 0) entry.classMask = kPlain;
        out.push_back(std::move(entry));
    }
    // The hash map hands out entries in no fixed order. Since no two keys are equal, this sort
    // leaves exactly one possible result.
    std::sort(out.begin(), out.end(),
              [](const DictWord& a, const DictWord& b) { return tableBefore(a.word, b.word); });
    return out;
}

std::vector<uint8_t> writeDictTable(const std::vector<DictWord>& words, std::string* error) {
    constexpr int kSections = 30;
    int64_t countOf[kSections + 1] = {};
    for (size_t i = 0; i < words.size(); ++i) {
        const size_t n = words[i].word.size();
        if (n < 1 || n > static_cast<size_t>(kMaxWordLength)) {
            if (error) *error = "word of " + std::to_string(n) + " bytes: " + words[i].word;
            return {};
        }
        // A strict comparison of neighbours catches both a wrong order and a repeat: "cat"
        // followed by "CAT" fails because neither is before the other.
        if (i > 0 && !tableBefore(words[i - 1].word, words[i].word)) {
            if (error) *error = "words out of order or repeated: " + words[i - 1].word + ", " + words[i].word;
            return {};
        }
        ++countOf[n];
    }
    const auto total = static_cast<int64_t>(words.size());
    int64_t wordBytes = 0;
    for (int k = 1; k <= kMaxWordLength; ++k)
        wordBytes += k * countOf[k];
    // For "a", "an", "At", "cat" the words take 8 bytes, so the classes start at 132, the
    // attributes at 132 + 120 + 8 = 260, and the table is 260 + 120 + 4 = 384 bytes.
    const int64_t classAt = 124 + wordBytes;
    const int64_t attrAt = classAt + 120 + 2 * total;
    const int64_t size = attrAt + 120 + total;
    if (size > INT32_MAX) {
        if (error) *error = "dictionary too large";
        return {};
    }

    std::vector<uint8_t> t(static_cast<size_t>(size), 0);
    put32(t, 0, size);
    int64_t start = 0, index = 0;
    // Runs one step past the longest word, so that wordStart[30] receives the end of the 29-letter
    // words. Lengths without words repeat the next section's start, which makes their count zero.
    for (int k = 1; k <= kSections; ++k) {
        put32(t, 4 * k, start);
        if (k <= kMaxWordLength) {
            put32(t, classAt + 4 * (k - 1), index);
            put32(t, attrAt + 4 * (k - 1), index);
            start += k * countOf[k];
            index += countOf[k];
        }
    }
    put32(t, classAt + 4 * 29, total);
    put32(t, attrAt + 4 * 29, total);

    size_t at = 124;
    // The loop index is the word's position in the whole table and selects its class mask and its
    // attribute byte alike, so the three sections must be filled in the same order.
    for (size_t i = 0; i < words.size(); ++i) {
        const DictWord& w = words[i];
        std::copy(w.word.begin(), w.word.end(), t.begin() + static_cast<std::ptrdiff_t>(at));
        at += w.word.size();
        t[classAt + 120 + 2 * i] = static_cast<uint8_t>(w.classMask);
        t[classAt + 120 + 2 * i + 1] = static_cast<uint8_t>(w.classMask >> 8);
        t[attrAt + 120 + i] = w.level;
    }
    return t;
}

// An empty answer means failure: even a table without words has its 364 bytes of offsets. Each
// step sets `error` itself, and the first failure ends the build.
std::vector<uint8_t> buildDictTable(const DictSources& sources, std::string* error) {
    std::optional<AffixRules> rules = readAffixFile(sources.affixFile, error);
    if (!rules) return {};
    std::optional<std::vector<HunspellWord>> words = readDicFile(sources.dicFile, error);
    if (!words) return {};
    std::optional<WordLevels> levels = readScowlLevels(sources.scowlDirectory, error);
    if (!levels) return {};
    std::vector<DictWord> folded = foldWords(classifyWords(*words, *rules), *levels);
    // writeDictTable copies `level` unchanged, so the levels have to become attribute bytes here,
    // after the folding.
    for (DictWord& w : folded)
        w.level = attributeByte(w.level);
    return writeDictTable(folded, error);
}

}  // namespace dicteng
