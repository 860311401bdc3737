// Word spaces from the line's gap widths, mixed-script words and punctuation by position.
#include "alphaline_arabic/word_spaces.h"

#include <algorithm>
#include <initializer_list>

#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/arabic_records.h"

namespace alphaline::arabic {

namespace {

std::uint16_t cls(std::uint16_t code) {
    return ArabicCodeToClass(code);
}

int meanOf(const int* v, int n, bool (*keep)(int, int, int), int a, int b) {
    long sum = 0;
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (keep(v[i], a, b)) {
            sum += v[i];
            ++count;
        }
    return count ? static_cast<int>(sum / count) : -1;
}

// The first candidate among slots 1 .. limit - 1 that `wanted` accepts moves to the top.
template <class Wanted>
bool promoteFirst(ComponentRecord* r, int limit, Wanted wanted) {
    for (int i = 1; i < limit && i < r->candidateCount; ++i)
        if (wanted(r->candidates[i])) {
            PromoteSlot(r, i);
            return true;
        }
    return false;
}

enum Type { kLatinLetter, kLatinDigit, kPunctuation, kIndicDigit, kArabic };

Type typeOf(int k) {
    if (k >= 0 && k <= 51) return kLatinLetter;
    if (k >= 52 && k <= 61) return kLatinDigit;
    if (k >= 62 && k <= 95) return kPunctuation;
    if (k >= 221 && k <= 230) return kIndicDigit;
    return kArabic;
}

// An isolated angle bracket read in an Arabic word takes its ain candidate among the first this many.
constexpr int kBowlAinCandidates = 6;

bool isIndicDigit(std::uint16_t k) {
    return k >= 221 && k <= 230;
}

bool lookAlike(const ComponentRecord* r) {
    return Ar(r).joinForm == kIsolated &&
           ClassIsOneOf(FirstClass(r), {'l', 'o', 'q', 'v', 'V', '0', '1', '7', '9', '`', '\'', ',', '.', '|',
                                        0xFE8D, 0xFEE9, 0x060C});
}

bool continuesWord(const ComponentRecord* next) {
    if (!next || Ar(next).joinForm != kIsolated) return false;
    const int k = FirstClass(next);
    return isIndicDigit(static_cast<std::uint16_t>(k)) ||
           ClassIsOneOf(k, {'l', 'o', 'q', 'v', 'V', 'I', '0', '1', '7', '9', '`', '\'', ',', '.', '|',
                            0xFE8D, 0xFEE9, 0x060C});
}

struct Word {
    ComponentRecord* records[64];
    int n = 0;
    int counts[5] = {};
    int lookAlikes = 0;
    int letters = 0;  // Arabic letters that are no look-alikes

    int threshold() const { return n < 4 ? 1 : n / 2; }
    void add(ComponentRecord* r) {
        if (n >= 64) return;
        records[n++] = r;
        ++counts[typeOf(FirstClass(r))];
        if (lookAlike(r))
            ++lookAlikes;
        else if (typeOf(FirstClass(r)) == kArabic)
            ++letters;
    }
};

void arabicMode(Word& w) {
    const std::uint16_t alef = cls(0xFE8D);
    for (int i = 0; i < w.n; ++i) {
        ComponentRecord* r = w.records[i];
        const int k0 = FirstClass(r);
        if (typeOf(k0) == kArabic || k0 == 94 || k0 == 95) continue;
        const int k = std::min<int>(r->candidateCount, 5);
        if (i == 0) {
            if (typeOf(k0) == kPunctuation) {
                if (k0 == cls('|')) promoteFirst(r, k, [&](std::uint16_t c) { return c == alef; });
                continue;
            }
            if (k0 == cls(0x0660)) promoteFirst(r, k, [](std::uint16_t c) { return c == cls('.'); });
        }
        // An isolated I or l of an Arabic word is an alef even without an alef among its candidates (a
        // blurred Kufi alef whose candidates are I, l, # and {), and so is an isolated brace, # or $ (the
        // same alef read first as one of those).
        const bool tallSign =
            Ar(r).joinForm == kIsolated && ClassIsOneOf(FirstClass(r), {'{', '}', '#', '$'});
        if ((ClassIsOneOf(FirstClass(r), {'l', 'I', '|', 0x0661, 0x0667}) || tallSign) &&
            !promoteFirst(r, k, [&](std::uint16_t c) { return c == alef; }) && Ar(r).joinForm == kIsolated &&
            (ClassIsOneOf(FirstClass(r), {'l', 'I'}) || tallSign))
            r->candidates[0] = alef;
        int j = 1;
        while (j < 3 && j < r->candidateCount && r->distances[j] * 10 < r->distances[0] * 15)
            ++j;
        for (int s = 0; s < j; ++s)
            if (r->candidates[s] >= kFirstFormClass && r->candidates[s] < kFirstLigatureClass + 8) {
                if (s) PromoteSlot(r, s);
                break;
            }
    }
}

void scriptMode(Word& w, Type keep) {
    const std::uint16_t lo = keep == kLatinDigit ? 52 : 0, hi = keep == kLatinDigit ? 61 : 51;
    for (int i = 0; i < w.n; ++i) {
        ComponentRecord* r = w.records[i];
        const int k0 = FirstClass(r);
        if (typeOf(k0) == keep) continue;
        if (i == 0) {
            if (typeOf(k0) == kPunctuation) continue;
            if (k0 == cls(0x0660))
                promoteFirst(r, std::min<int>(r->candidateCount, 4),
                             [](std::uint16_t c) { return c == cls('.'); });
        }
        promoteFirst(r, std::min<int>(r->candidateCount, 3),
                     [&](std::uint16_t c) { return c >= lo && c <= hi; });
    }
}

// A word of Arabic letters and isolated bodies read Latin I or l, and nothing else Latin or a digit: the I
// and l are alefs (اذا, alef, dhal, alef, read l ذ I, went to the Latin reading by its two alefs).
bool alefsOutvoteArabic(const Word& w) {
    int alefLike = 0;
    for (int i = 0; i < w.n; ++i)
        if (Ar(w.records[i]).joinForm == kIsolated && ClassIsOneOf(FirstClass(w.records[i]), {'l', 'I'}))
            ++alefLike;
    return alefLike > 0 && w.counts[kArabic] > 0 && w.counts[kLatinLetter] == alefLike &&
           w.counts[kLatinDigit] == 0 && w.counts[kIndicDigit] == 0;
}

// A word whose Arabic-Indic digits are all sevens with an alef among their first five candidates, beside an
// Arabic letter that is no look-alike and nothing Latin: the sevens are alefs (a Naskh face's اذا read ٧ذ٧).
bool alefsReadSeven(const Word& w) {
    const std::uint16_t alef = cls(0xFE8D), seven = cls(0x0667);
    int sevens = 0, letters = 0;
    for (int i = 0; i < w.n; ++i) {
        const ComponentRecord* r = w.records[i];
        const int k = FirstClass(r);
        if (isIndicDigit(static_cast<std::uint16_t>(k))) {
            bool alefAmong = false;
            for (int s = 1; s < std::min<int>(r->candidateCount, 5); ++s)
                alefAmong = alefAmong || r->candidates[s] == alef;
            if (k != seven || !alefAmong) return false;
            ++sevens;
        } else if (typeOf(k) == kArabic && !lookAlike(r)) {
            ++letters;
        } else if (typeOf(k) == kLatinLetter || typeOf(k) == kLatinDigit) {
            return false;
        }
    }
    return sevens > 0 && letters > 0;
}

void endWord(Word& w) {
    if (w.n) {
        const int t = w.threshold(), t3 = w.n < 6 ? 1 : w.n / 3;
        const int* c = w.counts;
        const bool sevens = alefsReadSeven(w);
        if (sevens) {
            arabicMode(w);
        } else if ((w.lookAlikes > t && w.lookAlikes > c[kLatinDigit] && w.letters == 0) ||
                   c[kIndicDigit] > t3) {
            for (int i = 0; i < w.n; ++i)
                if (lookAlike(w.records[i]))
                    promoteFirst(w.records[i], std::min<int>(w.records[i]->candidateCount, 3), isIndicDigit);
        } else {
            const int m = *std::max_element(c, c + 5);
            if (c[kArabic] == m || alefsOutvoteArabic(w))
                arabicMode(w);
            else if (c[kLatinDigit] == m)
                scriptMode(w, kLatinDigit);
            else if (c[kLatinLetter] == m)
                scriptMode(w, kLatinLetter);
        }
    }
    w = Word{};
}

}  // namespace

void PromoteSlot(ComponentRecord* r, int k) {
    std::swap(r->candidates[0], r->candidates[k]);
}

void DecideWordSpaces(ComponentPool* pool, ComponentRecord* line, std::int32_t A) {
    int widths[256];
    int n = 0;
    for (ComponentRecord* r = line->firstChild; r && n < 256; r = r->next)
        if (Ar(r).kind == 0 && IsGapMarker(r) && Width(r) >= 2 && Width(r) < 2 * A) widths[n++] = Width(r);
    if (n == 0) return;
    long sum = 0;
    for (int i = 0; i < n; ++i)
        sum += widths[i];
    const int mean = static_cast<int>(sum / n);
    const int hi = std::max(0, meanOf(
                                   widths, n, [](int v, int m, int) { return v > m; }, mean, 0));
    const int lo = std::max(0, meanOf(
                                   widths, n, [](int v, int m, int) { return v <= m; }, mean, 0));
    int T0;
    if (hi > 4 * mean) {
        const int t1 = (lo + mean) / 2, t2 = (hi + mean) / 2;
        const int a = meanOf(
            widths, n, [](int v, int t, int) { return v <= t; }, t1, 0);
        const int b = meanOf(
            widths, n, [](int v, int x, int y) { return v > x && v < y; }, t1, t2);
        T0 = a >= 0 && b >= 0 ? (a + b) / 2 : a >= 0 ? a : b >= 0 ? b : t1;
    } else {
        T0 = (lo + hi) / 2;
    }
    const int T = std::max(std::min(T0, A), 8);
    for (ComponentRecord* g = line->firstChild; g;) {
        ComponentRecord* next = g->next;
        if (!IsGapMarker(g)) {
            g = next;
            continue;
        }
        const ComponentRecord* prev = g->previous;
        const int w = Width(g);
        int v = w;
        if (w <= T && next &&
            ClassIsOneOf(FirstClass(next), {0xFEAD, 0xFEAE, 0xFEAF, 0xFEB0, 0xFEED, 0xFEEE})) {
            v = w + std::min(3 * w / 10, Width(next) / 10);
            if (v <= T && prev && !ClassIsOneOf(FirstClass(prev), {'l', 'I', '1'}) && FirstClass(prev) >= 0 &&
                FirstClass(prev) <= 61)
                v += 3;
        }
        if (v <= T && next && FirstClass(next) == cls('T')) v = 12 * v / 10;
        if (v > T && prev && FirstClass(prev) == cls('1')) v = 7 * v / 10;
        if (v <= T) {
            RemoveComponent(pool, g);
        } else {
            if (next) {
                g->yMax = next->yMax;
                g->yMin = next->yMin;
                g->xMax = static_cast<std::int16_t>(next->xMin - 1);
            }
            if (prev) g->xMin = static_cast<std::int16_t>(prev->xMax + 1);
            g->yMax = std::max(g->yMax, g->yMin);
            g->xMin = std::min(g->xMin, g->xMax);
        }
        g = next;
    }
}

void ResolveMixedScriptWords(ComponentRecord* line) {
    Word w;
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (IsGapMarker(r)) {
            const int t = w.threshold();
            if (continuesWord(r->next) && (w.lookAlikes > t || w.counts[kIndicDigit] >= t)) continue;
            endWord(w);
            continue;
        }
        w.add(r);
    }
    endWord(w);
}

void ResolvePunctuationByPosition(ComponentRecord* line, std::int32_t strokeWidth) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        ArabicFields& a = Ar(r);
        if (a.presetClass) {
            r->candidates[0] = a.presetClass;
            if (!r->candidateCount) r->candidateCount = 1;
            a.recheck = 0;
        }
        const int k = FirstClass(r);
        if (k == cls(0x0660)) {
            for (int i = 1; i <= 2 && i < r->candidateCount; ++i) {
                const bool dash = r->candidates[i] == cls('-') && Width(r) * 10 > Height(r) * 15;
                const bool stop = r->candidates[i] == cls('.') && r->yMin < a.meanBaseline;
                if (dash || stop) {
                    PromoteSlot(r, i);
                    a.recheck = 0;
                    break;
                }
            }
        } else if (k == cls('\'') && r->yMin < a.meanBaseline + strokeWidth) {
            r->candidates[0] = cls('.');
            a.recheck = 0;
        } else if (k == cls('*') && r->yMax < a.meanBaseline + strokeWidth) {
            r->candidates[0] = cls('.');
            a.recheck = 0;
        } else if (k == cls('_') && r->yMin > a.meanBaseline) {
            r->candidates[0] = cls('-');
            a.recheck = 0;
        } else if (ClassIsOneOf(k, {'<', '>'}) && a.joinForm == kIsolated && a.markCount == 0 &&
                   (a.strokeFlags & 1) && r->next && IsBody(r->next) &&
                   typeOf(FirstClass(r->next)) == kArabic) {
            // The bowl of an isolated hah or ain that descends below the baseline, read as an angle
            // bracket: ain where the classifier offers it, else hah (a Naskh face's ح and ع after an
            // alef: its ain offers an ain among its first six candidates, its hah neither letter).
            bool ain = false;
            for (int i = 1; i < std::min<int>(r->candidateCount, kBowlAinCandidates); ++i)
                ain = ain || ClassIsOneOf(r->candidates[i], {0xFEC9, 0xFECA, 0xFECB, 0xFECC});
            r->candidates[0] = cls(ain ? 0xFEC9 : 0xFEA1);
            a.recheck = 0;
        }
    }
}

}  // namespace alphaline::arabic
