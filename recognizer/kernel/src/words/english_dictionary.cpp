// The English dictionary table: exact and prefix word searches and the lookups built on them. The table
// is read through its own offsets, each checked against the table's length word before anything it
// points at is read; a table that fails is treated as no dictionary.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "dictionary_search.h"
#include "setup/setup.h"
#include "word_records.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int64_t kHeaderSize = 124;  // the length word and wordStart[1..30]
constexpr int64_t kIndexSize = 120;   // classStart[0..29], attrStart[0..29]
constexpr int kMinWord = 2;
constexpr int kMaxWord = 25;

int64_t read32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

unsigned char fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The words of one length and, when they are to be used, their class values and attribute bytes.
struct Section {
    const uint8_t* words = nullptr;
    int32_t count = 0;
    const uint8_t* values = nullptr;
    const uint8_t* attributes = nullptr;
};

// Locates the n-letter section of a table; false when the table's offsets for it do not fit.
bool open_section(const uint8_t* t, int n, bool withClasses, Section& s) {
    s = {};
    const int64_t size = read32(t);
    if (size < kHeaderSize) return false;
    const int64_t first = read32(t + 4 * n), next = read32(t + 4 * (n + 1)), end = read32(t + 4 * 30);
    if (first < 0 || next < first || end < next || kHeaderSize + end > size) return false;
    s.words = t + kHeaderSize + first;
    s.count = static_cast<int32_t>((next - first) / n);
    if (s.count == 0) return true;

    const int64_t classAt = kHeaderSize + end;
    if (size <= classAt) return true;
    if (classAt + kIndexSize > size) return false;
    const int64_t valueIndex = read32(t + classAt + 4 * (n - 1)), values = read32(t + classAt + 4 * 29);
    const int64_t valuesAt = classAt + kIndexSize;
    if (values < 0 || valuesAt + 2 * values > size || valueIndex < 0 || valueIndex + s.count > values)
        return false;
    if (withClasses) s.values = t + valuesAt + 2 * valueIndex;

    const int64_t attrAt = valuesAt + 2 * values;
    if (size <= attrAt) return true;
    if (attrAt + kIndexSize > size) return false;
    const int64_t attrIndex = read32(t + attrAt + 4 * (n - 1));
    if (attrIndex < 0 || attrAt + kIndexSize + attrIndex + s.count > size) return false;
    if (withClasses) s.attributes = t + attrAt + kIndexSize + attrIndex;
    return true;
}

int compare_folded(const char* key, const uint8_t* entry, int n) {
    for (int i = 0; i < n; ++i) {
        const unsigned char a = fold(static_cast<unsigned char>(key[i])), b = fold(entry[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

// compare_folded with a key folded already.
int compare_to_folded(const unsigned char* folded, const uint8_t* entry, int n) {
    for (int i = 0; i < n; ++i) {
        const unsigned char b = fold(entry[i]);
        if (folded[i] != b) return folded[i] < b ? -1 : 1;
    }
    return 0;
}

// Bisection over the entries of `width` bytes, comparing their first n bytes with the key. Answers the
// index of a match, or -1 with lo and hi where the search stopped. The key is folded once, not at each
// comparison: the dictionary step makes these searches by the million.
int32_t bisect(const Section& s, int width, const char* key, int n, int32_t& lo, int32_t& hi) {
    lo = 0;
    hi = s.count - 1;
    unsigned char folded[kMaxWord];
    const bool prefolded = n <= kMaxWord;
    for (int i = 0; prefolded && i < n; ++i)
        folded[i] = fold(static_cast<unsigned char>(key[i]));
    int32_t mid = hi >> 1;
    for (;;) {
        const uint8_t* entry = s.words + static_cast<int64_t>(mid) * width;
        const int c = prefolded ? compare_to_folded(folded, entry, n) : compare_folded(key, entry, n);
        if (c == 0) return mid;
        int32_t next;
        if (c > 0) {
            lo = mid + 1;
            next = (mid + 1 + hi) >> 1;
        } else {
            hi = mid - 1;
            next = (lo + mid - 1) >> 1;
        }
        if (lo > hi || next == mid) return -1;
        mid = next;
    }
}

// The largest departure position of the key from the entries where a failed bisection stopped; -1 when
// that window is empty.
int16_t departure(const Section& s, int width, const char* key, int n, int32_t lo, int32_t hi) {
    const int32_t from = std::max(0, std::min(lo, hi)), to = std::min(std::max(lo, hi), s.count - 1);
    int16_t best = -1;
    for (int32_t i = from; i <= to; ++i) {
        const char* entry = reinterpret_cast<const char*>(s.words + static_cast<int64_t>(i) * width);
        best = std::max(best, GetDifPos(key, entry, n));
    }
    return best;
}

int word_length(const char* word, int limit) {
    return word == nullptr ? 0 : static_cast<int>(strnlen(word, static_cast<size_t>(limit) + 1));
}

// 0 when a word of `from` to `to` letters begins with the n-letter prefix; else the largest departure
// of the prefix from the words where the searches stopped, 1 when there were none; -1 for a table that
// fails.
int16_t search_lengths(const char* prefix, int n, const uint8_t* dict, int from, int to) {
    int16_t best = -1;
    for (int k = std::max(from, n); k <= std::min(to, kMaxWord); ++k) {
        Section s;
        if (!open_section(dict, k, false, s)) return -1;
        if (s.count == 0) continue;
        int32_t lo, hi;
        if (bisect(s, k, prefix, n, lo, hi) >= 0) return 0;
        best = std::max(best, departure(s, k, prefix, n, lo, hi));
    }
    return best < 0 ? 1 : best;
}

int16_t search_prefix(const char* prefix, const uint8_t* dict, uint8_t* out) {
    const int n = word_length(prefix, kMaxWord);
    if (n == 1) return 1;
    if (n < kMinWord || n > kMaxWord) return -2;
    if (dict == nullptr) return -1;
    if (out) *out = 0;
    return search_lengths(prefix, n, dict, n + 1, kMaxWord);
}

}  // namespace

int16_t GetDifPos(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i)
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
            return static_cast<int16_t>(i + 1);
    return 0;
}

char* strlwr(char* s) {
    if (s == nullptr) return s;
    for (char* p = s; *p; ++p)
        if (std::isupper(static_cast<unsigned char>(*p)))
            *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return s;
}

int16_t SearchPrefixOfLengths(const uint8_t* dict, const char* prefix, int from, int to) {
    const int n = word_length(prefix, kMaxWord);
    if (n < 1 || n > kMaxWord || dict == nullptr) return -1;
    return search_lengths(prefix, n, dict, from, to);
}

bool OpenDictSection(const uint8_t* table, int n, bool withAttributes, DictSection& out) {
    out = {};
    if (table == nullptr || n < 1 || n > 29) return false;
    Section s;
    if (!open_section(table, n, withAttributes, s)) return false;
    out.words = s.words;
    out.count = s.count;
    out.attributes = s.attributes;
    return true;
}

const uint8_t* MainDictionary(HWRData* handle) {
    return GetConstantPointer(handle, "DictEng");
}

int16_t SearchWord(const uint8_t* mainDict, const char* word, uint16_t mask, const uint8_t* dict,
                   uint8_t* out) {
    const int n = word_length(word, kMaxWord);
    if (n == 1) return 0;
    if (n < kMinWord || n > kMaxWord) return -2;
    if (dict == nullptr) return -1;
    if (out) *out = 0;
    Section s;
    if (!open_section(dict, n, dict == mainDict, s)) return -1;
    if (s.count == 0) return -2;
    int32_t lo, hi;
    const int32_t at = bisect(s, n, word, n, lo, hi);
    if (at < 0) {
        const int16_t p = departure(s, n, word, n, lo, hi);
        return p < 0 ? 1 : p;
    }
    if (s.values) {
        const uint16_t value = static_cast<uint16_t>(s.values[2 * at] | (s.values[2 * at + 1] << 8));
        if ((value & mask) == 0) return static_cast<int16_t>(n);
    }
    if (s.attributes && out) *out = s.attributes[at];
    return 0;
}

#if HWR_IS_ENGLISH

int16_t WordSearch(HWRData* handle, const char* word, uint16_t mask, const uint8_t* dict, uint8_t* out) {
    return SearchWord(MainDictionary(handle), word, mask, dict, out);
}

int16_t WordSearchPrefix(const WordSegParam*, const char* prefix, const uint8_t* dict, uint8_t* out) {
    return search_prefix(prefix, dict, out);
}

#else

int16_t WordSearch(const uint8_t* mainDict, const char* word, uint16_t mask, const uint8_t* dict,
                   uint8_t* out) {
    return SearchWord(mainDict, word, mask, dict, out);
}

int16_t WordSearchPrefix(const uint8_t*, const char* prefix, const uint8_t* dict, uint8_t* out) {
    return search_prefix(prefix, dict, out);
}

int isStringInDictA(const uint8_t* mainDict, const uint8_t* dict, const char* word, uint8_t* out) {
    if (SearchWord(mainDict, word, 0xFFFF, dict, out) == 0) return 1;
    return SearchBaseForm(mainDict, dict, word, out) == 0 ? 1 : 0;
}

#endif

int16_t isStringInDict(HWRData* handle, const char* word, const uint8_t* userTable, uint8_t* out) {
    const uint8_t* main = MainDictionary(handle);
    const int16_t r1 = SearchWord(main, word, 0xFFFF, main, out);
    if (r1 == 0) return 0;
    if (userTable == nullptr) return std::max<int16_t>(r1, -1);
    const int16_t r2 = SearchWord(main, word, 0xFFFF, userTable, out);
    if (r2 == 0) return 0;
    return std::max(r1, r2);
}

// The prefix search of isPrefixStringInDict over one table: 0 when a word longer than the prefix begins
// with it; the user table is searched without class masks or attribute bytes.
int16_t isPrefixStringInDict(const WordSegParam* params, const char* prefix, const uint8_t* userTable,
                             uint8_t* out) {
    const uint8_t* main = params != nullptr ? MainDictionary(params->handle) : nullptr;
    const int16_t r1 = search_prefix(prefix, main, out);
    if (r1 == 0) return 0;
    if (userTable == nullptr) return std::max<int16_t>(r1, -1);
    uint8_t ignored = 0;
    const int16_t r2 = search_prefix(prefix, userTable, &ignored);
    if (r2 == 0) return 0;
    return std::max(r1, r2);
}

#if HWR_IS_ENGLISH
int isStringInDictA(const WordSegParam* params, const char* word, uint8_t* out) {
    if (params == nullptr) return 0;
    const uint8_t* main = MainDictionary(params->handle);
    if (SearchWord(main, word, 0xFFFF, main, out) == 0) return 1;
    return SearchBaseForm(main, main, word, out) == 0 ? 1 : 0;
}
#endif

HWR_NAMESPACE_END
