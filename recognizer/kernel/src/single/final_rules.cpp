// Final adjustments of the candidate list, later stages: kana rules, look-alike groups, the stroke-count
// rules of every language and the repeat mark; the list tuning after duplicate removal and the relation
// code of two rectangles.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cstdlib>

#include "final_adjust.h"

HWR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kHira = 0x4000, kKata = 0x8000;

bool straight(const StrokeAttribute& s, int slack) {
    return s.pathLength - s.chordLength <= slack;
}

// The label sum of a run list over labels lo..hi.
int label_sum(const StrokeRuns& r, int lo, int hi) {
    int sum = 0;
    for (int i = 0; i < r.count; ++i)
        if (r.is(i, lo, hi)) sum += r.length[i];
    return sum;
}

bool has_run(const StrokeRuns& r, int label, int longer) {
    for (int i = 0; i < r.count; ++i)
        if (r.label[i] == label && r.length[i] > longer) return true;
    return false;
}

// Entries of linearPoints that hold points.
int linear_count(const FeatureWork& f) {
    return std::clamp<int>(f.linearPointCount, 0, kWorkPointCapacity);
}

// Linear point i of the character (x, y), separators excluded by the callers.
int lx(const FeatureWork& f, int i) {
    return f.linearPoints[2 * i];
}
int ly(const FeatureWork& f, int i) {
    return f.linearPoints[2 * i + 1];
}

void hi_kana(const Adjust& a) {
    const FeatureWork& f = a.f;
    const StrokeAttribute& s0 = a.s(0);
    const StrokeAttribute& s1 = a.s(1);
    const StrokeAttribute& s2 = a.s(2);
    const int n = a.strokes();
    switch (a.t) {
        // か, が and ガ differ in the marks at the right: the first stroke there, as the last stroke, is か's
        // short stroke; with two strokes after it, が's voicing marks.
        case 0x304B:
        case 0x304C:
        case 0x30AC:
            for (int k = 0; k < n && k < kMaxAttributeStrokes; ++k) {
                if (a.s(k).penDir > 15 || a.s(k).minX <= 20) continue;
                if (k == n - 1 && 6 * label_sum(a.runs(k), 0, 2) < a.s(k).chordLength)
                    a.offer(0x304B, kHira);
                else if (k == n - 3)
                    a.offer(0x304C, kHira);
                break;
            }
            return;
        // ご in three strokes: a middle stroke at the right makes it で, a third stroke starting low シ.
        case 0x3054:
            if (n != 3) return;
            if (s1.penDir <= 31 && s1.minX > 30)
                a.offer(0x3067, kHira);
            else if (s2.firstY >= 51)
                a.offer(0x30B7, kKata);
            return;
        // ひ is often a v: V and v are offered, 2 worse when the lowest point is not right of the strokes
        // before it.
        case 0x3072: {
            const int last = linear_count(f) - 1;
            int m = f.strokeExtremes[0].bottomIndex;
            if (m < 0 || last < 0) return;
            m = std::min(m, last);
            int M = lx(f, 0);
            for (int i = 0; i < m; ++i)
                if (lx(f, i) != 0xFF) M = std::max(M, lx(f, i));
            const int s = lx(f, m) - 3 < M ? a.d + 2 : a.d;
            put_2_alpha(a.st, 'V', 'v', static_cast<int16_t>(s));
            return;
        }
        // び and ぴ differ only in their mark: three strokes are び, two ぴ.
        case 0x3073:
        case 0x3074:
            if (n == 3) a.offer(0x3073, kHira);
            if (n == 2) a.offer(0x3074, kHira);
            return;
        // ぶ, ぷ, ぼ, ぽ: two small strokes high in the upper half are voicing marks, not the circle.
        case 0x3076:
        case 0x3077:
        case 0x307C:
        case 0x307D:
            if (n >= 4 && n <= kMaxAttributeStrokes && a.s(n - 1).maxY <= 39 && a.s(n - 2).maxY <= 39)
                a.offer(a.t <= 0x3077 ? 0x3076 : 0x307C, kHira);
            return;
        // A one-stroke へ that ends under its top is a 1.
        case 0x3078:
            if (n == 1 && std::abs(f.strokeExtremes[0].topX - a.shape(0).shapeLastX) <= 9) a.offer('1', 4);
            return;
        // べ and ぺ, as び and ぴ.
        case 0x3079:
        case 0x307A:
            if (n == 3) a.offer(0x3079, kHira);
            if (n == 2) a.offer(0x307A, kHira);
            return;
        // ノ with a second stroke well below the first is a semicolon.
        case 0x30CE:
            if (n == 2 && s1.firstY - s0.lastY >= 31) a.offer(';', 120);
            return;
        // Katakana with voicing marks: the stroke count tells the voiced form from the semi-voiced one.
        case 0x30D0:
        case 0x30D1:
        case 0x30D3:
        case 0x30D4:
        case 0x30D6:
        case 0x30D7:
        case 0x30DC:
        case 0x30DD: {
            const uint16_t voiced = static_cast<uint16_t>(a.t - (a.t - 0x30D0) % 3);
            const int full = voiced == 0x30D6 ? 3 : voiced == 0x30DC ? 6 : 4;
            if (n == full) a.offer(voiced, kKata);
            if (n == full - 1) a.offer(static_cast<uint16_t>(voiced + 1), kKata);
            return;
        }
        // レ in two strokes far apart is ン; in one stroke with a long tail after its turn it is し.
        case 0x30EC:
            if (n == 2 && s1.firstY - s0.lastY > 30) {
                a.offer(0x30F3, kKata);
            } else if (n == 1) {
                const StrokeRuns r = a.runs(0);
                int sum = 0;
                bool after = false;
                for (int i = 0; i < r.count; ++i) {
                    if (r.label[i] == 1 || r.label[i] == 2) break;
                    if (after && (r.label[i] == 0 || r.label[i] == 7)) sum += r.length[i];
                    if (r.label[i] == 6 && r.length[i] > 20) after = true;
                }
                if (sum > 23) a.offer(0x3057, kHira);
            }
            return;
        default:
            return;
    }
}

void more_kana(const Adjust& a) {
    const FeatureWork& f = a.f;
    const StrokeAttribute& s0 = a.s(0);
    const StrokeAttribute& s1 = a.s(1);
    const int n = a.strokes();
    switch (a.t) {
        // 刀 in two strokes is also a D or カ, told apart by the first stroke's direction and where the
        // second starts.
        case 0x5200:
            if (n != 2 || f.langId == 5) return;
            if (s0.chordDir >= 47 && s0.chordDir <= 49)
                a.offer('D', 2);
            else if (s1.minY >= s0.minY + 11)
                a.offer(0x30AB, kKata);
            return;
        // A one-stroke A can be an s, told by the runs after its last long curve.
        case 'A': {
            if (n != 1) return;
            const StrokeRuns r = a.runs(0);
            int from = -1;
            for (int i = 0; i < r.count; ++i)
                if ((r.label[i] == 3 || r.label[i] == 4) && r.length[i] > 10) from = i;
            if (from < 0) return;
            for (int i = from; i < r.count; ++i)
                if ((r.label[i] <= 1 || r.label[i] == 7) && r.length[i] > 10) return;
            a.offer('s', 1);
            return;
        }
        // け and げ can be サ and ザ, told by where the first stroke outside the slanted range starts.
        case 0x3051:
        case 0x3052: {
            if ((a.t == 0x3051 && n != 3) || (a.t == 0x3052 && n < 4)) return;
            for (int k = 0; k < 3; ++k) {
                if (a.s(k).chordDir >= 8 && a.s(k).chordDir <= 60) continue;
                if (a.s(k).minX <= 4) a.offer(a.t == 0x3051 ? 0x30B5 : 0x30B6, kKata);
                return;
            }
            return;
        }
        // ゆ with a short stroke at the top is ウ.
        case 0x3086:
            if (n != 3) return;
            for (int k = 0; k < 3; ++k)
                if (a.s(k).minY <= 9 && a.s(k).maxY < 50) {
                    a.offer(0x30A6, kKata);
                    return;
                }
            return;
        // A one-stroke フ can be つ (っ when written small), told by how its corner turns.
        case 0x30D5: {
            const int count = linear_count(f);
            if (n != 1 || count <= 0) return;
            int best = 0;
            for (int i = 1; i < count; ++i)
                if (lx(f, i) != 0xFF && lx(f, i) - ly(f, i) > lx(f, best) - ly(f, best)) best = i;
            if (best < 2 || best > count - 3) return;
            const int ahead = dir_64(lx(f, best), ly(f, best), lx(f, best + 2), ly(f, best + 2));
            const int back = dir_64(lx(f, best), ly(f, best), lx(f, best - 2), ly(f, best - 2));
            if (ahead - back > 17) a.offer(f.charSizeClass == 0 ? 0x3063 : 0x3064, kHira);
            return;
        }
        // 不 whose lower stroke bends is な.
        case 0x4E0D:
            if (n != 3) return;
            for (int k = 0; k < 3; ++k) {
                const StrokeAttribute& s = a.s(k);
                if (s.minY <= 10 || s.maxY <= 50 || s.lastX <= 30) continue;
                if (s.pathLength > s.chordLength + 10) a.offer(0x306A, kHira);
                return;
            }
            return;
        // 世 with its last stroke small and high at the right is ぜ.
        case 0x4E16:
            if (n >= 4 && n <= kMaxAttributeStrokes && a.s(n - 1).maxX > 70 && a.s(n - 1).maxY < 40)
                a.offer(0x305C, kHira);
            return;
        // 巾 whose top stroke stays in the upper part is ウ.
        case 0x5DFE: {
            if (n != 3) return;
            int top = 0;
            for (int k = 1; k < 3; ++k)
                if (a.s(k).minY < a.s(top).minY) top = k;
            if (a.s(top).maxY <= 59) a.offer(0x30A6, kKata);
            return;
        }
        // 水 in two strokes is れ.
        case 0x6C34:
            if (n == 2) a.offer(0x308C, kHira, a.d1);
            return;
        // 九 in two strokes with the upright at the other stroke's middle is an h.
        case 0x4E5D: {
            if (n != 2 || f.langId == 5) return;
            const int k = s0.chordDir < 50 ? 1 : 0;
            const StrokeAttribute& o = a.s(1 - k);
            if (std::abs(a.s(k).minX - (o.minX + o.maxX) / 2) <= 9) a.offer('h', 1);
            return;
        }
        default:
            hi_kana(a);
            return;
    }
}

}  // namespace

void kana_rules(Adjust& a) {
    if (!(a.f.recogType & (kHira | kKata))) return;
    const StrokeAttribute& s0 = a.s(0);
    const StrokeAttribute& s1 = a.s(1);
    const int n = a.strokes();
    switch (a.t) {
        // A one-stroke 7 without a long run in the bar's direction is a 1.
        case '7':
            if (n == 1 && !has_run(a.runs(0), 0, 15)) a.offer('1', 4);
            return;
        // A U in two strokes apart is ン, and こ too when the strokes end at different heights.
        case 'U':
            if (n == 2 && s1.firstY - s0.lastY >= 21) {
                if (std::abs(s0.lastY - s1.lastY) > 40) a.offer(0x3053, kHira);
                a.offer(0x30F3, kKata);
            }
            return;
        // Two straight strokes read as x are イ or ィ in kana text, the small form first when written small.
        case 'X':
        case 'x':
            if (n == 2 && s1.penDir <= 15 && straight(s0, 4) && straight(s1, 4)) {
                const bool small = a.f.charSizeClass == 0;
                a.offer(small ? 0x30A3 : 0x30A4, kKata);
                a.offer(small ? 0x30A4 : 0x30A3, kKata);
            }
            return;
        // A backslash that bends is へ or ヘ.
        case '\\':
            if (has_run(a.runs(0), 1, 15)) {
                a.offer(0x3078, kHira);
                a.offer(0x30D8, kKata);
            }
            return;
        // n in three strokes is に.
        case 'n':
            if (n == 3) a.offer(0x306B, kHira);
            return;
        default:
            more_kana(a);
            return;
    }
}

void look_alike_groups(Adjust& a) {
    const FeatureWork& f = a.f;
    const bool longMark = f.langId == 3 && (f.recogType & (kHira | kKata));
    switch (a.t) {
        // Groups of codes that are one shape in different scripts: the whole group is offered, ordered by
        // size or script.
        case '-':
        case '_':
        case 0x4E00:
            if (f.charWidth < f.width30) {
                a.offer('-', 120);
                a.offer('_', 120, a.d1);
                if (longMark) a.offer(0x30FC, 0xC078);
                a.offer(0x4E00, 512, a.d1);
            } else {
                if (longMark) a.offer(0x30FC, 0xC078);
                a.offer(0x4E00, 512);
                a.offer('-', 120, a.d1);
                a.offer('_', 120, a.d1);
            }
            return;
        // ぇ, え and 之: three strokes or large is 之 first, else the kana by size.
        case 0x3047:
        case 0x3048:
        case 0x4E4B:
            if (a.strokes() == 3 || f.charSizeClass == 2) {
                a.offer(0x4E4B, 512);
                a.offer(0x3048, kHira);
                a.offer(0x3047, kHira);
            } else {
                a.offer(f.charSizeClass == 0 ? 0x3047 : 0x3048, kHira);
                a.offer(f.charSizeClass == 0 ? 0x3048 : 0x3047, kHira);
                a.offer(0x4E4B, 512);
            }
            return;
        // タ and 夕.
        case 0x30BF:
        case 0x5915:
            a.offer(0x5915, 512);
            a.offer(0x30BF, kKata);
            return;
        // ロ, 口 and 囗 (囗 not in Korean): small is ロ first.
        case 0x56D7:
            if (f.langId == 4) return;
            [[fallthrough]];
        case 0x30ED:
        case 0x53E3:
            if (f.charSizeClass == 0) {
                a.offer(0x30ED, kKata);
                a.offer(0x53E3, 512);
            } else {
                a.offer(0x53E3, 512);
                a.offer(0x30ED, kKata);
            }
            if (f.langId != 4) a.offer(0x56D7, 1024);
            return;
        // 州 and 卅 in Chinese.
        case 0x5DDE:
        case 0x5345:
            if (f.langId == 1 || f.langId == 2) {
                a.offer(0x5DDE, 512);
                a.offer(0x5345, 512, a.d1);
            }
            return;
        default:
            return;
    }
}

namespace {

// pathLength x 10 / chordLength, a zero chord counting as a bent stroke.
int bend_ratio(const StrokeAttribute& s) {
    return s.chordLength == 0 ? 12 : s.pathLength * 10 / s.chordLength;
}
bool box_bars(const Adjust& a, int first) {
    return bend_ratio(a.s(first + 1)) <= 11 && bend_ratio(a.s(first + 2)) <= 11 &&
           bend_ratio(a.s(first)) > 11;
}

bool curved(const StrokeAttribute& s) {
    return s.pathLength / 8 < s.pathLength - s.chordLength;
}
bool flat_bar(const StrokeAttribute& s) {
    return s.pathLength - s.chordLength <= 2 && (s.chordDir < 8 || s.chordDir > 56);
}
bool dir_in(const StrokeAttribute& s, int lo, int hi) {
    return s.chordDir >= lo && s.chordDir <= hi;
}

void one_stroke_pairs(const Adjust& a) {
    const StrokeAttribute& s0 = a.s(0);
    const bool tall = s0.downTravel > 2 * s0.upTravel + 30;
    if (a.t == 'n' && a.code(1) == 'h' && tall) a.offer('h', 1);
    if (a.t == 'h' && a.code(1) == 'n' && !tall) a.offer('n', 1);
}

// Two horizontal strokes: こ, ン, =, 二, ニ.
void two_bars(const Adjust& a) {
    const int k = a.s(0).maxY < 71 ? 1 : 0;
    const StrokeAttribute& sk = a.s(k);
    const StrokeAttribute& so = a.s(1 - k);
    const StrokeRuns r = a.runs(k);
    int down = 0;
    for (int i = 0; i < r.count && !r.is(i, 0, 2); ++i)
        if (r.is(i, 5, 7)) down += r.length[i];
    if (down > 15 && !dir_in(sk, 4, 48)) a.offer(0x3053, kHira);
    if (dir_in(so, 7, 61)) {
        if (dir_in(sk, 5, 15)) a.offer(0x30F3, kKata);
        a.offer(0x3053, kHira);
    } else {
        if (std::abs(sk.chordLength - so.chordLength) <= 14) a.offer('=', 120);
        a.offer(0x4E8C, 512);
        a.offer(0x30CB, kKata);
    }
}

void two_stroke_rules(Adjust& a) {
    const StrokeAttribute& s0 = a.s(0);
    const StrokeAttribute& s1 = a.s(1);
    const uint16_t second = a.code(1);
    switch (a.t) {
        // + and 十 are one shape: 十 leads, + one point behind.
        case '+':
        case 0x5341:
            a.offer(0x5341, 512);
            a.offer('+', 120, a.d1);
            return;
        // A 0 in two strokes, one of them curved or the two of unequal height, is no digit: the list drops
        // behind the other candidates.
        case '0': {
            const int k = curved(s0) ? 1 : 0;
            const StrokeAttribute& sk = a.s(k);
            const StrokeAttribute& so = a.s(1 - k);
            const int hk = sk.maxY - sk.minY, ho = so.maxY - so.minY;
            if (curved(sk) || std::abs(hk - ho) >= ho / 4) {
                raise_scores(a.st, 250);
                a.d = a.st.candCount > 0 ? a.st.cand[0].score - 1 : a.d;
            }
            return;
        }
        // A 4 with f second is an f when one stroke is a flat bar and the other falls steeply.
        case '4':
            if (second != 'f') return;
            if (flat_bar(s0) && dir_in(s1, 40, 48)) a.offer('f', 1);
            if (flat_bar(s1) && dir_in(s0, 40, 48)) a.offer('f', 1);
            return;
        // A 7 with t second is a t unless both strokes run in the 7's directions.
        case '7':
            if (second == 't' && !(dir_in(s0, 5, 56) && dir_in(s1, 5, 56))) a.offer('t', 1);
            return;
        case '=':
        case 0x3053:
        case 0x30CB:
        case 0x30F3:
        case 0x4E8C:
            two_bars(a);
            return;
        // A K whose second stroke starts well below the first one's top is the b behind it; a k whose strokes
        // start together is the R behind it.
        case 'K':
        case 'k':
            if (a.t == 'K' && s0.chordLength / 3 + s0.minY < s1.minY) {
                if (second == 'b') a.offer('b', 1);
                return;
            }
            if (std::abs(s1.firstX - s0.firstX) <= 9 && second == 'R') a.offer('R', 2);
            return;
        // A Z whose stroke beside the straight bar starts away from the left edge is the t behind it.
        case 'Z':
        case 'z': {
            const int x = s0.pathLength - s0.chordLength < 11 ? s1.firstX : s0.firstX;
            if (x >= 21 && (second == 't' || a.code(2) == 't')) a.offer('t', 1);
            return;
        }
        // An a whose second stroke starts well below the first one's top is the d behind it.
        case 'a':
            if (s0.chordLength / 3 + s0.minY < s1.minY && second == 'd') a.offer('d', 1);
            return;
        // An i or j whose strokes overlap in height is no dotted letter: the K, t, k or f behind it comes up.
        case 'i':
        case 'j': {
            const int overlap = std::min(s0.maxY, s1.maxY) - std::max(s0.minY, s1.minY);
            if (overlap >= 3 && (second == 'K' || second == 't' || second == 'k' || second == 'f'))
                a.offer(second, second == 'K' ? 2 : 1);
            return;
        }
        // ト and 卜 are one shape: the small one is katakana.
        case 0x30C8:
        case 0x535C:
            if (a.f.charSizeClass == 0)
                a.offer(0x30C8, kKata);
            else
                a.offer(0x535C, 512);
            return;
        default:
            return;
    }
}

void three_stroke_rules(const Adjust& a) {
    const StrokeAttribute& s2 = a.s(2);
    switch (a.t) {
        case 'I':
        case 0x5DE5:
            if (a.f.charWidth < 4 * a.f.charHeight / 5) {
                a.offer('I', 2);
                a.offer(0x5DE5, 512, a.d1);
            } else {
                a.offer(0x5DE5, 512);
                a.offer('I', 2, a.d1);
            }
            return;
        case 0x00B1:
        case 0x571F:
        case 0x58EB:
            Tunning_817d_9379_8e6d(a.st, static_cast<int16_t>(a.d));
            return;
        case 0x30C1:
        case 0x5343: {
            const StrokeRuns r = a.runs(2);
            int dl = 0;
            for (int i = r.count - 1; i >= 0 && !r.is(i, 6, 7); --i)
                if (r.label[i] == 5) dl += r.length[i];
            const bool bar = !dir_in(s2, 33, 47) || std::abs(s2.pathLength - s2.chordLength) < 6;
            if (bar && (s2.minX < s2.lastX + 9 || s2.leftTravel < s2.rightTravel)) {
                if (s2.lastX + 3 >= s2.firstX)
                    a.offer(0x5343, 512);
                else if (dl >= 15)
                    a.offer(0x30C1, kKata);
            } else {
                a.offer(0x30C1, kKata);
            }
            return;
        }
        default:
            return;
    }
}

void four_five_stroke_rules(const Adjust& a) {
    const int n = a.strokes();
    const StrokeAttribute& s0 = a.s(0);
    const StrokeAttribute& s1 = a.s(1);
    const StrokeAttribute& s3 = a.s(3);
    const StrokeAttribute& s4 = a.s(4);
    // 自 written with fewer bars inside its box is 白.
    if (a.t == 0x81EA && (n == 4 || n == 5) && box_bars(a, n - 3)) a.offer(0x767D, 512);
    if (n == 4) {
        switch (a.t) {
            // # and 井 differ in slant: two slanted strokes make #.
            case '#':
            case 0x4E95: {
                int slanted = 0;
                for (int k = 0; k < 4; ++k)
                    slanted += dir_in(a.s(k), 34, 46) ? 1 : 0;
                a.offer(slanted == 2 ? '#' : 0x4E95, slanted == 2 ? 120 : 512);
                a.offer(slanted == 2 ? 0x4E95 : '#', slanted == 2 ? 512 : 120);
                return;
            }
            // 日, 曰 and 白: a second stroke starting low (or bending) is 白's, a last stroke ending well
            // above the sides' bottoms leaves the box open as in 月, else the box's shape tells 曰 (wide)
            // from 日.
            case 0x65E5:
            case 0x66F0:
            case 0x767D: {
                const StrokeRuns r = a.runs(0);
                int dl = 0;
                for (int i = 0; i < r.count && r.label[i] != 6; ++i)
                    if (r.label[i] == 5) dl += r.length[i];
                if (s1.firstY > s0.minY + 40 || (s1.firstY > s0.minY + 20 && dl > 15)) {
                    a.offer(0x767D, 512);
                } else if (s3.maxY + 15 < s0.maxY && s3.maxY + 15 < s1.maxY) {
                    a.offer(0x6708, 512);
                } else {
                    const bool wide = a.f.charHeight < a.f.charWidth;
                    a.offer(wide ? 0x66F0 : 0x65E5, 512);
                    a.offer(wide ? 0x65E5 : 0x66F0, 512);
                }
                return;
            }
            // 月 whose last stroke lies level with the first stroke's end closes its box: 日.
            case 0x6708:
                if (4 * std::abs(s0.lastY - s3.firstY) < s0.chordLength) a.offer(0x65E5, 512);
                return;
            // 目 with one bar inside its box is 日.
            case 0x76EE:
                if (box_bars(a, 1)) a.offer(0x65E5, 512);
                a.offer(0x76EE, 512);
                return;
            default:
                return;
        }
    }
    if (n == 5) {
        // 且, 旦 and 目 in five strokes: a bottom bar well below the box is 旦, one reaching past its sides
        // 且.
        if (a.t == 0x4E14 || a.t == 0x65E6 || a.t == 0x76EE) {
            if ((s0.maxY + s1.maxY) / 2 + 20 < (s4.minY + s4.maxY) / 2)
                a.offer(0x65E6, 512);
            else
                a.offer(s4.minX < s0.lastX && s1.lastX < s4.maxX ? 0x4E14 : 0x76EE, 512);
            // 禾 with a bent second stroke is 乐 (樂 in traditional mode).
        } else if (a.t == 0x79BE && (a.f.langId == 1 || a.f.langId == 2)) {
            if (s1.chordLength == 0 || s1.pathLength * 10 / s1.chordLength >= 13)
                a.offer((a.st.recogMode & 0xC) == 4 ? 0x6A02 : 0x4E50, 512);
        }
    }
}

}  // namespace

void every_language_rules(Adjust& a) {
    switch (a.strokes()) {
        case 1:
            one_stroke_pairs(a);
            return;
        case 2:
            two_stroke_rules(a);
            return;
        case 3:
            three_stroke_rules(a);
            return;
        default:
            four_five_stroke_rules(a);
            return;
    }
}

void repeat_mark(Adjust& a) {
    if ((a.f.langId != 1 && a.f.langId != 2) || a.strokes() < 2) return;
    for (int i = 0; i < a.st.candCount; ++i)
        if (a.st.cand[i].code == 0x3005 && a.st.cand[i].score < 360) {
            a.offer(0x3005, 120);
            return;
        }
}

void Tunning_817d_9379_8e6d(EngineState& st, int16_t score) {
    const uint16_t second = st.candCount > 1 ? st.cand[1].code : 0;
    auto both = [&](uint16_t first, uint16_t next) {
        put_in_result_buffer_with_type(st, first, 512, score);
        put_in_result_buffer_with_type(st, next, 512, score);
    };
    if (second == 0x571F) {
        both(0x571F, 0x58EB);
    } else if (second == 0x58EB) {
        both(0x58EB, 0x571F);
    } else {
        int bars[2], found = 0;
        const int n = std::min<int>(st.f.charStrokeCount, kMaxAttributeStrokes);
        for (int k = 0; k < n && found < 2; ++k) {
            const int dir = st.f.attributes[k].chordDir;
            if (dir < 5 || dir > 59) bars[found++] = k;
        }
        if (found == 2) {
            const StrokeAttribute& x = st.f.attributes[bars[0]];
            const StrokeAttribute& y = st.f.attributes[bars[1]];
            const StrokeAttribute& upper = y.maxY < x.maxY ? y : x;
            const StrokeAttribute& lower = y.maxY < x.maxY ? x : y;
            if (upper.chordLength > lower.chordLength)
                both(0x58EB, 0x571F);
            else
                both(0x571F, 0x58EB);
        }
    }
    put_in_result_buffer_with_type(st, 0x00B1, 120, score);
}

void some_tune(EngineState& st) {
    if (st.candCount <= 0) return;
    int b = st.cand[0].score - 1;
    // Partners are offered just behind the leader; a leader at 0 moves the list up a point to make room.
    if (st.cand[0].score == 0) {
        raise_scores(st, 1);
        b = 0;
    }
    Adjust a(st, st.cand[0].code);
    a.d = b;
    a.d1 = b + 1;
    const FeatureWork& f = st.f;
    switch (a.t) {
        // + in four strokes is ÷.
        case '+':
            if (a.strokes() == 4) a.offer(0x00F7, 120);
            break;
        // 9 and q, : and ; differ too little to tell: the partner follows one point behind.
        case '9':
            a.offer('q', 1, b + 1);
            break;
        case ':':
            a.offer(';', 120, b + 1);
            break;
        // P in one stroke is the small p; otherwise the case goes by size.
        case 'P':
        case 'p':
            if (a.strokes() == 1)
                a.offer('p', 1);
            else
                put_2_alpha(st, 'P', 'p', static_cast<int16_t>(b));
            break;
        // へ, ヘ and ^ are one shape: the size decides whether ^ comes first or last.
        case 0x3078:
        case 0x30D8: {
            const bool big = f.charSizeClass != 0;
            if (!big) a.offer('^', 120);
            a.offer(0x3078, kHira);
            a.offer(0x30D8, kKata);
            if (big) a.offer('^', 120);
            break;
        }
        // べ/ベ and ぺ/ペ are one shape: both scripts are offered.
        case 0x3079:
        case 0x30D9:
        case 0x307A:
        case 0x30DA: {
            const uint16_t h = a.t >= 0x30D8 ? static_cast<uint16_t>(a.t - 0x60) : a.t;
            a.offer(h, kHira);
            a.offer(static_cast<uint16_t>(h + 0x60), kKata);
            break;
        }
        default:
            break;
    }
    // One-stroke look-alikes of every script, after duplicates are gone: rings by size, < and く, | and 1.
    if (a.strokes() != 1) return;
    switch (a.t) {
        case '0':
        case 'O':
        case 'o':
        case 0x25CB:
        case 0x3002: {
            struct Offer {
                uint16_t code;
                uint32_t type;
            };
            static constexpr Offer kStop{0x3002, 120}, kZero{'0', 4}, kSmall{'o', 1}, kCapital{'O', 2},
                kCircle{0x25CB, 120};
            const bool narrow = f.charWidth < f.width50, low = f.charHeight < f.height50;
            Offer order[5];
            if (narrow && low) {
                const bool dot = f.charWidth < f.deta20pc && f.charHeight < f.deta20pc;
                const Offer dotOrder[5] = {kStop, kZero, kSmall, kCapital, kCircle};
                const Offer ringOrder[5] = {kSmall, kZero, kCapital, kStop, kCircle};
                std::copy(dot ? dotOrder : ringOrder, (dot ? dotOrder : ringOrder) + 5, order);
            } else if (narrow) {
                const Offer o[5] = {kZero, kCapital, kSmall, kCircle, kStop};
                std::copy(o, o + 5, order);
            } else {
                const Offer o[5] = {kCapital, kZero, kSmall, kCircle, kStop};
                std::copy(o, o + 5, order);
            }
            for (const Offer& o : order)
                a.offer(o.code, o.type);
            break;
        }
        case '<':
        case 0x304F:
            if (f.charHeight > f.height50) {
                a.offer(0x304F, kHira);
                a.offer('<', 120);
            } else {
                a.offer('<', 120);
                a.offer(0x304F, kHira);
            }
            break;
        case '|':
            a.offer('1', 4);
            break;
        default:
            break;
    }
}

int CheckTwoRectangle(const Rect32& a, const Rect32& b) {
    auto between = [](int lo, int v, int hi) { return lo < v && v < hi; };
    if (a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom) return 2;
    if (b.left >= a.left && b.right <= a.right && b.top >= a.top && b.bottom <= a.bottom) return 4;
    const bool bRightIn = between(a.left, b.right, a.right), bLeftIn = between(a.left, b.left, a.right);
    const bool bBottomIn = between(a.top, b.bottom, a.bottom), bTopIn = between(a.top, b.top, a.bottom);
    const bool bSpansX = b.left < a.left && a.right < b.right;
    const bool bSpansY = b.top < a.top && a.bottom < b.bottom;
    if (bRightIn && bBottomIn) return 5;
    if (bRightIn && bTopIn) return 6;
    if (bLeftIn && bBottomIn) return 7;
    if (bLeftIn && bTopIn) return 8;
    if (bSpansX && bBottomIn) return 9;
    if (bSpansX && bTopIn) return 10;
    if (between(b.left, a.left, b.right) && bSpansY) return 11;
    if (between(b.left, a.right, b.right) && bSpansY) return 12;
    if (a.left < b.left && b.right < a.right && bSpansY) return 13;
    if (bSpansX && a.top < b.top && b.bottom < a.bottom) return 14;
    if (a.top >= b.bottom) return a.left >= b.right ? 80 : a.right > b.left ? 16 : 144;
    if (a.bottom > b.top) return a.left >= b.right ? 64 : a.right <= b.left ? 128 : 0;
    return a.left >= b.right ? 96 : a.right > b.left ? 32 : 160;
}

HWR_NAMESPACE_END
