// Layouts of the word lists, phrase files and code tables.
#include "list_writers.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <string_view>

namespace ocrlangdata {

namespace {

// Overwrites four bytes in place, low byte first whatever the host's byte order. It does not grow
// the string, so the header must already be allocated up to at + 4.
void put32(std::string& out, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void append16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Changes only A-Z and leaves bytes from 0x80 up alone, so the keys do not depend on the locale
// and keep the length of the word.
std::string foldAscii(const std::string& s) {
    std::string f = s;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return f;
}

// Per length, folded spelling to the word kept; insertion order decides which words fit a full length.
std::vector<std::vector<ByteWord>> groupBytes(const std::vector<ByteWord>& words, int maxLength) {
    // Indexed directly by word length, hence maxLength + 1 maps; those for 0 and 1 stay empty.
    std::vector<std::map<std::string, ByteWord>> seen(maxLength + 1);
    std::vector<std::vector<ByteWord>> groups(maxLength + 1);
    for (const ByteWord& w : words) {
        int n = static_cast<int>(w.bytes.size());
        if (n < 2 || n > maxLength) continue;
        std::string key = foldAscii(w.bytes);
        auto it = seen[n].find(key);
        if (it != seen[n].end()) {
            // This comes before the test for a full length, so a repeated spelling still adds its
            // flags when no new word fits. The first spelling given is the one written.
            it->second.flags |= w.flags;
            continue;
        }
        if (static_cast<int>(seen[n].size()) >= kMaxWordsPerLength) continue;
        seen[n].emplace(key, w);
    }
    // Map order is the folded byte order (unsigned bytes), the order the look-ups search in.
    for (int n = 0; n <= maxLength; ++n)
        for (auto& [key, w] : seen[n])
            groups[n].push_back(w);
    return groups;
}

// The flagged layouts: at most 32,767 words a length (the lookups index with signed 16 bits), sorted as
// strncasecmp sorts; where two entries differ only in case the lower-case one stays, since a search that
// meets the capital first stops there. Flags of merged spellings are OR-ed.
std::vector<std::vector<ByteWord>> groupFlagged(const std::vector<ByteWord>& words, int maxLength) {
    std::vector<std::map<std::string, ByteWord>> seen(maxLength + 1);
    for (const ByteWord& w : words) {
        int n = static_cast<int>(w.bytes.size());
        if (n < 2 || n > maxLength) continue;
        std::string key = foldAscii(w.bytes);
        auto it = seen[n].find(key);
        if (it != seen[n].end()) {
            it->second.flags |= w.flags;
            // Only the first byte decides: after Polish, a later polish replaces the bytes. The
            // map key is the folded spelling and stays as it was, so the sort order holds.
            if (it->second.bytes[0] >= 'A' && it->second.bytes[0] <= 'Z' &&
                !(w.bytes[0] >= 'A' && w.bytes[0] <= 'Z'))
                it->second.bytes = w.bytes;
            continue;
        }
        if (static_cast<int>(seen[n].size()) >= kMaxFlaggedWordsPerLength) continue;
        seen[n].emplace(key, w);
    }
    std::vector<std::vector<ByteWord>> groups(maxLength + 1);
    for (int n = 0; n <= maxLength; ++n)
        for (auto& [key, w] : seen[n])
            groups[n].push_back(w);
    return groups;
}

// The counterpart of put32, without a bounds check of its own. The cast to uint8_t keeps a byte of
// 0x80 or more from being sign-extended over the higher bytes.
std::uint32_t get32(const std::string& in, size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[at + i])) << (8 * i);
    return v;
}

}  // namespace

// Each ligature makes the word one letter longer (three letters with ĳ become the four of tijd),
// so lengths have to be measured on the result, as toCodePage does.
std::u32string withLigaturesSpelledOut(const std::u32string& word) {
    if (word.find_first_of(U"\u0132\u0133") == std::u32string::npos) return word;
    std::u32string out;
    for (char32_t u : word) {
        if (u == U'\u0133')
            out += U"ij";
        else if (u == U'\u0132')
            out += U"IJ";
        else
            out += u;
    }
    return out;
}

// One accented pair anywhere is enough for every acute vowel of the word to lose its accent,
// including those outside the pair.
std::u32string withoutDutchStressMarks(const std::u32string& word) {
    static constexpr std::u32string_view kStressed =
        U"\u00E1\u00E9\u00ED\u00F3\u00FA\u00C1\u00C9\u00CD\u00D3\u00DA";
    // Parallel to kStressed: the position found there picks the plain letter here, so both strings
    // must keep the same order.
    static constexpr std::u32string_view kPlain = U"aeiouAEIOU";
    bool pair = false;
    for (std::size_t i = 0; i + 1 < word.size(); ++i)
        pair = pair ||
               (kStressed.find(word[i]) != kStressed.npos && kStressed.find(word[i + 1]) != kStressed.npos);
    if (!pair) return {};
    std::u32string out = word;
    for (char32_t& u : out)
        if (const std::size_t at = kStressed.find(u); at != kStressed.npos) u = kPlain[at];
    return out;
}

std::string plainWordList(std::vector<ByteWord> words) {
    constexpr int kLongest = 30, kArea = 4 * (kLongest + 2);
    auto groups = groupBytes(words, kLongest);
    std::string out(kArea, '\0');
    put32(out, 0, 0);
    put32(out, 4, kArea);
    std::uint32_t offset = 0;
    for (int n = 2; n <= kLongest; ++n) {
        // Offsets count bytes from the start of the word area, and the start of length n + 1 is
        // also the end of length n. With two words of 2 letters and one of 3, header words 2, 3
        // and 4 hold 0, 4 and 7.
        put32(out, 4 * n, offset);
        for (const ByteWord& w : groups[n])
            out += w.bytes;
        offset += static_cast<std::uint32_t>(groups[n].size() * n);
    }
    // Header word 31 has no length of its own; it closes length 30.
    put32(out, 4 * (kLongest + 1), offset);
    return out;
}

namespace {

// The two flagged layouts differ only in where the header keeps its offsets: `firstSlot` is the header word
// of the length-2 start (2 with header word 1 = 124, 1 without), and the flag area's offset follows the last
// end. Flag area: 30 start indices (entry L - 1 for length L), then one flag word per word.
std::string flaggedLayout(const std::vector<ByteWord>& words, int area, int firstSlot, bool keepZeroFlags) {
    auto groups = groupFlagged(words, 25);
    std::string out(area, '\0');
    // With firstSlot 1, header word 1 is the start of length 2, so the area offset must not be
    // written there.
    if (firstSlot == 2) put32(out, 4, static_cast<std::uint32_t>(area));
    std::uint32_t offset = 0;
    for (int n = 2; n <= 25; ++n) {
        put32(out, 4 * (n - 2 + firstSlot), offset);
        for (const ByteWord& w : groups[n])
            out += w.bytes;
        offset += static_cast<std::uint32_t>(groups[n].size() * n);
    }
    // The first of these closes length 25, and the ones up to the flag area's repeat the same end.
    // For firstSlot 2 they are header words 26 to 30, for firstSlot 1 words 25 to 29.
    for (int h = 24 + firstSlot; h <= 28 + firstSlot; ++h)
        put32(out, 4 * h, offset);  // the last is the flag area, from the word area
    std::string flagArea(120, '\0');
    std::uint32_t index = 0;
    std::string flags;
    for (int n = 1; n <= 30; ++n) {
        // The index counts words over all lengths, not bytes. With two words of length 2 and one
        // of length 3, the entries for lengths 1 to 4 are 0, 0, 2 and 3. Lengths 26 to 30 repeat
        // the total.
        put32(flagArea, 4 * (n - 1), index);
        if (n >= 2 && n <= 25)
            for (const ByteWord& w : groups[n]) {
                // Groups as (w.flags || keepZeroFlags) ? w.flags : 7. Flags are appended in the
                // order the words were written above, which is what ties each flag word to its
                // word.
                append16(flags, w.flags || keepZeroFlags ? w.flags : 7);
                ++index;
            }
    }
    return out + flagArea + flags;
}

}  // namespace

std::string flaggedWordList(std::vector<ByteWord> words, bool keepZeroFlags) {
    return flaggedLayout(words, 124, 2, keepZeroFlags);
}

std::string dictengWordList(std::vector<ByteWord> words, bool keepZeroFlags) {
    return flaggedLayout(words, 120, 1, keepZeroFlags);
}

// `problem` is written only on failure and must then point to a string. Each check guards the
// reads after it, since get32 does not test its range.
bool checkFlaggedList(const std::string& list, bool dicteng, std::string* problem) {
    const size_t area = dicteng ? 120 : 124;
    if (list.size() < area + 120) {
        *problem = "shorter than its header";
        return false;
    }
    auto start = [&](int n) { return get32(list, dicteng ? 4 * (n - 1) : 4 * n); };
    const size_t flagArea = area + get32(list, dicteng ? 4 * 29 : 4 * 30);
    if (flagArea + 120 > list.size()) {
        *problem = "flag area outside the file";
        return false;
    }
    for (int n = 2; n <= 25; ++n) {
        std::uint32_t from = start(n), to = start(n + 1);
        // The test for a descending pair comes first, because the unsigned difference to - from
        // would wrap. The remainder test rejects an area that does not hold whole words of n
        // bytes.
        if (to < from || area + to > flagArea || (to - from) % n) {
            *problem = "words of length " + std::to_string(n) + " outside the word area";
            return false;
        }
        std::uint32_t count = (to - from) / n;
        if (count > static_cast<std::uint32_t>(kMaxFlaggedWordsPerLength)) {
            *problem = "too many words of length " + std::to_string(n);
            return false;
        }
        std::uint32_t first = get32(list, flagArea + 4 * (n - 1));
        // Widened to size_t before the addition, so that a huge start index cannot wrap round and
        // pass.
        if (flagArea + 120 + 2 * (static_cast<size_t>(first) + count) > list.size()) {
            *problem = "flags of length " + std::to_string(n) + " outside the file";
            return false;
        }
        for (std::uint32_t i = 1; i < count; ++i) {
            std::string a = foldAscii(list.substr(area + from + (i - 1) * n, n));
            std::string b = foldAscii(list.substr(area + from + i * n, n));
            // Strictly less, so two words that differ only in ASCII case are refused as well as a
            // wrong order. std::string compares bytes as unsigned, the same order the writer's map
            // gives.
            if (!(a < b)) {
                *problem = "words of length " + std::to_string(n) + " out of order";
                return false;
            }
        }
    }
    return true;
}

std::string wideWordList(std::vector<std::u16string> words, int longest, WideOrder order,
                         std::size_t maxPerLength) {
    // The two foldings differ for the signs between Z and a: an underscore sorts before the
    // letters when they are folded to lower case and after them when folded to upper case.
    auto fold = [&](char16_t c) -> char16_t {
        if (order == WideOrder::kAsciiFoldedLower && c >= 'A' && c <= 'Z') return c + 32;
        if (order == WideOrder::kAsciiFoldedUpper) {
            if (c >= 'a' && c <= 'z') return c - 32;
        }
        return c;
    };
    auto keyOf = [&](const std::u16string& w) {
        std::u16string k = w;
        for (char16_t& c : k)
            c = fold(c);
        return k;
    };
    std::vector<std::map<std::u16string, std::u16string>> groups(longest + 1);
    for (const auto& w : words) {
        int n = static_cast<int>(w.size());
        if (n < 1 || n > longest) continue;
        if (groups[n].size() >= maxPerLength && !groups[n].count(keyOf(w))) continue;
        // emplace leaves an existing key alone, so of several spellings with one key the first
        // given is written.
        groups[n].emplace(keyOf(w), w);
    }
    const std::uint32_t area = 4 * (longest + 2);
    std::string out(area, '\0');
    put32(out, 4, area);
    std::uint32_t units = 0;
    std::string body;
    for (int n = 1; n <= longest; ++n) {
        // Offsets count 16-bit units, not bytes. Length 1 has no start word, as header word 1
        // holds the area offset; its words begin at 0. With three 1-unit and two 2-unit words,
        // header words 2 and 3 hold 3 and 7.
        if (n >= 2) put32(out, 4 * n, units);
        for (auto& [key, w] : groups[n])
            for (char16_t c : w)
                append16(body, c);
        units += static_cast<std::uint32_t>(groups[n].size() * n);
        if (n == 1) put32(out, 8, units);  // header word 2 also ends the one-unit words
    }
    put32(out, 4 * (longest + 1), units);
    return out + body;
}

std::string phraseFile(const std::vector<std::u16string>& phrases) {
    // The three character ranges of entryOf laid end to end, 32264 entries, and one more that
    // stays empty: its offset closes the last character's records.
    constexpr std::uint32_t kEntries = 190 + 20902 + 11172 + 1;
    // Gives U+3041 entry 0, U+4E00 entry 190 and U+AC00 entry 21092; -1 marks a first character
    // without an entry, whose phrases are dropped.
    auto entryOf = [](char16_t c) -> int {
        if (c >= 0x3041 && c <= 0x30FE) return c - 0x3041;
        if (c >= 0x4E00 && c <= 0x9FA5) return c - 0x4E00 + 190;
        if (c >= 0xAC00 && c <= 0xD7A3) return c - 0xAC00 + 190 + 20902;
        return -1;
    };
    std::vector<std::vector<std::u16string>> byEntry(kEntries);
    std::vector<std::u16string> sorted = phrases;
    // Sorting whole phrases leaves each entry's records in ascending order of their remaining
    // units, and brings duplicates together for unique to remove.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const auto& p : sorted) {
        // At least two units leave something after the first character; at most twelve leave 11
        // units, a length byte of 22.
        if (p.size() < 2 || p.size() > 12) continue;
        int e = entryOf(p[0]);
        if (e >= 0) byEntry[e].push_back(p.substr(1));
    }
    std::string head(4 + 4 * kEntries, '\0');
    auto putBig = [&](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            head[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    };
    putBig(0, kEntries);
    std::string records;
    for (std::uint32_t e = 0; e < kEntries; ++e) {
        // Relative to the first record, not to the file. An entry's records run up to the next
        // entry's offset, so a character without phrases has two equal offsets.
        putBig(4 + 4 * e, static_cast<std::uint32_t>(records.size()));
        for (const auto& rest : byEntry[e]) {
            // The length is in bytes and leaves out the first character, which the entry already
            // implies: a phrase of two characters is stored as 2 and then two bytes.
            records += static_cast<char>(2 * rest.size());
            for (char16_t c : rest) {
                records += static_cast<char>(c >> 8);
                records += static_cast<char>(c & 0xFF);
            }
        }
    }
    return head + records;
}

// Replaces an existing file. When the path cannot be opened the stream is already in a failed
// state, the write does nothing and the result is false.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace ocrlangdata
