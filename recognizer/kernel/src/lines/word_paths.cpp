// Word paths through the English dictionary: each DP path of a line is read as one English word by
// enumerating the Latin letters among its characters' candidates, as a word and as an inflected form of a
// dictionary stem; a dictionary word enters the line's path list with a bonus.
#include <hwrkernel/english_dictionary.h>

#include <algorithm>
#include <cstring>

#include "word_paths.h"
#include "words/dictionary_search.h"

HWR_NAMESPACE_BEGIN

namespace {

constexpr int kLetterSlots = 16;
constexpr int kMaxWordChars = 25;
constexpr int kLetterScoreLimit = 600;
constexpr int kSuffixTypes = 15;
constexpr int kDoubledEntries = 12 * 12;

using Letters = int16_t[kLetterSlots];

uint16_t lower(uint16_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 0x20) : c;
}

int16_t dictionary_word(LineParam& rec, const char* word) {
    uint8_t attr = 0;
    return isStringInDict(rec.handle, word, nullptr, &attr);
}

int16_t inflected_word(LineParam& rec, const char* word) {
    uint8_t attr = 0;
#if HWR_IS_ENGLISH
    return PrototypeSearch(rec.handle, word, &attr);
#else
    const uint8_t* dict = MainDictionary(rec.handle);
    return PrototypeSearch(dict, dict, word, &attr);
#endif
}

bool phrase_on(const LineParam& rec) {
    return (rec.recogType & 0x700) != 0;
}

}  // namespace

int GetCandNum(const BlockEntry& e) {
    const int c = std::min<int>(e.candCount, 10);
    if (c < 2) return c;
    int i = c - 1;
    for (int k = 1; k <= c - 2; ++k)
        if (static_cast<int32_t>(e.candScore[k]) - e.candScore[k - 1] > 1) {
            i = k;
            break;
        }
    const int32_t s0 = e.candScore[0], si = e.candScore[i];
    if (s0 == 0) return si > 0 ? i : c;
    return (si - s0) * 256 / s0 <= 40 ? c : i;
}

int GetCharCandIndexLine(LineParam& rec, const int16_t* indices, int, int p, int, int16_t* record) {
    const BlockEntry& e = entry_at(rec, indices[p]);
    const int count = std::min<int>(e.candCount, 10);
    const int N = phrase_on(rec) ? count : GetCandNum(e);
    record[0] = 0;
    if (N <= 0) return 0;
    auto taken = [&](uint16_t c) {
        for (int k = 1; k <= record[0]; ++k)
            if (lower(e.candCode[record[k]]) == lower(c)) return true;
        return false;
    };
    auto take = [&](int i) {
        if (record[0] < kLetterSlots - 1) record[++record[0]] = static_cast<int16_t>(i);
    };
    for (int i = 0; i < N; ++i) {
        if (e.candScore[i] > kLetterScoreLimit) break;
        const uint16_t c = e.candCode[i];
        if (isEng(c)) {
            if (!taken(c)) take(i);
        } else if (c == 0x0027 && p > 0) {
            const BlockEntry& prev = entry_at(rec, indices[p - 1]);
            const int h = prev.top - prev.bottom + 1;
            if (e.bottom < prev.top + 8 * h / 10) take(i);
        }
    }
    if (record[0] == 0) return 0;
    if (!phrase_on(rec)) {
        auto add = [&](uint16_t letter) {
            if (taken(letter)) return;
            for (int i = 1; i < count; ++i)
                if (e.candCode[i] == letter) {
                    take(i);
                    return;
                }
        };
        const uint16_t first = e.candCode[0];
        if (first == 'l') add('e');
        if (first == 'h') add('n');
        if (isSameShape(first, 'v')) {
            add('r');
            add('u');
        }
    }
    return 1;
}

int GetCharCandLine(LineParam& rec, const int16_t* indices, int n, Letters* letters, int mode) {
    for (int p = 0; p < n; ++p)
        if (GetCharCandIndexLine(rec, indices, n, p, mode, letters[p]) == 0) return 0;
    return 1;
}

int isLegalStrLine(LineParam& rec, const int16_t* indices, const int16_t* choices, int n,
                   const uint16_t* codes) {
    if (n == 3 && codes[0] == 'I' && codes[1] == 'l' && codes[2] == 'l' && choices[0] > 0 &&
        indices[0] < kMaxBlocks) {
        int16_t keys[50];
        if (GetBlockStrokeInfo(rec, indices[0], 1, keys) == 1) return 0;
    }
    if (n < 2) return 1;
    int upper = 0, lowerCount = 0;
    for (int i = 1; i < n; ++i) {
        const uint16_t c = codes[i];
        if (!isEng(c) || isSameShapeUpLo(c) || c == 'T' || c == 'Y') continue;
        (c < 0x61 ? upper : lowerCount) += 1;
    }
    if (upper > 0 && lowerCount > 0) return 0;
    if (upper == 0) return 1;
    const uint16_t first = codes[0];
    return first >= 'a' && first <= 'z' && !isSameShapeUpLo(first) ? 0 : 1;
}

namespace {

// One enumeration of letter combinations over positions 0 .. span - 1 of a path (the odometer), the
// positions from span on fixed by the caller.
struct Odometer {
    const Letters* letters;
    int16_t* digits;
    int span;
    int lastAdvanced;

    // Adds 1 at position q with carry; false on a carry out of position 0.
    bool advance(int q) {
        while (q >= 0) {
            if (++digits[q] < letters[q][0]) {
                lastAdvanced = q;
                return true;
            }
            digits[q] = 0;
            --q;
        }
        return false;
    }
    // Skips every combination that keeps the first k digits; false when none is left.
    bool prune(int k) {
        if (k >= span) return advance(span - 1);
        for (int i = k; i < span; ++i)
            digits[i] = 0;
        return advance(k - 1);
    }
};

struct PathWordSearch {
    LineParam& rec;
    const int16_t* indices;
    int n;
    const Letters* letters;
    int16_t choices[kMaxBlocks];
    int bonus;
    int cur;

    PathWordSearch(LineParam& r, const DPPath& path, const Letters* l)
        : rec(r), indices(path.indices), n(path.count), letters(l), choices{}, cur(r.pathCount) {
        bonus = 25 * n * n;
        if (n == 2) bonus /= 2;
    }

    // Runs the odometer over its span; `lookup` gives 0 for a word, k > 0 to prune, < 0 to stop. Returns
    // false when the odometer ran out (a carry out of position 0).
    template <typename Lookup>
    bool enumerate(Odometer& od, bool boundEndsAll, Lookup lookup, bool* stopAll) {
        od.lastAdvanced = od.span - 1;
        for (;;) {
            for (int p = 0; p < od.span; ++p)
                choices[p] = letters[p][1 + od.digits[p]];
            const int32_t cost = std::max(GetPathCostLine(rec, indices, choices, n), rec.pathCost);
            if (100LL * cost >= 145LL * rec.pathCost) {
                if (cur > 0) {
                    if (boundEndsAll) *stopAll = true;
                    return true;
                }
                const int q = od.lastAdvanced;
                if (!(q > 0 ? od.prune(q) : od.advance(od.span - 1))) return false;
                continue;
            }
            uint16_t codes[kMaxWordChars + 2];
            GetPathStrLine(rec, indices, choices, n, codes);
            char text[kMaxWordChars + 2];
            for (int i = 0; i <= n; ++i)
                text[i] = static_cast<char>(codes[i] & 0xFF);
            const int k = lookup(text);
            if (k < 0) return true;
            if (k == 0) {
                if (isLegalStrLine(rec, indices, choices, n, codes))
                    cur = InsertPathToResultLine(rec, indices, choices, cost - bonus, 0, n, cur, 1);
                if (!od.advance(od.span - 1)) return false;
            } else if (!od.prune(std::min(k, od.span))) {
                return false;
            }
        }
    }
};

}  // namespace

int SearchWordPath(LineParam& rec, const DPPath& path, const Letters* letters) {
    PathWordSearch s(rec, path, letters);
    int16_t digits[kMaxBlocks] = {};
    Odometer od{letters, digits, s.n, s.n - 1};
    bool stop = false;
    s.enumerate(
        od, true, [&](const char* text) { return dictionary_word(rec, text); }, &stop);
    rec.pathCount = static_cast<int16_t>(s.cur);
    return 1;
}

namespace {

// Suffix letters of one type: letter-record indexes of the suffix positions, from the stem's end.
struct Suffix {
    int16_t j[5];
    int length;  // suffix letters
};

struct SuffixTable {
    bool has[kSuffixTypes];
    Suffix type[kSuffixTypes];
    Suffix doubled[2][kDoubledEntries];  // types 13 and 14
    int doubledCount[2];
};

}  // namespace

void GetSuffixTypeAry(LineParam& rec, const int16_t* indices, int n, const Letters* letters, SuffixTable& t) {
    t = SuffixTable{};
    // found[back][letter]: the letter-record index of `letter` at position n - 1 - back, -1 when absent.
    int found[4][128];
    for (auto& row : found)
        std::fill(row, row + 128, -1);
    static const char* const kWanted[4] = {"degrsty'", "elns'", "ebi", "ai"};
    for (int pos = n - 1; pos >= std::max(n - 4, 2); --pos) {
        const int back = n - 1 - pos;
        const BlockEntry& e = entry_at(rec, indices[pos]);
        for (int j = 0; j < letters[pos][0]; ++j) {
            const uint16_t c = lower(e.candCode[letters[pos][1 + j]]);
            for (const char* w = kWanted[back]; *w; ++w)
                if (c == static_cast<uint16_t>(*w)) found[back][c] = j;
        }
    }
    // Sets a type from its letters, written from the first suffix position on.
    auto set = [&](int type, const char* s) {
        const int len = static_cast<int>(std::strlen(s));
        Suffix x{{0, 0, 0, 0, 0}, len};
        for (int i = 0; i < len; ++i) {
            const int back = len - 1 - i;
            const int j = back < 4 ? found[back][static_cast<unsigned char>(s[i])] : -1;
            if (j < 0) return false;
            x.j[i] = static_cast<int16_t>(j);
        }
        t.has[type] = true;
        t.type[type] = x;
        return true;
    };
    if (set(0, "s")) {
        if (set(4, "es"))
            set(9, "ies");
        else
            set(1, "'s");
    }
    set(1, "s'");
    set(5, "ly");
    if (set(2, "ed")) set(7, "ied");
    if (set(3, "er")) set(8, "ier");
    if (set(6, "est")) set(12, "iest");
    set(10, "ing");
    set(11, "able");
    // Doubled consonants before -ed and -ing: the same letter at two positions before the suffix.
    auto doubled = [&](int slot, int first, const Suffix& suffix) {
        const BlockEntry& a = entry_at(rec, indices[first]);
        const BlockEntry& b = entry_at(rec, indices[first + 1]);
        for (int jb = 0; jb < letters[first + 1][0]; ++jb) {
            const uint16_t cb = lower(b.candCode[letters[first + 1][1 + jb]]);
            for (int ja = 0; ja < letters[first][0]; ++ja) {
                if (lower(a.candCode[letters[first][1 + ja]]) != cb) continue;
                if (t.doubledCount[slot] < kDoubledEntries) {
                    Suffix x{{static_cast<int16_t>(ja), static_cast<int16_t>(jb), 0, 0, 0},
                             2 + suffix.length};
                    for (int i = 0; i < suffix.length; ++i)
                        x.j[2 + i] = suffix.j[i];
                    t.doubled[slot][t.doubledCount[slot]++] = x;
                }
                break;
            }
        }
    };
    if (t.has[2] && n > 5) doubled(0, n - 4, t.type[2]);
    if (t.has[10] && n >= 7) doubled(1, n - 5, t.type[10]);
    t.has[13] = t.doubledCount[0] > 0;
    t.has[14] = t.doubledCount[1] > 0;
}

int SearchProtoWordPath(LineParam& rec, const DPPath& path, const Letters* letters) {
    const int n = path.count;
    SuffixTable table;
    GetSuffixTypeAry(rec, path.indices, n, letters, table);
    PathWordSearch s(rec, path, letters);
    static const int kSuffixLength[kSuffixTypes] = {1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 5};
    for (int type = 0; type < kSuffixTypes; ++type) {
        if (!table.has[type]) continue;
        const int L = n - kSuffixLength[type];
        if (L > kMaxWordChars || L < 1) continue;
        int16_t digits[kMaxBlocks] = {};
        Odometer od{letters, digits, L, L - 1};
        const int variants = type == 13 ? table.doubledCount[0] : type == 14 ? table.doubledCount[1] : 1;
        for (int v = 0; v < variants; ++v) {
            const Suffix& x = type == 13   ? table.doubled[0][v]
                              : type == 14 ? table.doubled[1][v]
                                           : table.type[type];
            for (int i = 0; i < x.length; ++i)
                s.choices[L + i] = letters[L + i][1 + x.j[i]];
            bool stop = false;
            const bool more = s.enumerate(
                od, false, [&](const char* text) { return inflected_word(rec, text); }, &stop);
            if (!more) break;
        }
    }
    rec.pathCount = static_cast<int16_t>(s.cur);
    return 1;
}

void FillEngDictPathToResultLine(LineParam& rec, DPPath* paths) {
    for (int p = 0; p < rec.bestPathCount && p < kBestPaths; ++p) {
        const DPPath& path = paths[p];
        const int n = path.count;
        if (n <= 1 || n >= kMaxWordChars + 1) continue;
        Letters letters[kMaxWordChars];
        if (GetCharCandLine(rec, path.indices, n, letters, 1) == 0) continue;
        SearchWordPath(rec, path, letters);
        SearchProtoWordPath(rec, path, letters);
    }
}

HWR_NAMESPACE_END
