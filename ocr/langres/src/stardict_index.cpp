// Conversion of a StarDict index into the sorted, length-grouped word index, and its look-ups.
#include "langres/stardict_index.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "langres/case_partners.h"
#include "langres/code_pages.h"
#include "langres/language_resources.h"

namespace langres {

namespace {

constexpr std::uint32_t kHeader = 168;
constexpr int kGroups = 40;

struct OpenPair {
    MappedSlot index;
    MappedSlot data;
};

OpenPair& openPair() {
    static OpenPair p;
    return p;
}

std::uint32_t le32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void put32(std::FILE* f, std::uint32_t v) {
    std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

// A well-formed index: the magic, the header size, group ends that never fall and stay inside the file.
bool indexIsSound(const MappedSlot& s) {
    if (s.size < kHeader || std::memcmp(s.base, "DE10", 4) != 0 || le32(s.base + 4) != kHeader) return false;
    std::uint32_t previous = 0;
    for (int i = 0; i < kGroups; ++i) {
        std::uint32_t end = le32(s.base + 8 + 4 * i);
        if (end < previous || kHeader + static_cast<std::uint64_t>(end) > s.size) return false;
        previous = end;
    }
    return true;
}

int compareKey(const U16* key, const std::uint8_t* entry, int length) {
    for (int i = 0; i < length; ++i) {
        // Folded as the sort folds, so that every word the sort placed is found.
        U16 a = U16ToLower(key[i]), b = U16ToLower(wideUnit(entry, i));
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

// The size an entry claims when its text lies inside the open data file, else 0: callers allocate the size
// before copying, and an index may claim up to 4 GiB of a file of a few bytes.
std::uint32_t sizeWithinData(std::uint32_t offset, std::uint32_t size) {
    const MappedSlot& d = openPair().data;
    return d.mapped() && offset <= 0x7FFFFFFFu && size <= 0x7FFFFFFFu &&
                   static_cast<std::uint64_t>(offset) + size <= d.size
               ? size
               : 0;
}

void fillEntry(StarDictIndexEntry& e, const std::uint8_t* p, int length) {
    for (int i = 0; i < length; ++i)
        e.word[i] = wideUnit(p, i);
    if (length < 42) e.word[length] = 0;
    e.offset = le32(p + 2 * length);
    const std::uint32_t claimed = le32(p + 2 * length + 4);
    e.size = sizeWithinData(e.offset, claimed);
    e.outside = e.size != claimed ? 1 : 0;
    e.length = static_cast<std::uint32_t>(length);
}

// Common start of the look-ups: the folded key, its group. Returns 0 to go on, else the failure code.
int prepare(const U16* key, U16* folded, int& length, const std::uint8_t*& first, int& count) {
    if (!openPair().index.mapped()) return -2;
    length = 0;
    while (key[length] && length <= kGroups)
        ++length;
    if (length == 0 || length > kGroups) return -3;
    for (int i = 0; i < length; ++i)
        folded[i] = StarDictFoldChar(key[i]);
    folded[length] = 0;
    count = starDictGroup(length, &first);
    return count == 0 ? -4 : 0;
}

}  // namespace

U16 StarDictFoldChar(U16 u) {
    if (u >= 0x00C1 && u <= 0x00DB) return static_cast<U16>(u + 0x20);
    if (u == 0x008A || u == 0x008C) return static_cast<U16>(u + 0x10);
    return u;
}

int StarDictCompareWords(const StarDictIndexEntry& a, const StarDictIndexEntry& b) {
    auto la = static_cast<std::int16_t>(a.length), lb = static_cast<std::int16_t>(b.length);
    if (la != lb) return la < lb ? -1 : 1;
    U16 x[41], y[41];
    U16StrCopyN(x, a.word, a.length);
    U16StrCopyN(y, b.word, b.length);
    x[a.length] = 0;
    y[b.length] = 0;
    int r = U16StrCompareNoCase(x, y);
    if (r != 0) return r;
    return U16StrCompare(x, y);
}

int StarDictSortIndex(const char* sourcePath, const char* targetPath) {
    std::FILE* in = std::fopen(sourcePath, "rb");
    if (!in) return -1;
    std::fseek(in, 0, SEEK_END);
    long total = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    size_t capacity = total > 0 ? static_cast<size_t>(total) / 10 : 0;
    std::vector<StarDictIndexEntry> table;
    try {
        table.reserve(capacity);
    } catch (...) {
        std::fclose(in);
        return -3;
    }
    // Words are read whole (up to 8,191 bytes; longer ones are cut there), then their two numbers. A last
    // entry cut short by the end of the file is dropped, and no more records are kept than the table holds.
    std::vector<std::uint8_t> word;
    std::vector<U16> units;
    std::uint8_t chunk[4096];
    size_t have = 0, at = 0;
    bool eof = false;
    auto next = [&](std::uint8_t& b) {
        if (at == have) {
            if (eof) return false;
            have = std::fread(chunk, 1, sizeof chunk, in);
            at = 0;
            if (have < sizeof chunk) eof = true;
            if (have == 0) return false;
        }
        b = chunk[at++];
        return true;
    };
    std::uint8_t b;
    while (next(b)) {
        if (b != 0) {
            if (word.size() < 8191) word.push_back(b);
            continue;
        }
        if (word.empty()) continue;
        std::uint8_t numbers[8];
        int got = 0;
        while (got < 8 && next(numbers[got]))
            ++got;
        if (got < 8) break;
        units.assign(word.size() + 1, 0);
        Utf8ToUtf16(units.data(), word.data(), static_cast<int>(word.size()));
        int length = U16StrLen(units.data());
        word.clear();
        if (length == 0 || table.size() >= capacity) continue;
        StarDictIndexEntry e{};
        int kept = length < kGroups ? length : kGroups;
        U16StrCopyN(e.word, units.data(), static_cast<unsigned>(kept));
        if (kept < 42) e.word[kept] = 0;
        e.length = static_cast<std::uint32_t>(kept);
        e.offset = (std::uint32_t(numbers[0]) << 24) | (numbers[1] << 16) | (numbers[2] << 8) | numbers[3];
        e.size = (std::uint32_t(numbers[4]) << 24) | (numbers[5] << 16) | (numbers[6] << 8) | numbers[7];
        table.push_back(e);
    }
    std::fclose(in);
    if (!table.empty())
        std::qsort(table.data(), table.size(), sizeof(StarDictIndexEntry), [](const void* a, const void* b) {
            return StarDictCompareWords(*static_cast<const StarDictIndexEntry*>(a),
                                        *static_cast<const StarDictIndexEntry*>(b));
        });
    std::uint32_t counts[kGroups] = {};
    for (const auto& e : table)
        ++counts[e.length - 1];
    std::FILE* out = std::fopen(targetPath, "wb");
    if (!out) return -2;
    std::fwrite("DE10", 1, 4, out);
    put32(out, kHeader);
    std::uint32_t sum = 0;
    for (int i = 0; i < kGroups; ++i) {
        sum += counts[i] * (10 + 2 * i);
        put32(out, sum);
    }
    for (const auto& e : table) {
        for (std::uint32_t i = 0; i < e.length; ++i) {
            std::uint8_t u[2] = {static_cast<std::uint8_t>(e.word[i]),
                                 static_cast<std::uint8_t>(e.word[i] >> 8)};
            std::fwrite(u, 1, 2, out);
        }
        put32(out, e.offset);
        put32(out, e.size);
    }
    std::fclose(out);
    return 0;
}

int StarDictOpen(const char* indexPath, const char* dataPath) {
    OpenPair& p = openPair();
    if (!p.index.map(indexPath, "DE10")) return 0;
    if (!indexIsSound(p.index)) {
        p.index.unmap();
        return 0;
    }
    return p.data.map(dataPath, "DICT") ? 1 : 0;
}

void StarDictClose() {
    OpenPair& p = openPair();
    p.index.unmap();
    p.data.unmap();
}

const MappedSlot& starDictIndex() {
    return openPair().index;
}

int starDictGroup(int length, const std::uint8_t** first) {
    const MappedSlot& s = openPair().index;
    if (!s.mapped() || length < 1 || length > kGroups) return 0;
    std::uint32_t start = length == 1 ? 0 : le32(s.base + 8 + 4 * (length - 2));
    std::uint32_t end = le32(s.base + 8 + 4 * (length - 1));
    *first = s.base + kHeader + start;
    return static_cast<int>((end - start) / (2u * length + 8));
}

// The binary search of the look-ups: the index of a match, or `exhausted` when lo passes hi, or -1 when the
// midpoint stops moving.
static int searchGroup(const U16* folded, const std::uint8_t* first, int n, int length, int exhausted) {
    const size_t stride = 2u * length + 8;
    int lo = 0, hi = n - 1, mid = (n - 1) >> 1;
    while (true) {
        if (lo > hi) return exhausted;
        int r = compareKey(folded, first + stride * mid, length);
        if (r == 0) return mid;
        if (r < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
        int next = (lo + hi) >> 1;
        if (next == mid) return -1 - n;  // below every index and every code
        mid = next;
    }
}

// The sort folds only A-Z, so a stored word keeps its letters outside ASCII in the case they were written in,
// and the folded key never meets a headword such as "État", "Šejchí" or "Москва" typed in small letters.
// When the folded key finds nothing, the key is searched again with those letters (of every script, by
// their case partners) in other cases: all small, all capital, the first capital and the rest small, then,
// for a key of a few such letters, every other mix of cases (a headword such as "Ångström" mixes them). Each
// try is one binary search over the same group; `key` ends as the spelling that matched.
static int searchGroupAnyCase(U16* key, const std::uint8_t* first, int n, int length, int exhausted) {
    int at = searchGroup(key, first, n, length, exhausted);
    if (at >= 0) return at;
    constexpr int kMostMixed = 6;
    int places[kGroups], count = 0;
    for (int i = 0; i < length; ++i)
        if (U16HasCasePartner(key[i])) places[count++] = i;
    if (count == 0) return at;
    // One try: the letter at places[b] capital where `capital(b)`, else small.
    auto attempt = [&](auto capital) {
        U16 variant[kGroups + 1];
        U16StrCopyN(variant, key, static_cast<unsigned>(length));
        variant[length] = 0;
        for (int b = 0; b < count; ++b)
            variant[places[b]] = capital(b) ? U16CapitalOf(key[places[b]]) : U16SmallOf(key[places[b]]);
        int found = searchGroup(variant, first, n, length, exhausted);
        if (found >= 0) U16StrCopyN(key, variant, static_cast<unsigned>(length));
        return found;
    };
    for (int shape = 0; shape < 3; ++shape)
        if (int found = attempt([shape](int b) { return shape == 1 || (shape == 2 && b == 0); }); found >= 0)
            return found;
    if (count <= kMostMixed)
        for (unsigned mask = 0; mask < (1u << count); ++mask)
            if (int found = attempt([mask](int b) { return (mask & (1u << b)) != 0; }); found >= 0)
                return found;
    return at;
}

std::int16_t StarDictLookup(const U16* key, StarDictIndexEntry* entry) {
    U16 folded[kGroups + 1];
    int length, n;
    const std::uint8_t* first = nullptr;
    if (int r = prepare(key, folded, length, first, n)) return static_cast<std::int16_t>(r);
    int at = searchGroupAnyCase(folded, first, n, length, -5 - n);
    if (at < 0) return static_cast<std::int16_t>(at == -5 - n ? -5 : -1);
    const std::uint8_t* e = first + (2u * length + 8) * at;
    entry->offset = le32(e + 2 * length);
    const std::uint32_t claimed = le32(e + 2 * length + 4);
    entry->size = sizeWithinData(entry->offset, claimed);
    entry->outside = entry->size != claimed ? 1 : 0;
    return 0;
}

std::int16_t StarDictLookupAll(const U16* key, StarDictIndexEntry entries[3]) {
    U16 folded[kGroups + 1];
    int length, n;
    const std::uint8_t* first = nullptr;
    if (int r = prepare(key, folded, length, first, n)) return static_cast<std::int16_t>(r);
    const size_t stride = 2u * length + 8;
    int mid = searchGroupAnyCase(folded, first, n, length, -5 - n);
    if (mid < 0) return static_cast<std::int16_t>(mid == -5 - n ? 0 : -1);
    int filled = 0;
    fillEntry(entries[filled++], first + stride * mid, length);
    for (int i = mid - 1; i >= 0 && filled < 3 && mid - i <= 2; --i) {
        if (compareKey(folded, first + stride * i, length) != 0) break;
        for (int k = filled; k > 0; --k)
            entries[k] = entries[k - 1];
        fillEntry(entries[0], first + stride * i, length);
        ++filled;
    }
    for (int i = mid + 1; i < n && filled < 3; ++i) {
        if (compareKey(folded, first + stride * i, length) != 0) break;
        fillEntry(entries[filled++], first + stride * i, length);
    }
    return static_cast<std::int16_t>(filled);
}

void StarDictCopyEntry(std::int32_t offset, std::int32_t size, char* buffer) {
    const MappedSlot& d = openPair().data;
    if (!d.mapped() || offset < 0 || size < 0 || static_cast<std::uint64_t>(offset) + size > d.size) {
        buffer[0] = 0;
        return;
    }
    std::memcpy(buffer, d.base + offset, static_cast<size_t>(size));
    for (std::int32_t i = 0; i < size; ++i)
        if (buffer[i] == 0) buffer[i] = '\n';
    buffer[size] = 0;
}

}  // namespace langres
