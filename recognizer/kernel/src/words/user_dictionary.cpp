// The user dictionary: a caller-owned buffer of 65,536 bytes that keeps the words the user confirmed and
// the main dictionary lacks, with a hit count each, in the main dictionary's table layout (so the same
// searches read it). Words are added and counted in place and aged by removing the ones seen once.
//
// Layout: "PD_ENG" and two zero bytes, a 16-bit value (10 at creation), the 16-bit word count, then the
// table: its 32-bit size, wordStart[1..30], the words by length, classStart[0..29] and one hit count per
// word. Every change moves memory by these offsets, so the whole header is checked before anything is
// moved: a buffer with the magic whose header does not add up is neither read nor changed.
#include <strings.h>
#include <algorithm>

#include <cstring>

#include "dictionary_search.h"
#include "user_dictionary.h"
#include "word_bridge.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMinWord = 2;
constexpr int kMaxWord = 25;
constexpr int kTable = 12;            // the table's offset in the buffer
constexpr int kWords = kTable + 124;  // the words' offset
constexpr int kRoomLimit = 65435;     // what the room check holds additions to
const char kMagic[8] = {'P', 'D', '_', 'E', 'N', 'G', 0, 0};

uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The header of a sound dictionary: ws[k] (k = 1..30) and cs[k] (k = 0..29).
struct Header {
    uint32_t ws[31];
    uint32_t cs[30];
    uint32_t count(int k) const { return (ws[k + 1] - ws[k]) / static_cast<uint32_t>(k); }
    uint32_t values() const { return kWords + ws[30] + 120; }  // offset of the hit counts
};

uint32_t round4(uint32_t v) {
    return (v + 3) & ~3u;
}
uint32_t round2(uint32_t v) {
    return (v + 1) & ~1u;
}

// Reads and checks the header; false when any offset or count disagrees with the others or the buffer.
bool read_header(const uint8_t* d, Header& h) {
    const uint8_t* t = d + kTable;
    h.ws[0] = 0;
    for (int k = 1; k <= 30; ++k)
        h.ws[k] = get32(t + 4 * k);
    if (h.ws[1] != 0) return false;
    for (int k = 1; k < 30; ++k) {
        if (h.ws[k + 1] < h.ws[k] || h.ws[k + 1] > kUserDictSize) return false;
        // ws[30] follows ws[29] by the padding, not by whole words.
        if (k < 29 && (h.ws[k + 1] - h.ws[k]) % static_cast<uint32_t>(k) != 0) return false;
    }
    if (h.ws[30] != round4(h.ws[29])) return false;
    for (int k = 1; k < kMinWord; ++k)
        if (h.count(k) != 0) return false;
    for (int k = kMaxWord + 1; k < 30; ++k)
        if (h.count(k) != 0) return false;
    if (static_cast<uint64_t>(h.values()) > kUserDictSize) return false;
    const uint8_t* c = d + kWords + h.ws[30];
    for (int k = 0; k < 30; ++k)
        h.cs[k] = get32(c + 4 * k);
    if (h.cs[0] != 0) return false;
    for (int k = 1; k <= 28; ++k)
        if (h.cs[k] != h.cs[k - 1] + (k < 30 ? h.count(k) : 0)) return false;
    if (h.cs[29] != round2(h.cs[28])) return false;
    const uint64_t size = 124ull + h.ws[30] + 120 + 2ull * h.cs[29];
    if (get32(t) != size || kTable + size > kUserDictSize) return false;
    return get16(d + 10) == h.cs[28];
}

void write_header(uint8_t* d, const Header& h) {
    uint8_t* t = d + kTable;
    for (int k = 1; k <= 30; ++k)
        put32(t + 4 * k, h.ws[k]);
    uint8_t* c = d + kWords + h.ws[30];
    for (int k = 0; k < 30; ++k)
        put32(c + 4 * k, h.cs[k]);
    put32(t, 124 + h.ws[30] + 120 + 2 * h.cs[29]);
    put16(d + 10, static_cast<uint16_t>(h.cs[28]));
}

void format_empty(uint8_t* d) {
    std::memset(d, 0, kUserDictSize);
    std::memcpy(d, kMagic, sizeof kMagic);
    put16(d + 8, 10);
    put32(d + kTable, 244);
}

// Lower-case bytes of a zero-terminated 16-bit word (low bytes); its length, or -1 past 25 letters.
int lower_word(const uint16_t* word, char out[kMaxWord + 1]) {
    int n = 0;
    if (word == nullptr) return 0;
    for (; word[n] != 0; ++n) {
        if (n >= kMaxWord) return -1;
        char c = static_cast<char>(word[n] & 0xFF);
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        out[n] = c;
    }
    out[n] = 0;
    return n;
}

bool known_to_main(HWRData* handle, const char* s) {
    const uint8_t* main = MainDictionary(handle);
    if (main == nullptr) return false;
    uint8_t attr = 0;
    return SearchWord(main, s, 0xFFFF, main, &attr) == 0 || SearchBaseForm(main, main, s, &attr) == 0;
}

}  // namespace

int UserDictState(uint8_t* dict) {
    if (dict == nullptr) return -1;
    if (std::memcmp(dict, kMagic, sizeof kMagic) != 0) {
        format_empty(dict);
        return 0;
    }
    Header h;
    if (!read_header(dict, h)) return -1;
    return get16(dict + 10) != 0 ? 1 : 0;
}

int VerifyUserDict(uint8_t* dict) {
    return UserDictState(dict) == 1 ? 1 : 0;
}

int16_t UserDictAdd(HWRData* handle, const uint16_t* word) {
    char s[kMaxWord + 1];
    const int n = lower_word(word, s);
    uint8_t* d = GetUserDictPointer(handle);
    if (n < kMinWord || n > kMaxWord || d == nullptr) return 0;
    if (UserDictState(d) < 0) return 0;
    if (known_to_main(handle, s)) return 1;
    Header h;
    read_header(d, h);
    if (h.ws[30] + n + 2 * h.cs[29] + 258 > kRoomLimit) return -1;

    // The place among the n-letter words: a match counts, else the first word after s.
    const uint32_t count = h.count(n);
    uint8_t* section = d + kWords + h.ws[n];
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (std::memcmp(section + mid * n, s, static_cast<size_t>(n)) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const uint32_t oldValues = h.values();
    if (lo < count && std::memcmp(section + lo * n, s, static_cast<size_t>(n)) == 0) {
        uint8_t* hit = d + oldValues + 2 * (h.cs[n - 1] + lo);
        if (get16(hit) < 255) put16(hit, static_cast<uint16_t>(get16(hit) + 1));
        return 1;
    }

    Header g = h;
    for (int k = n + 1; k <= 29; ++k)
        g.ws[k] += static_cast<uint32_t>(n);
    g.ws[30] = round4(g.ws[29]);
    for (int k = n; k <= 28; ++k)
        ++g.cs[k];
    g.cs[29] = round2(g.cs[28]);
    const uint32_t newValues = g.values();
    const uint32_t at = h.cs[n - 1] + lo, total = h.cs[28];
    // Hit counts first (they move right, the tail further than the head), then the words into the room.
    std::memmove(d + newValues + 2 * (at + 1), d + oldValues + 2 * at, 2 * (total - at));
    std::memmove(d + newValues, d + oldValues, 2 * at);
    put16(d + newValues + 2 * at, 1);
    if (g.cs[29] > g.cs[28]) put16(d + newValues + 2 * g.cs[28], 0);
    const uint32_t pos = kWords + h.ws[n] + lo * static_cast<uint32_t>(n);
    std::memmove(d + pos + n, d + pos, kWords + h.ws[29] - pos);
    std::memcpy(d + pos, s, static_cast<size_t>(n));
    std::memset(d + kWords + g.ws[29], 0, g.ws[30] - g.ws[29]);
    write_header(d, g);
    return 1;
}

int16_t UserDictRegression(HWRData* handle) {
    uint8_t* d = GetUserDictPointer(handle);
    if (d == nullptr || UserDictState(d) < 0) return 0;
    Header h;
    read_header(d, h);
    const uint32_t oldValues = h.values(), oldEnd = kTable + get32(d + kTable);
    auto kept = [&](uint32_t j) {
        const uint16_t c = get16(d + oldValues + 2 * j);
        return c >= 2 && c <= 32768;
    };

    // Words first, packed towards the front (they only move left); the counts stay where they were.
    Header g{};
    uint32_t write = kWords, j = 0;
    g.ws[1] = 0;
    for (int k = 1; k <= 29; ++k) {
        uint32_t keptHere = 0;
        for (uint32_t i = 0; i < h.count(k); ++i, ++j) {
            if (!kept(j)) continue;
            std::memmove(d + write, d + kWords + h.ws[k] + i * static_cast<uint32_t>(k),
                         static_cast<size_t>(k));
            write += static_cast<uint32_t>(k);
            ++keptHere;
        }
        g.ws[k + 1] = g.ws[k] + static_cast<uint32_t>(k) * keptHere;
        g.cs[k] = g.cs[k - 1] + keptHere;
    }
    g.ws[30] = round4(g.ws[29]);
    g.cs[29] = round2(g.cs[28]);
    std::memset(d + kWords + g.ws[29], 0, g.ws[30] - g.ws[29]);

    // Then the lowered counts, moving left at their new place.
    const uint32_t newValues = g.values();
    uint32_t out = 0;
    for (uint32_t i = 0; i < h.cs[28]; ++i) {
        const uint16_t c = get16(d + oldValues + 2 * i);
        if (c >= 2 && c <= 32768) put16(d + newValues + 2 * out++, static_cast<uint16_t>(c - 1));
    }
    if (g.cs[29] > g.cs[28]) put16(d + newValues + 2 * g.cs[28], 0);
    write_header(d, g);
    const uint32_t newEnd = kTable + get32(d + kTable);
    if (oldEnd > newEnd) std::memset(d + newEnd, 0, oldEnd - newEnd);
    return 1;
}

int isVowel(uint8_t c) {
    switch (c | 0x20) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
            return 1;
        default:
            return 0;
    }
}

int GetSyllableCount(const char* s, int n) {
    int groups = 0;
    bool inVowels = false;
    for (int i = 0; i < n; ++i) {
        const bool v = isVowel(static_cast<uint8_t>(s[i])) != 0;
        if (v && !inVowels) ++groups;
        inVowels = v;
    }
    return groups;
}

int isNoVingStr(const char* s) {
    static const char* const kWords[] = {"believe", "hate", "hear",  "know",  "like",       "love",
                                         "need",    "see",  "smell", "taste", "understand", "want"};
    if (s == nullptr) return 0;
    for (const char* w : kWords)
        if (strcasecmp(s, w) == 0) return 1;
    return 0;
}

HWR_NAMESPACE_END
