// Phrase words from the installed word lists: rime's essay (traditional Chinese, with weights), its
// simplified forms through OpenCC, and the IPA dictionary's Japanese words (EUC-JP, with costs).
#include "hwrdata/phrase_dict.h"

#include <hwrcodemaps/code_maps.h>
#include <iconv.h>
#include <opencc/opencc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hwrdata {

namespace {

// UTF-8 to code points; false on a malformed sequence.
bool decodeUtf8(const std::string& s, std::u32string& out) {
    // Whatever an earlier call left in the buffer is dropped first. After a false return it holds
    // the characters decoded before the bad one, so callers must not use it.
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length. A continuation byte in lead
        // position, or a byte from 0xF8 up, gives 0 and fails the whole string.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > s.size()) return false;
        // The mask strips the length bits: 0x1F, 0x0F and 0x07 for two, three and four bytes. For
        // E4 B8 80, 0xE4 leaves 4, then 0x138, then 0x4E00.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return true;
}

// The kernel code of a character beyond the BMP, or 0.
char16_t privateCode(char32_t cp) {
    // The binary search relies on the table being in ascending order of code point.
    const auto map = hwr::codemaps::private_by_code_point();
    auto it =
        std::lower_bound(map.begin(), map.end(), cp,
                         [](const hwr::codemaps::PrivateCode& p, char32_t v) { return p.codePoint < v; });
    return it != map.end() && it->codePoint == cp ? static_cast<char16_t>(it->code) : 0;
}

// Writes the value high byte first; the buffer must already reach at + 4, since nothing is grown
// here.
void putBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

std::string fromEucJp(iconv_t cd, const std::string& in) {
    // A two-byte EUC-JP character becomes three bytes of UTF-8, so twice the input leaves room to
    // spare.
    std::string out(in.size() * 2 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size(), dstLeft = out.size();
    char* dst = out.data();
    // An unconvertible word comes back as an empty string, which readIpadicWords drops without
    // giving up the rest of the file.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return {};
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace

// Three ranges are packed end to end into one run of slots: 0x3041 to 0x30FE fill 0 to 189, 0x4E00
// to 0x9FA5 fill 190 to 21091, and Hangul starts at 21092. Changing a range moves every slot after
// it. The result -1 means that no word can start with the character.
int phraseFirstIndex(char16_t c) {
    if (c >= 0x3041 && c <= 0x30FE) return c - 0x3041;
    if (c >= 0x4E00 && c <= 0x9FA5) return c - 0x4E00 + 190;
    if (c >= 0xAC00 && c <= 0xD7A3) return c - 0xAC00 + 21092;
    return -1;
}

// This set differs from the one phraseFirstIndex accepts. 0x3005, 0x3400 or a private-use code may
// stand inside a word but has no slot to open one.
bool phraseCapable(char16_t c) {
    return (c >= 0x4E00 && c <= 0x9FA5) || (c >= 0x3041 && c <= 0x30FA) || c == 0x3005 ||
           (c >= 0xAC00 && c <= 0xD7AE) || (c >= 0x33D6 && c <= 0x4DFF) || (c >= 0x9FA6 && c <= 0x9FB3) ||
           (c >= 0xE000 && c <= 0xF7EE);
}

// Converts a whole word or rejects it; no character is ever skipped. Length is checked in code
// points, and as each yields exactly one code, the result has the same length.
std::optional<std::u16string> phraseCodes(const std::string& utf8, bool hangul) {
    std::u32string cps;
    if (!decodeUtf8(utf8, cps) || cps.size() < static_cast<size_t>(kMinPhraseCodes) ||
        cps.size() > static_cast<size_t>(kMaxPhraseCodes))
        return std::nullopt;
    std::u16string codes;
    for (char32_t cp : cps) {
        // Characters the kernel has no code of its own for (beyond U+FFFF, and a few late BMP additions)
        // stand as their private-use codes.
        const bool own = cp <= 0xFFFF && phraseCapable(static_cast<char16_t>(cp));
        // privateCode answers 0 when its table lacks the character, and the next test turns that
        // into a rejection of the word.
        const char16_t c = own ? static_cast<char16_t>(cp) : privateCode(cp);
        if (c == 0 || !phraseCapable(c)) return std::nullopt;
        if (!hangul && c >= 0xAC00 && c <= 0xD7AE) return std::nullopt;
        codes.push_back(c);
    }
    // Later characters need only be phraseCapable, but the first must have a slot, because
    // layOutPhraseDictionary files the word under it.
    if (phraseFirstIndex(codes[0]) < 0) return std::nullopt;
    return codes;
}

// Builds the entry count, one offset per slot, then the records. Every word must be non-empty and
// start with a character that has a slot: a word with index -1 would sort first, match no slot and
// hold back all the words behind it.
std::vector<uint8_t> layOutPhraseDictionary(std::vector<std::u16string> words) {
    std::sort(words.begin(), words.end(), [](const std::u16string& a, const std::u16string& b) {
        const int ia = phraseFirstIndex(a[0]), ib = phraseFirstIndex(b[0]);
        return ia != ib ? ia < ib : a < b;
    });
    // Removing duplicates works only after the sort has put equal words side by side. The same
    // word often comes from more than one list.
    words.erase(std::unique(words.begin(), words.end()), words.end());
    const size_t N = kPhraseIndexEntries;
    std::vector<uint8_t> b(4 + 4 * N, 0);
    putBe32(b, 0, static_cast<uint32_t>(N));
    std::vector<uint8_t> records;
    size_t w = 0;
    for (size_t k = 0; k < N; ++k) {
        // Offsets count from the end of the index, not from the start of the buffer. An empty slot
        // is written too and gets the same offset as the slot after it, so a slot's records end
        // where the next slot's begin.
        putBe32(b, 4 + 4 * k, static_cast<uint32_t>(records.size()));
        // The word position is never reset: words are sorted by slot, so one forward pass serves
        // all slots.
        for (; w < words.size() && static_cast<size_t>(phraseFirstIndex(words[w][0])) == k; ++w) {
            // The first character is implied by the slot, so only the rest is stored, after its
            // length in bytes. The word 4E00 4E8C becomes 02 4E 8C in slot 190.
            records.push_back(static_cast<uint8_t>(2 * (words[w].size() - 1)));
            for (size_t i = 1; i < words[w].size(); ++i) {
                records.push_back(static_cast<uint8_t>(words[w][i] >> 8));
                records.push_back(static_cast<uint8_t>(words[w][i]));
            }
        }
    }
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

std::optional<std::vector<std::string>> readEssayWords(const std::string& path, int minWeight,
                                                       std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read the essay word list " + path;
        return std::nullopt;
    }
    std::vector<std::string> words;
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        // The number ends at the first character that is not a digit, so further columns do no
        // harm. A missing number counts as 0.
        if (std::atoi(line.c_str() + tab + 1) >= minWeight) words.push_back(line.substr(0, tab));
    }
    return words;
}

std::optional<std::vector<std::string>> readIpadicWords(const std::string& dir, int maxCost,
                                                        std::string* error) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code passed in, a directory that can't be opened ends the loop at once and is
    // reported below instead of throwing.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".csv") files.push_back(e.path());
    if (ec || files.empty()) {
        if (error) *error = "no IPA dictionary word files in " + dir;
        return std::nullopt;
    }
    // Directory order is unspecified; sorting makes the word order repeatable.
    std::sort(files.begin(), files.end());
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (error) *error = "no EUC-JP converter";
        return std::nullopt;
    }
    std::vector<std::string> words;
    for (const auto& f : files) {
        std::ifstream in(f);
        std::string line;
        while (std::getline(in, line)) {
            // surface, left id, right id, cost, ...
            std::vector<std::string> fields;
            // Splitting the raw bytes at commas is sound before conversion, because every byte of
            // a multi-byte EUC-JP character has its high bit set.
            std::stringstream ss(line);
            std::string field;
            for (int i = 0; i < 4 && std::getline(ss, field, ','); ++i)
                fields.push_back(field);
            // A low cost marks a word the dictionary prefers, so the limit is an upper one, unlike
            // the essay's minimum weight.
            if (fields.size() < 4 || fields[0].empty() || std::atoi(fields[3].c_str()) > maxCost) continue;
            // Returns the converter to its initial state, so that a word that failed has no effect
            // on the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            std::string word = fromEucJp(cd, fields[0]);
            if (!word.empty()) words.push_back(std::move(word));
        }
    }
    iconv_close(cd);
    return words;
}

std::optional<std::vector<std::string>> toSimplified(const std::vector<std::string>& words,
                                                     std::string* error) {
    opencc_t cc = opencc_open("t2s.json");
    if (cc == reinterpret_cast<opencc_t>(-1)) {
        if (error) *error = "OpenCC has no t2s configuration";
        return std::nullopt;
    }
    // One conversion of all words, a line each: OpenCC converts phrase by phrase within a line.
    std::string joined;
    for (const auto& w : words)
        joined += w + "\n";
    char* converted = opencc_convert_utf8(cc, joined.data(), joined.size());
    opencc_close(cc);
    if (converted == nullptr) {
        if (error) *error = "OpenCC could not convert the word list";
        return std::nullopt;
    }
    std::vector<std::string> out;
    // The stream takes its own copy of the text, which is why the converted buffer can be freed
    // before the lines are read.
    std::stringstream ss(converted);
    opencc_convert_utf8_free(converted);
    std::string line;
    while (std::getline(ss, line))
        out.push_back(line);
    // Result i must be the simplified form of word i. A word with a line break in it, for one,
    // would shift all that follow and is caught here.
    if (out.size() != words.size()) {
        if (error) *error = "OpenCC changed the number of words";
        return std::nullopt;
    }
    return out;
}

std::optional<PhraseDictionaries> buildPhraseDictionaries(const PhraseSources& s, std::string* error) {
    auto essay = readEssayWords(s.essay, s.minEssayWeight, error);
    if (!essay) return std::nullopt;
    auto simplified = toSimplified(*essay, error);
    if (!simplified) return std::nullopt;
    auto japanese = readIpadicWords(s.ipadic, s.maxIpadicCost, error);
    if (!japanese) return std::nullopt;
    std::vector<std::u16string> one, two;
    // All three lists feed the first dictionary, while the second gets only the simplified words.
    // Words with Hangul are left out of both.
    for (const auto* list : {&*essay, &*simplified, &*japanese})
        for (const auto& w : *list)
            if (auto codes = phraseCodes(w, false)) {
                one.push_back(*codes);
                if (list == &*simplified) two.push_back(*codes);
            }
    PhraseDictionaries d;
    d.dict1 = layOutPhraseDictionary(one);
    d.dict2 = layOutPhraseDictionary(two);
    // Counts the finished records, since the layout drops duplicates and the input lists would
    // give too high a number. Each step passes the length byte and the bytes it announces: 02 4E
    // 8C moves on by 3.
    auto recordsOf = [](const std::vector<uint8_t>& dict) {
        size_t n = 0;
        for (size_t at = 4 + 4 * kPhraseIndexEntries; at < dict.size(); at += 1 + dict[at])
            ++n;
        return n;
    };
    d.words1 = recordsOf(d.dict1);
    d.words2 = recordsOf(d.dict2);
    return d;
}

}  // namespace hwrdata
