// Word-list mapping and lookup. Headers, offsets and flag areas are checked against the mapped size when a
// list is mapped: a list that fails counts as not mapped, so that a lookup never reads outside the file.
#include "alphaline/word_lists.h"

#include <strings.h>
#include <cstdio>
#include <cstring>

#include "alphaline/word_list_file.h"

namespace alphaline {

namespace {

// The words start after 31 header words: length n has its start in header word n, and header word
// 30, at byte 120, places the flag area.
constexpr int kEnglishArea = 124;
// This layout has 30 header words, each one place lower: length n has its start in word n - 1, and
// word 29 places the flag area.
constexpr int kFlaggedArea = 120;

// Reading single bytes lets the offset be unaligned and gives the same value on machines of either
// byte order.
std::uint32_t word32(const std::uint8_t* base, std::uint32_t at) {
    return static_cast<std::uint32_t>(base[at]) | static_cast<std::uint32_t>(base[at + 1]) << 8 |
           static_cast<std::uint32_t>(base[at + 2]) << 16 | static_cast<std::uint32_t>(base[at + 3]) << 24;
}
std::int32_t signed32(const std::uint8_t* base, std::uint32_t at) {
    return static_cast<std::int32_t>(word32(base, at));
}
std::uint16_t word16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Word runs of lengths first..last: header words at `headerAt(L)` (start) and `headerAt(L + 1)` (end) are
// offsets from `area`; every run must lie inside the file, start <= end, and hold whole words.
template <typename HeaderAt>
bool runsInside(const langres::MappedSlot& s, std::uint32_t area, int first, int last, HeaderAt headerAt) {
    for (int L = first; L <= last; ++L) {
        std::int64_t start = signed32(s.base, headerAt(L)), end = signed32(s.base, headerAt(L + 1));
        // Equal offsets mean that the list has no words of this length, so their value is not
        // checked.
        if (end == start) continue;
        // The sum is taken in 64 bits, so a large end offset cannot wrap round and pass.
        if (start < 0 || end < start || area + end > s.size) return false;
    }
    return true;
}

// The flag area: 30 start indices, then a u16 a word; each length's flags must lie inside the file.
template <typename HeaderAt>
bool flagsInside(const langres::MappedSlot& s, std::uint32_t flagArea, int first, int last,
                 HeaderAt headerAt) {
    if (flagArea + 120 > s.size) return false;
    for (int L = first; L <= last; ++L) {
        // This is the number of words of length L, from the same two header words that the lookups
        // use.
        std::int64_t n =
            (static_cast<std::int64_t>(signed32(s.base, headerAt(L + 1))) - signed32(s.base, headerAt(L))) /
            L;
        if (n <= 0) continue;
        std::int64_t index = signed32(s.base, flagArea + 4 * (L - 1));
        // Flags are two bytes each: with index 10 and 3 words, the last flag ends 2 * 13 = 26
        // bytes after the 120 bytes of start indices.
        if (index < 0 || flagArea + 120 + 2 * (index + n) > s.size) return false;
    }
    return true;
}

// The size test comes first because it makes the header words readable. The flag area is checked
// only on request, so a list checked without it must not be looked up with flags.
bool englishListSound(const langres::MappedSlot& s, bool flags) {
    if (s.size < kEnglishArea) return false;
    auto at = [](int L) { return static_cast<std::uint32_t>(4 * L); };
    if (!runsInside(s, kEnglishArea, 2, 24, at)) return false;
    if (!flags) return true;
    // The offset is signed and added in 64 bits, so a negative one shows up as an area before the
    // words and is refused.
    std::int64_t flagArea = static_cast<std::int64_t>(kEnglishArea) + signed32(s.base, 120);
    if (flagArea < kEnglishArea || flagArea > s.size) return false;
    return flagsInside(s, static_cast<std::uint32_t>(flagArea), 2, 24, at);
}

// The sign tells how the entry sorts against the word: negative when the entry comes first.
// Entries have no terminator, so the comparison is limited to n bytes.
int caseCompare(const std::uint8_t* entry, const char* word, int n) {
    return -strncasecmp(word, reinterpret_cast<const char*>(entry), static_cast<std::size_t>(n));
}

// The binary search of the flagged lookups. Returns the index found or -1.
int searchWords(const std::uint8_t* words, int count, const char* word, int n, bool honourCapitals) {
    // Entries are n bytes each, sorted without regard to case. The caller passes a count above
    // zero and a word of exactly n characters.
    std::int16_t lo = 0, hi = static_cast<std::int16_t>(count - 1);
    std::int16_t mid = static_cast<std::int16_t>(hi >> 1);
    for (;;) {
        if (lo > hi) return -1;
        const std::uint8_t* entry = words + static_cast<std::size_t>(mid) * n;
        int r;
        // An entry with a capital first letter must match exactly: "Paris" accepts neither "paris"
        // nor "PARIS", while the entry "house" also accepts "House" and "HOUSE".
        if (honourCapitals && entry[0] >= 'A' && entry[0] <= 'Z') {
            if (std::memcmp(entry, word, static_cast<std::size_t>(n)) == 0) return mid;
            r = -caseCompare(entry, word, n);
            // The word differs from the capitalised entry in case alone, which counts as a miss
            // and ends the search.
            if (r == 0) return -1;
        } else {
            r = -caseCompare(entry, word, n);
            if (r == 0) return mid;
        }
        if (r < 0)
            hi = static_cast<std::int16_t>(mid - 1);
        else
            lo = static_cast<std::int16_t>(mid + 1);
        // Both bounds are promoted to int before they are added, so the sum cannot overflow 16
        // bits.
        std::int16_t next = static_cast<std::int16_t>((lo + hi) >> 1);
        // The middle stays put once the range is empty. With lo, hi and mid all 3 and a word that
        // sorts later, lo becomes 4 and (4 + 3) >> 1 is 3 again.
        if (next == mid) return -1;
        mid = next;
    }
}

// Indexed by sub-language 1 to 3; LoadLexicon turns other values away before it reads the table,
// so the null entry is not used.
const char* kEnglishFiles[] = {nullptr, "dict_eng.dat", "dict_id.dat", "dict_my.dat"};

}  // namespace

bool LoadLexicon(WordLists* lists, std::uint16_t subLanguage) {
    // Other sub-languages have no list here. That counts as success, and with nothing mapped the
    // lookups answer -2.
    if (subLanguage < 1 || subLanguage > 3) return true;
    // A mapped slot is kept whichever file it holds, so UnloadLexicon must run before a change of
    // sub-language. LoadFlaggedLexicon uses the same slot with another header layout, so one
    // WordLists serves one of the two at a time.
    if (lists->flagged.mapped()) return true;
    if (!MapDataFile(&lists->flagged, kEnglishFiles[subLanguage], "DE10b")) return false;
    // Only sub-language 1 has its flags checked, which matches LookupLexiconWord, where only
    // sub-language 1 reads them.
    if (!englishListSound(lists->flagged, subLanguage == 1)) {
        lists->flagged.unmap();
        return false;
    }
    lists->subLanguage = subLanguage;
    return true;
}

int UnloadLexicon(WordLists* lists) {
    // The size is put back after unmapping, so a size above zero does not mean that the slot is
    // mapped; ask mapped() instead.
    std::uint32_t size = lists->flagged.size;
    lists->flagged.unmap();
    lists->flagged.size = size;
    // The pointer leads into the mapping that has just gone; a null one makes LookupFlaggedWord
    // answer -2.
    lists->flagArea = nullptr;
    return 1;
}

// Returns 0 for a word found, -1 for a miss and -2 when the list cannot answer: not mapped, a
// length outside 2 to 24, or no words of that length. The sub-language must be the one the list
// was loaded with, since it decides whether flags are read.
std::int16_t LookupLexiconWord(const WordLists& lists, std::uint16_t subLanguage, const char* word,
                               std::uint16_t mask) {
    const langres::MappedSlot& s = lists.flagged;
    if (!s.mapped()) return -2;
    const int n = static_cast<std::uint16_t>(std::strlen(word));
    // Single letters are not in the list. Setting bit 0x20 turns 'A' into 'a', so both are
    // accepted, whatever the mask.
    if (n == 1) return (word[0] | 0x20) == 'a' ? 0 : -2;
    if (n < 2 || n > 24) return -2;
    const std::int32_t start = signed32(s.base, 4 * n), end = signed32(s.base, 4 * (n + 1));
    const int count = (end - start) / n;
    if (count <= 0) return -2;
    const bool flagged = subLanguage == 1;
    int found = searchWords(s.base + kEnglishArea + start, count, word, n, true);
    if (found < 0) return -1;
    // Without flags, being in the list is enough and the mask has no effect.
    if (!flagged) return 0;
    std::uint32_t flagArea = kEnglishArea + static_cast<std::uint32_t>(signed32(s.base, 120));
    std::int32_t first = signed32(s.base, flagArea + 4 * (n - 1));
    std::uint16_t flags = word16(s.base + flagArea + 120 + 2 * (first + found));
    // The flag index is the start index of the length plus the place in the run: first 200 and
    // found 7 read the flag 414 bytes after the start indices. One shared bit is enough, and a
    // word with no flag bits is a miss under any mask.
    return (flags & mask) ? 0 : -1;
}

// Each rule takes off an ending, and where needed mends the stem, then looks it up with a mask of
// the flags the rule allows. The first hit returns 0. A rule that fails falls through to the next,
// as a word may fit several.
std::int16_t StripEnglishSuffixes(const WordLists& lists, std::uint16_t s, const char* w) {
    const int n = static_cast<int>(std::strlen(w));
    if (n < 3 || n > 30) return -1;
    // At most 30 characters and the terminator are copied, which fits. Endings are compared in
    // this lower-case copy.
    char lc[32];
    std::memcpy(lc, w, static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i)
        if (lc[i] >= 'A' && lc[i] <= 'Z') lc[i] = static_cast<char>(lc[i] + 32);
    auto ends = [&](const char* e) {
        int k = static_cast<int>(std::strlen(e));
        return n >= k && std::memcmp(lc + n - k, e, static_cast<std::size_t>(k)) == 0;
    };
    char stem[40];
    // The stem is cut from the word as written, not from the lower-case copy, because the search
    // honours capitals in the list.
    auto tryStem = [&](int from, int to, const char* add, std::uint16_t mask) {
        int len = to - from;
        std::memcpy(stem, w + from, static_cast<std::size_t>(len));
        stem[len] = 0;
        if (add) std::strcat(stem, add);
        return LookupLexiconWord(lists, s, stem, mask) == 0;
    };
    if (ends("s")) {
        if (tryStem(0, n - 1, nullptr, 5)) return 0;
        if (lc[n - 2] == 'e') {
            if (tryStem(0, n - 2, nullptr, 5)) return 0;
            // "stories" is tried as "storie", then "stori", then "stor" with "y", which gives
            // "story".
            if (n >= 4 && lc[n - 3] == 'i' && tryStem(0, n - 3, "y", 5)) return 0;
        }
    }
    auto edRule = [&](std::uint16_t mask) {
        // Taking one letter off turns "baked" into "bake"; taking two off turns "walked" into
        // "walk".
        if (tryStem(0, n - 1, nullptr, mask) || tryStem(0, n - 2, nullptr, mask)) return true;
        if (n >= 4) {
            if (lc[n - 3] == 'i' && tryStem(0, n - 3, "y", mask)) return true;
            // A doubled letter before the ending is halved: "stopped" has 'p' twice before "ed",
            // and n - 3 = 4 letters leave "stop".
            if (n >= 5 && lc[n - 3] == lc[n - 4] && tryStem(0, n - 3, nullptr, mask)) return true;
        }
        return false;
    };
    if (ends("ed") && edRule(5)) return 0;
    if (ends("er") && edRule(2)) return 0;
    if (ends("ly") && tryStem(0, n - 2, nullptr, 2)) return 0;
    if (n >= 5 && ends("est")) {
        // "largest" needs only "st" removed, "oldest" the whole of "est".
        if (tryStem(0, n - 2, nullptr, 2) || tryStem(0, n - 3, nullptr, 2)) return 0;
        if (lc[n - 4] == 'i' && tryStem(0, n - 4, "y", 2)) return 0;
        if (n >= 6 && lc[n - 4] == lc[n - 5] && tryStem(0, n - 4, nullptr, 2)) return 0;
    }
    if (n >= 5 && ends("ing")) {
        // The second try puts back a dropped "e": "making" gives "mak", then "make".
        if (tryStem(0, n - 3, nullptr, 5) || tryStem(0, n - 3, "e", 5)) return 0;
        if (n >= 6 && lc[n - 4] == lc[n - 5] && tryStem(0, n - 4, nullptr, 5)) return 0;
    }
    if (n >= 6 && ends("able")) {
        if (tryStem(0, n - 4, nullptr, 2)) return 0;
        // "unreadable" is first tried as "unread", then as "read". For "unable" the second stem is
        // empty, and the length check of the lookup refuses it.
        if (lc[0] == 'u' && lc[1] == 'n' && tryStem(2, n - 4, nullptr, 2)) return 0;
    }
    if (n >= 6 && ends("ness") && tryStem(0, n - 4, nullptr, 7)) return 0;
    if (n >= 6 && ends("less") && tryStem(0, n - 4, nullptr, 7)) return 0;
    if (n >= 4 && lc[0] == 'u' && lc[1] == 'n' && tryStem(2, n, nullptr, 2)) return 0;
    // Both possessive forms lose two characters, so "dog's" and "dogs'" are each looked up as
    // "dog".
    if (n >= 5 && (ends("'s") || ends("s'")) && tryStem(0, n - 2, nullptr, 1)) return 0;
    return -1;
}

// The mask 65535 accepts a word with any flag bit set. Both -1 and -2 count as no, so a list that
// is not mapped gives 0 for ordinary words. Endings are stripped for sub-language 1 alone.
std::int32_t IsLexiconWord(const WordLists& lists, std::uint16_t s, const char* word) {
    if (LookupLexiconWord(lists, s, word, 65535) == 0) return 1;
    if (s == 1 && StripEnglishSuffixes(lists, 1, word) == 0) return 1;
    return 0;
}

std::int32_t IsLexiconWordSigned(const WordLists& lists, std::uint16_t s, const char* word) {
    return IsLexiconWord(lists, s, word) == 1 ? 1 : -1;
}

std::int32_t CountDigits(const char* text) {
    std::int32_t n = 0;
    for (; *text; ++text)
        if (*text >= '0' && *text <= '9') ++n;
    return n;
}

bool LoadFlaggedLexicon(WordLists* lists) {
    langres::MappedSlot& s = lists->flagged;
    if (!s.mapped()) {
        if (!MapDataFile(&s, "dicteng.dat", "DE10b")) return false;
        // Each later test depends on this one through short-circuiting, so a file too short for
        // its header is never read.
        bool sound = s.size >= kFlaggedArea;
        auto at = [](int L) { return static_cast<std::uint32_t>(4 * (L - 1)); };
        std::int64_t flagArea =
            sound ? kFlaggedArea + static_cast<std::int64_t>(signed32(s.base, 4 * 29)) : 0;
        sound = sound && runsInside(s, kFlaggedArea, 2, 25, at) && flagArea >= kFlaggedArea &&
                flagArea <= s.size && flagsInside(s, static_cast<std::uint32_t>(flagArea), 2, 25, at);
        if (!sound) {
            s.unmap();
            return false;
        }
    }
    // LookupFlaggedWord refuses to work while this is null, so the load must succeed before any
    // flagged lookup.
    lists->flagArea = s.base + kFlaggedArea + signed32(s.base, 4 * 29);
    return true;
}

// Unlike LoadLexicon, this takes the start of the words from header word 1 and uses a slot of its
// own, so both lists can be mapped together. Returns 1 on success and 0 on failure.
std::int32_t LoadLexiconHeader(WordLists* lists) {
    langres::MappedSlot& s = lists->plain;
    if (!s.mapped()) {
        if (!MapDataFile(&s, "dict_eng.dat", "DE10")) return 0;
        // 27 header words are needed, 0 to 26, since the run of length 25 ends at the offset in
        // word 26.
        bool sound = s.size >= 108;
        std::int64_t area = sound ? signed32(s.base, 4) : 0;
        sound = sound && area >= 108 && area <= s.size &&
                runsInside(s, static_cast<std::uint32_t>(area), 2, 25,
                           [](int L) { return static_cast<std::uint32_t>(4 * L); });
        if (!sound) {
            s.unmap();
            return 0;
        }
    }
    for (int i = 0; i < 25; ++i)
        lists->plainOffsets[i] = word32(s.base, 4 * (i + 2));
    lists->plainWords = s.base + word32(s.base, 4);
    return 1;
}

void UnloadLexiconHeader(WordLists* lists) {
    // The offsets and the word pointer are cleared with the mapping, so that LookupPlainWord
    // answers -2 instead of following a stale pointer.
    lists->plain.unmap();
    std::memset(lists->plainOffsets, 0, sizeof lists->plainOffsets);
    lists->plainWords = nullptr;
}

// A hit is 1 here, not 0 as in LookupLexiconWord; -1 is a miss and -2 means no search. Capitals in
// the list are not honoured, so case never causes a miss.
std::int16_t LookupPlainWord(const WordLists& lists, const char* word, std::uint32_t slot) {
    if (slot != 0 || !lists.plainWords) return -2;
    const int n = static_cast<int>(std::strlen(word));
    if (n < 2 || n > 25) return -2;
    // Offsets are header words 2..26: the start of length n is slot n - 2, its end slot n - 1.
    const std::int32_t start = static_cast<std::int32_t>(lists.plainOffsets[n - 2]);
    const std::int32_t end = static_cast<std::int32_t>(lists.plainOffsets[n - 1]);
    const int count = (end - start) / n;
    if (count <= 0) return -2;
    return searchWords(lists.plainWords + start, count, word, n, false) >= 0 ? 1 : -1;
}

// Returns 1 for a word that shares a flag bit with the mask, -1 for a miss and -2 when no search
// was possible. There is no exception for single letters.
std::int16_t LookupFlaggedWord(const WordLists& lists, const char* word, std::uint32_t mask) {
    const langres::MappedSlot& s = lists.flagged;
    if (!s.mapped() || !lists.flagArea) return -2;
    const int n = static_cast<int>(std::strlen(word));
    if (n < 2 || n > 25) return -2;
    // Header words sit one place lower than in LookupLexiconWord: length 5 starts at the offset in
    // word 4 and ends at that in word 5.
    const std::int32_t start = signed32(s.base, 4 * (n - 1)), end = signed32(s.base, 4 * n);
    const int count = (end - start) / n;
    if (count <= 0) return -2;
    int found = searchWords(s.base + kFlaggedArea + start, count, word, n, true);
    if (found < 0) return -1;
    std::int32_t first = signed32(lists.flagArea, 4 * (n - 1));
    std::uint16_t flags = word16(lists.flagArea + 120 + 2 * (first + found));
    return (flags & mask) ? 1 : -1;
}

// Returns 1 at the first stem found in the list. Stems that miss are collected in stems, which
// must have room for kMaxSuggestions entries. Endings are compared as written, so a capital "S" is
// not stripped.
std::int32_t StripFlaggedSuffixes(const WordLists& lists, const char* w, WordSuggestion* stems,
                                  std::int32_t* count) {
    *count = 0;
    const int n = static_cast<int>(std::strlen(w));
    if (n >= 31) return 0;
    auto tryStem = [&](int len, const char* add, std::uint32_t mask, std::uint32_t rule) {
        char stem[36];
        std::memcpy(stem, w, static_cast<std::size_t>(len));
        stem[len] = 0;
        if (add) std::strcat(stem, add);
        if (LookupFlaggedWord(lists, stem, mask) > 0) return true;
        // With the list full, a stem is still looked up but no longer recorded.
        if (*count < kMaxSuggestions) {
            WordSuggestion& r = stems[(*count)++];
            std::memset(&r, 0, sizeof r);
            std::strncpy(r.text, stem, sizeof r.text - 1);
            // The mask goes in the upper half and the rule in the lower: mask 5 with rule 1 gives
            // 327681. The rule numbers are those ApplyEnglishSuffix takes to put the ending back.
            r.score = mask << 16 | rule;
        }
        return false;
    };
    auto endsWith = [&](const char* e) {
        int k = static_cast<int>(std::strlen(e));
        return n >= k && std::memcmp(w + n - k, e, static_cast<std::size_t>(k)) == 0;
    };
    if (n >= 1 && endsWith("s")) {
        if (tryStem(n - 1, nullptr, 5, 1)) return 1;
        if (n >= 2 && w[n - 2] == 'e') {
            if (tryStem(n - 2, nullptr, 5, 2)) return 1;
            if (n >= 3 && w[n - 3] == 'i' && tryStem(n - 3, "y", 5, 3)) return 1;
        }
    }
    if (n >= 1 && endsWith("d")) {
        if (tryStem(n - 1, nullptr, 4, 4)) return 1;
        if (n < 2) return 0;
        if (w[n - 2] == 'e') {
            if (tryStem(n - 2, nullptr, 4, 5)) return 1;
            if (n >= 3 && w[n - 3] == 'i' && tryStem(n - 3, "y", 4, 6)) return 1;
        }
    }
    if (n >= 2 && endsWith("er")) {
        if (tryStem(n - 1, nullptr, 2, 7) || tryStem(n - 2, nullptr, 2, 8)) return 1;
        if (n >= 3 && w[n - 3] == 'i' && tryStem(n - 3, "y", 2, 9)) return 1;
    }
    if (n < 3) return 0;
    if (endsWith("est")) {
        if (tryStem(n - 2, nullptr, 2, 10) || tryStem(n - 3, nullptr, 2, 11)) return 1;
        if (n >= 4 && w[n - 4] == 'i' && tryStem(n - 4, "y", 2, 12)) return 1;
    }
    if (endsWith("ing")) {
        // Unlike the endings above, "ing" stops as soon as the list is full, without a further
        // lookup.
        if (*count >= kMaxSuggestions) return 0;
        if (tryStem(n - 3, nullptr, 4, 13)) return 1;
        if (*count >= kMaxSuggestions) return 0;
        if (tryStem(n - 3, "e", 4, 14)) return 1;
        if (n >= 5 && w[n - 4] == w[n - 5]) {
            if (*count >= kMaxSuggestions) return 0;
            if (tryStem(n - 4, nullptr, 4, 15)) return 1;
        }
    }
    return 0;
}

// Undoes the rule of the same number from StripFlaggedSuffixes. The stem is changed in place, so
// its buffer needs room for up to four more characters, the growth of rule 15.
void ApplyEnglishSuffix(char* stem, std::int32_t rule) {
    std::size_t n = std::strlen(stem);
    // The last letter is removed without a look at what it is, so rules 3, 6, 9 and 12 expect a
    // final "y" and rule 14 a final "e". An empty stem is left alone.
    auto drop = [&] {
        if (n) stem[--n] = 0;
    };
    switch (rule) {
        case 1:
            std::strcat(stem, "s");
            break;
        case 2:
            std::strcat(stem, "es");
            break;
        case 3:
            drop();
            std::strcat(stem, "ies");
            break;
        case 4:
            std::strcat(stem, "d");
            break;
        case 5:
            std::strcat(stem, "ed");
            break;
        case 6:
            drop();
            std::strcat(stem, "ied");
            break;
        case 7:
            std::strcat(stem, "r");
            break;
        case 8:
            std::strcat(stem, "er");
            break;
        case 9:
            drop();
            std::strcat(stem, "ier");
            break;
        case 10:
            std::strcat(stem, "st");
            break;
        case 11:
            std::strcat(stem, "est");
            break;
        case 12:
            drop();
            std::strcat(stem, "iest");
            break;
        case 13:
            std::strcat(stem, "ing");
            break;
        case 14:
            drop();
            std::strcat(stem, "ing");
            break;
        case 15:
            if (n) {
                // The last letter is doubled over the old terminator, so a new one must be written
                // before strcat: "run" becomes "runn", then "running".
                stem[n] = stem[n - 1];
                stem[n + 1] = 0;
            }
            std::strcat(stem, "ing");
            break;
        default:
            break;
    }
}

}  // namespace alphaline
