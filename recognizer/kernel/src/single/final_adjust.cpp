// Final adjustments of the candidate list, first stages: the case pairs and voiced kana, the rules keyed
// by the top code, and the stroke-count rules of one- to three-stroke characters. Each rule offers more
// candidates through the typed insertion, which drops what the type word does not admit.
#include "final_adjust.h"

#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

HWR_NAMESPACE_BEGIN

StrokeRuns Adjust::runs(int k) const {
    StrokeRuns r;
    if (k < 0 || k >= kMaxAttributeStrokes) return r;
    setup(f, k);
    for (int i = f.strokeLabelEnd[k]; i < f.strokeLabelEnd[k + 1] && i < 99 && r.count < 60; ++i) {
        r.label[r.count] = std::min<uint8_t>(f.dirLabels[i], 8);
        r.length[r.count] = f.dirRunLengths[i];
        ++r.count;
    }
    return r;
}

int Adjust::first_alt_code() const {
    if (st.candCount <= 0 || st.cand[0].source < 0) return -1;
    const auto s = static_cast<uint64_t>(st.cand[0].source);
    return st.seqAltCode.has(2 * s, 2) ? st.seqAltCode.word(s) : -1;
}

void raise_scores(EngineState& st, int by) {
    for (int i = 0; i < st.candCount; ++i)
        st.cand[i].score = static_cast<int16_t>(st.cand[i].score + by);
}

int base_score(EngineState& st) {
    if (st.candCount <= 0) return 0;
    const int first = st.cand[0].score;
    if (first > 3) return first - 1;
    raise_scores(st, 3);
    return first;
}

void put_2_alpha(EngineState& st, uint16_t capital, uint16_t small, int16_t score) {
    if (st.f.charSizeClass != 0) {
        put_in_result_buffer_with_type(st, capital, 2, score);
        put_in_result_buffer_with_type(st, small, 1, score);
    } else {
        put_in_result_buffer_with_type(st, small, 1, score);
        put_in_result_buffer_with_type(st, capital, 2, score);
    }
}

void put_2_kanji_kata(EngineState& st, uint16_t kanji, uint16_t kana, int16_t score) {
    if (st.f.charSizeClass == 2) {
        put_in_result_buffer_with_type(st, kanji, 0x200, score);
        put_in_result_buffer_with_type(st, kana, 0x8000, score);
    } else {
        put_in_result_buffer_with_type(st, kana, 0x8000, score);
        put_in_result_buffer_with_type(st, kanji, 0x200, score);
    }
}

void put_kanji_kata_code(EngineState& st, uint16_t kanji, uint16_t kana1, uint16_t kana2, int16_t score) {
    const int size = st.f.charSizeClass;
    const uint16_t order[3] = {size == 2   ? kanji
                               : size == 1 ? kana1
                                           : kana2,
                               size == 2   ? kana1
                               : size == 1 ? kana2
                                           : kana1,
                               size == 2 ? kana2 : kanji};
    for (uint16_t c : order)
        put_in_result_buffer_with_type(st, c, c == kanji ? 0x200 : 0x8000, score);
}

// Orders "t" and 七 by the taller of the first two strokes: offered only when it starts in its upper half.
void Adjust_Chr0074_Chr8eb5(EngineState& st, int16_t score) {
    const uint32_t type = st.f.recogType;
    if ((type & HWR_TYPE_CHINESE_CHAR) && !(type & HWR_TYPE_LOWER)) return;
    const StrokeShape& r0 = st.f.strokeShapes[0];
    const StrokeShape& r1 = st.f.strokeShapes[1];
    const StrokeShape& r = (r1.shapeMaxY - r1.shapeMinY > r0.shapeMaxY - r0.shapeMinY) ? r1 : r0;
    const int h = r.shapeMaxY - r.shapeMinY + 1;
    const int w = r.shapeMaxX - r.shapeMinX + 1;
    if (2 * (r.shapeFirstY - r.shapeMinY) >= h) return;
    if (w < h / 2) {
        put_in_result_buffer_with_type(st, 't', 1, score);
        put_in_result_buffer_with_type(st, 0x4E03, 0x200, score);
    } else {
        put_in_result_buffer_with_type(st, 0x4E03, 0x200, score);
        put_in_result_buffer_with_type(st, 't', 1, score);
    }
}

namespace {

constexpr char kCaseLetters[] = "CKOPSUVWXZ";

uint16_t upper_of(uint16_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<uint16_t>(c - 32) : c;
}

bool in_list(const EngineState& st, uint16_t code) {
    for (int i = 0; i < st.candCount; ++i)
        if (st.cand[i].code == code) return true;
    return false;
}

bool is_voiced_he(uint16_t c) {
    return (c >= 0x3078 && c <= 0x307A) || (c >= 0x30D8 && c <= 0x30DA);
}
// The hiragana form of へ, べ, ぺ or their katakana.
uint16_t hira_he(uint16_t c) {
    return c >= 0x30D8 ? static_cast<uint16_t>(c - 0x60) : c;
}

// B: scores strictly increasing, both forms of case-alike letters, both scripts of へ and its voiced forms.
void case_pairs(EngineState& st) {
    for (int i = 0; i < st.candCount; ++i)
        st.cand[i].score = static_cast<int16_t>(st.cand[i].score + i);
    st.candSource = -1;
    for (int i = 0; i < st.candCount; ++i) {
        const CandidateEntry e = st.cand[i];
        const uint16_t c = e.code;
        const uint16_t cap = upper_of(c);
        if (cap != 0 && cap < 0x80 && std::strchr(kCaseLetters, cap) != nullptr) {
            const uint16_t small = static_cast<uint16_t>(cap + 32);
            if (in_list(st, cap) && in_list(st, small)) continue;
            st.candSource = e.source;
            const auto s = static_cast<int16_t>(e.score - 1);
            if (st.wordCharMode != 0) {
                st.cand[i].code = st.f.charSizeClass != 0 ? cap : small;
                st.cand[i].typeBits = st.f.charSizeClass != 0 ? 2 : 1;
            } else {
                put_2_alpha(st, cap, small, s);
            }
        } else if (is_voiced_he(c)) {
            st.candSource = -1;
            const uint16_t h = hira_he(c);
            put_in_result_buffer_with_type(st, h, 0x4000, e.score);
            put_in_result_buffer_with_type(st, static_cast<uint16_t>(h + 0x60), 0x8000, e.score);
            break;
        }
    }
    st.candSource = -1;
}

// D: rules keyed by the top code alone.
void top_code_rules(const Adjust& a, int b) {
    EngineState& st = a.st;
    const int b1 = b + 1;
    const bool traditional = a.f.langId == 1 && st.modeClass == 2;
    switch (a.t) {
        // + in four strokes is ÷.
        case '+':
            if (a.strokes() == 4) a.offer(0x00F7, 120, b);
            return;
        // 9 and q, : and ; are too alike to tell: the partner follows one point behind.
        case '9':
            a.offer('q', 1, b1);
            return;
        case ':':
            a.offer(';', 120, b1);
            return;
        // K and k differ in size and in where the second stroke starts.
        case 'K':
        case 'k':
            if (a.strokes() > 1 && a.s(1).minY < a.s(0).minY + 40) {
                put_2_alpha(st, 'K', 'k', static_cast<int16_t>(b));
            } else {
                a.offer('k', 1, b);
                a.offer('K', 2, b);
            }
            return;
        // P in one stroke is the small p; otherwise the case goes by size.
        case 'P':
        case 'p':
            if (a.strokes() == 1)
                a.offer('p', 1, b);
            else
                put_2_alpha(st, 'P', 'p', static_cast<int16_t>(b));
            return;
        // へ, ヘ and ^ are one shape: large it is the kana first, small the caret.
        case 0x3078:
        case 0x30D8:
            if (a.f.charSizeClass != 0) {
                a.offer(0x3078, 0x4000, b);
                a.offer(0x30D8, 0x8000, b);
                a.offer('^', 120, b);
            } else {
                a.offer('^', 120, b);
                a.offer(0x3078, 0x4000, b);
                a.offer(0x30D8, 0x8000, b);
            }
            return;
        // べ/ベ and ぺ/ペ are one shape: both scripts are offered.
        case 0x3079:
        case 0x30D9:
        case 0x307A:
        case 0x30DA:
            a.offer(hira_he(a.t), 0x4000, b);
            a.offer(static_cast<uint16_t>(hira_he(a.t) + 0x60), 0x8000, b);
            return;
        // 黃 and 黄 are both in use in traditional text.
        case 0x9EC3:
        case 0x9EC4:
            if (traditional) {
                a.offer(0x9EC3, 512, b);
                a.offer(0x9EC4, 512, b);
            }
            return;
        default:
            break;
    }
    // So are 啟 and 啓, whichever template won.
    if (!traditional || st.candCount <= 0) return;
    const int source = st.cand[0].source;
    if (source == static_cast<int>(numbering(st, hwr::layout::kSeqQiTraditionalFirst))) {
        a.offer(0x555F, 512, b);
        a.offer(0x5553, 512, b);
    } else if (source == static_cast<int>(numbering(st, hwr::layout::kSeqQiVariantFirst))) {
        a.offer(0x5553, 512, b);
        a.offer(0x555F, 512, b);
    }
}

int height(const StrokeAttribute& s) {
    return s.maxY - s.minY + 1;
}
int width(const StrokeAttribute& s) {
    return s.maxX - s.minX + 1;
}

// Two strokes read as 厂 or 了: punctuation of two marks, or i and j.
void two_marks(const Adjust& a) {
    const bool zeroUpper = a.s(0).minY <= a.s(1).minY;
    const StrokeAttribute& u = zeroUpper ? a.s(0) : a.s(1);
    const StrokeAttribute& l = zeroUpper ? a.s(1) : a.s(0);
    const int gap = l.minY - u.maxY;
    const int H = a.f.charBottom - a.f.charTop + 1;
    if (gap > 0 && H < 3 * gap) {
        if (3 * height(u) >= H) return;
        if (3 * height(l) >= H) {
            a.offer(';', 120);
            a.offer(':', 120);
        } else {
            a.offer(':', 120);
            a.offer(';', 120);
        }
        a.offer('j', 1);
        a.offer('i', 1);
    } else if (width(u) < width(l) && height(u) < height(l) && u.pathLength < l.pathLength &&
               width(u) < a.f.deta20pc) {
        a.offer('j', 1);
        a.offer('i', 1);
    }
}

// Two strokes read as ! [ i j: a mark over a dot, or a letter with its dot.
void dot_rule(const Adjust& a) {
    const StrokeAttribute& s0 = a.s(0);
    const StrokeAttribute& s1 = a.s(1);
    const int g = s1.maxY - s1.minY;
    const int h0 = height(s0);
    const int charHeight = a.f.charHeight;
    // A tall stroke over a much shorter one is an exclamation mark.
    if (h0 - 1 >= 2 * g + 2 && s0.maxY <= s1.minY && 2 * h0 >= charHeight) a.offer('!', 120);
    int pair = a.d1;
    // One stroke over another: a tiny lower stroke makes : or ;, a tiny upper one the dot of i or j.
    if (s0.maxY <= s1.minY) {
        if (4 * (g + 1) < charHeight && g + 1 < a.f.deta12pc) {
            if (s1.chordDir > 47 || s1.chordLength < g + 1) {
                a.offer(':', 120);
                a.offer(';', 120);
                return;
            }
            pair = a.d;
        } else if ((a.t == '!' || a.t == '[') && 4 * h0 < charHeight && h0 < a.f.deta12pc) {
            if (g >= a.f.deta12pc) {
                const bool down = s1.chordDir > 47;
                a.offer(down ? 'i' : 'j', 1);
                a.offer(down ? 'j' : 'i', 1);
            }
            pair = a.d;
        }
    }
    a.offer(';', 120, pair);
    a.offer(':', 120, pair);
}

void d_p_b(const Adjust& a) {
    const StrokeAttribute& s0 = a.s(0);
    const StrokeAttribute& s1 = a.s(1);
    // A bowl right of an upright: one stopping short of the bottom is p, one from the top D or P by how low
    // it reaches, one in the lower part b.
    if (s0.maxX >= s1.maxX) return;
    if (s1.maxY <= 84)
        a.offer('p', 1);
    else if (s1.minY < 36)
        a.offer(3 * (s0.maxY - s1.maxY) < s0.maxY - s0.minY ? 'D' : 'P', 2);
    else
        a.offer('b', 1);
}

// Two strokes read as X x × メ.
void cross_rule(const Adjust& a) {
    const bool zeroFirst = a.shape(0).shapeDir < 49;
    const int ia = zeroFirst ? 0 : 1, ib = zeroFirst ? 1 : 0;
    const StrokeAttribute& A = a.s(ia);
    const StrokeAttribute& B = a.s(ib);
    const StrokeRuns runs = a.runs(ib);
    int m = 0;
    for (int i = 0; i < runs.count; ++i) {
        if (runs.is(i, 6, 7) && runs.length[i] > 2) break;
        if (runs.is(i, 0, 2)) m += runs.length[i];
    }
    const bool big = a.f.charSizeClass != 0 && m <= 2;
    const bool chinese29 = a.f.langId == 29;
    bool capitalFirst;
    // A cross whose one stroke reaches well below the other, and is longer, is メ; otherwise X or x by size
    // and the length of the first stroke, with × after them.
    if (A.maxY > B.maxY + 15) {
        if (!chinese29 &&
            (a.shape(ia).shapeLength >= a.shape(ib).shapeLength + 12 || A.maxY >= B.maxY + 35)) {
            a.offer(0x30E1, 0x8000);
            return;
        }
        capitalFirst = big && a.s(0).maxX >= 60;
    } else {
        const StrokeShape& r0 = a.shape(0);
        capitalFirst =
            big && a.s(0).maxX >= 41 &&
            length(r0.shapeFirstX, r0.shapeFirstY, r0.shapeLastX, r0.shapeLastY) >= 3 * r0.shapeLength / 4;
    }
    a.offer(capitalFirst ? 'X' : 'x', capitalFirst ? 2 : 1);
    a.offer(capitalFirst ? 'x' : 'X', capitalFirst ? 1 : 2);
    if (!chinese29) a.offer(0x00D7, 120);
}

// Two strokes read as Y y り ソ リ.
void fork_rule(const Adjust& a) {
    if (a.shape(1).shapeLength < a.shape(0).shapeLength) return;
    const StrokeAttribute& s0 = a.s(0);
    const StrokeAttribute& s1 = a.s(1);
    const StrokeRuns r1 = a.runs(1);
    int side = 0, down = 0;
    bool sideSeen = false;
    for (int i = r1.count - 1; i >= 0; --i) {
        if (r1.label[i] == 0 || r1.label[i] == 5) {
            side += r1.length[i];
            sideSeen = true;
        } else if (r1.label[i] == 6 && !sideSeen) {
            down += r1.length[i];
        }
    }
    if (down > 6 && side > 4) {
        a.offer('Y', 2);
        return;
    }
    int divisor = s1.lastY - s1.firstY;
    if (divisor == 0) divisor = 1;
    const int xStar = s1.lastX + (s1.firstX - s1.lastX) * (s1.lastY - s0.lastY) / divisor;
    const bool steep = a.shape(0).shapeDir < 52;
    const StrokeRuns r0 = a.runs(0);
    int last = -1;
    for (int i = 0; i < r0.count; ++i)
        if (r0.is(i, 5, 7)) last = i;
    int tail = 0;
    for (int i = last + 1; i < r0.count; ++i)
        if (r0.is(i, 0, 2)) tail += r0.length[i];
    const bool near = s0.maxX + 24 >= xStar;
    if ((r0.count > 1 && tail > 2) || (near && steep)) {
        a.offer(0x308A, 0x4000);
        a.offer(0x30EA, 0x8000);
        a.offer(0x30BD, 0x8000);
    } else if (near) {
        a.offer('y', 1);
    } else if (steep) {
        a.offer(0x308A, 0x4000);
        a.offer(0x30EA, 0x8000);
        a.offer(0x30BD, 0x8000);
    } else {
        a.offer(0x30BD, 0x8000);
        a.offer(0x308A, 0x4000);
        a.offer(0x30EA, 0x8000);
    }
}

bool flat(const StrokeAttribute& s) {
    return 15 * height(s) < 10 * width(s);
}

// Two strokes read as t, f or 七: a flat stroke crossed by another.
void crossing_rule(const Adjust& a) {
    int fi;
    if (flat(a.s(0)))
        fi = 0;
    else if (flat(a.s(1)))
        fi = 1;
    else
        return;
    const StrokeAttribute& F = a.s(fi);
    const StrokeAttribute& V = a.s(1 - fi);
    if (F.maxY < V.maxY && V.minY < F.minY) {
        const int chord = V.chordLength < 2 ? 1 : V.chordLength;
        const int ratio = V.pathLength * 10 / chord;
        if (ratio <= 10 && V.chordDir >= 47 && V.chordDir <= 49)
            Adjust_Chr0074_Chr8eb5(a.st, static_cast<int16_t>(a.d));
        else if (V.chordDir > 48)
            Adjust_Chr0074_Chr8eb5(a.st, static_cast<int16_t>(a.d));
        else if (V.chordDir < 48)
            a.offer('f', 1);
    } else if (F.maxY < V.minY) {
        a.offer('i', 1);
    }
}

void two_strokes(const Adjust& a) {
    const StrokeAttribute& s0 = a.s(0);
    const StrokeAttribute& s1 = a.s(1);
    const uint16_t t = a.t;
    switch (t) {
        // 匕 is also ヒ in kana text; a second candidate 0x1C0D takes the lead when the second stroke starts
        // low.
        case 0x5315:
            if (a.f.langId >= 1 && a.f.langId <= 4) {
                if (a.code(1) == 0x1C0D && s1.firstY > 29) a.st.cand[0] = a.st.cand[1];
                a.offer(0x30D2, 0x8000, a.d1);
            }
            return;
        case 0x5382:
        case 0x4E86:
            two_marks(a);
            return;
        case '!':
        case '[':
        case 'i':
        case 'j':
            dot_rule(a);
            return;
        case 'D':
        case 'P':
        case 'b':
        case 'p':
            d_p_b(a);
            return;
        // J and 丁 differ in the length of the hooked stroke: short is J, long 丁.
        case 'J':
        case 0x4E01: {
            const int l = a.shape(s0.chordDir >= 8 && s0.chordDir <= 55 ? 1 : 0).shapeLength;
            if (l <= 68) {
                a.offer('J', 2);
                a.offer(0x4E01, 512);
            } else if (l >= 82) {
                a.offer(0x4E01, 512);
                a.offer('J', 2);
            }
            return;
        }
        // T or 丅 whose upright bends is 丁.
        case 'T':
        case 0x4E05: {
            const StrokeAttribute& k = a.s(s0.chordDir < 8 || s0.chordDir > 55 ? 1 : 0);
            if ((k.pathLength - k.chordLength) * 10 >= height(k) && k.chordDir <= 45) a.offer(0x4E01, 512);
            return;
        }
        case 'X':
        case 'x':
        case 0x00D7:
        case 0x30E1:
            cross_rule(a);
            return;
        case 'Y':
        case 'y':
        case 0x308A:
        case 0x30BD:
        case 0x30EA:
            fork_rule(a);
            return;
        // t, f and 七 in two straight strokes are also 十 and + (a t from the user's own records is left as
        // it is).
        case 't':
        case 'f':
        case 0x4E03:
            if (t == 't' && (a.st.candCount <= 0 || a.st.cand[0].source < 0 || a.first_alt_code() == 31472))
                return;
            if (s0.pathLength - s0.chordLength < a.f.deta12pc &&
                s1.pathLength - s1.chordLength < a.f.deta12pc) {
                a.offer(0x5341, 512);
                a.offer('+', 120);
            }
            crossing_rule(a);
            return;
        // カ, セ or ヵ with a short straight second stroke at a steep angle is ヤ.
        case 0x30AB:
        case 0x30BB:
        case 0x30F5:
            if (s1.pathLength - s1.chordLength <= 9 && s1.chordDir >= 49 && s1.chordDir <= 57)
                a.offer(0x30E4, 0x8000);
            return;
        // ク, ヮ or ワ whose second stroke starts well right of the first is リ, Y or り.
        case 0x30AF:
        case 0x30EE:
        case 0x30EF:
            if (s1.firstX - s0.firstX >= 9) {
                a.offer(0x30EA, 0x8000);
                a.offer('Y', 2);
                a.offer(0x308A, 0x4000);
            }
            return;
        // 刀 whose second stroke falls steeply and ends by the first one's end is a D.
        case 0x5200:
            if (s1.chordDir >= 45 && s1.chordDir <= 51 && s0.lastX - s1.lastX <= 13 &&
                s0.lastY - s1.lastY <= 17)
                a.offer('D', 2);
            return;
        default:
            return;
    }
}

void three_strokes(const Adjust& a) {
    const StrokeAttribute& s1 = a.s(1);
    const StrokeAttribute& s2 = a.s(2);
    switch (a.t) {
        case 0x3012:
        case 0x30C6:
            if (a.f.langId != 1 && a.f.langId != 3) return;
            if (s2.firstX >= s2.lastX + 11)
                a.offer(0x30C6, 0x8000);
            else if (s2.firstX <= s2.lastX + 4)
                a.offer(0x3012, 120);
            return;
        case 0x30E2:
            if ((s2.chordDir >= 49 && s2.chordDir <= 61 ? s2.minY : s1.minY) + 10 < a.s(0).maxY)
                a.offer(0x3082, 0x4000);
            return;
        case 0x30E5:
        case 0x30E6:
            a.offer(0x30F1, 0x8000);
            return;
        case 0x30E8:
            if (a.f.langId == 3 && s2.maxY <= 89 && s1.maxY <= 89) a.offer(0xFFE5, 120);
            return;
        default:
            return;
    }
}

// One stroke read as a ring: the digit, the letters, the circle and the full stop, ordered by size.
void ring_rule(const Adjust& a) {
    const FeatureWork& f = a.f;
    if (f.charWidth < f.width50 && f.charHeight < f.height50) {
        if (f.charWidth < f.deta30pc && f.charHeight < f.deta30pc) {
            a.offer(0x3002, 120);
            a.offer('0', 4);
            a.offer('o', 1);
            a.offer('O', 2);
        } else {
            a.offer('o', 1);
            a.offer('0', 4);
            a.offer('O', 2);
            a.offer(0x3002, 120);
        }
    } else if (f.charWidth < f.width50) {
        a.offer('0', 4);
        a.offer('O', 2);
        a.offer('o', 1);
        a.offer(0x25CB, 120);
    } else {
        a.offer('O', 2);
        a.offer('0', 4);
        a.offer('o', 1);
        a.offer(0x25CB, 120);
        a.offer(0x3002, 120);
    }
}

// One stroke read as ] ) ノ: a comma or quote when it ends in a hook, a bracket when it runs mostly down.
void bracket_rule(const Adjust& a) {
    const StrokeRuns r = a.runs(0);
    int total = 0, down = 0, curl = 0;
    bool hook = false;
    for (int i = r.count - 1; i >= 0; --i) {
        total += r.length[i];
        if (r.label[i] == 6) down += r.length[i];
        if (r.label[i] == 5 && i >= 1 && r.label[i - 1] == 6) {
            if (r.length[i] > 2 && r.length[i - 1] > 2) curl += r.length[i];
            if (i >= 2 && r.label[i - 2] == 7) hook = true;
        }
    }
    if (hook || (curl > 4 && a.f.aspectClass <= 4)) {
        a.offer(',', 120);
        a.offer('\'', 120);
        a.offer(')', 120);
    }
    a.offer(']', 120, down > 0 && down >= total / 2 && a.f.aspectClass <= 4 ? a.d : a.d1);
}

// One stroke with no rule of its own: a leftward bar, the closing brace of 了, or a round D.
void general_rule(const Adjust& a) {
    const StrokeAttribute& s0 = a.s(0);
    const uint32_t type = a.f.recogType;
    EngineState& st = a.st;
    if (!(type & HWR_TYPE_GESTURE) && s0.chordDir >= 28 && s0.chordDir <= 36 &&
        (s0.pathLength - s0.chordLength) * 10 < s0.chordLength && s0.upTravel + s0.downTravel <= 9 &&
        s0.pathLength - s0.leftTravel <= 9 && s0.rightTravel <= 4) {
        if (type & HWR_TYPE_CHINESE_CHAR) a.offer(0x4E00, 512);
        if (type & HWR_TYPE_SYMBOL) a.offer('-', 120);
    } else if ((type & (HWR_TYPE_GENERAL | HWR_TYPE_CHINESE)) && a.t == '}') {
        setup(a.f, 0);
        if (st.closeBracketFlag != 0) {
            a.offer(0x4E86, 512);
            ++st.closeBracketFlag;
        } else if ((a.code(1) == 0x4E86 && st.cand[1].score <= st.cand[0].score + 49) ||
                   (a.code(2) == 0x4E86 && st.cand[2].score <= st.cand[0].score + 49)) {
            a.offer(0x4E86, 512);
        }
    } else if (a.t == 'D' && st.candCount >= 2 && a.first_alt_code() == 0xCD43) {
        put_2_alpha(st, 'O', 'o', static_cast<int16_t>(a.d));
    }
}

void one_stroke(const Adjust& a) {
    const StrokeAttribute& s0 = a.s(0);
    const FeatureWork& f = a.f;
    const uint16_t t = a.t;
    switch (t) {
        // A small stroke of these shapes is punctuation; larger, ) is a bracket and the others go to the
        // general rule.
        case ')':
        case '1':
        case 'J':
        case 0x4E86:
            if (f.charWidth < f.width30 && f.charHeight < f.height30 && s0.chordDir <= 48) {
                a.offer(',', 120);
                a.offer('\'', 120);
                a.offer('.', 120);
            } else if (t == ')') {
                bracket_rule(a);
            } else {
                general_rule(a);
            }
            return;
        // An apostrophe may be a short slash.
        case '\'':
            a.offer('/', 120, a.d1);
            return;
        // A comma ending in the upper half may be a full stop.
        case ',':
            if (s0.lastY <= 49) a.offer(0x3002, 120);
            return;
        // A dash may be an underscore.
        case '-':
            a.offer('_', 120, a.d1);
            return;
        // Rings of every kind are ordered by size.
        case '0':
        case 'O':
        case 'o':
        case 0x25CB:
        case 0x3002:
            ring_rule(a);
            return;
        // A 7 whose stroke ends in a long leftward run is フ.
        case '7': {
            const StrokeRuns r = a.runs(0);
            int left = 0;
            for (int i = r.count - 1; i >= 0; --i) {
                const int l = r.label[i];
                if (l == 0 || l == 6 || l == 7) break;
                if (l == 4 || l == 5) left += r.length[i];
            }
            if (left >= 11) a.offer(0x30D5, 0x8000);
            return;
        }
        // < and く look alike: く first when written large.
        case '<':
        case 0x304F:
            if (f.charHeight > f.height50) {
                a.offer(0x304F, 0x4000);
                a.offer('<', 120);
            } else {
                a.offer('<', 120);
                a.offer(0x304F, 0x4000);
            }
            return;
        // An L may be an l.
        case 'L':
            a.offer('l', 1, a.d1);
            return;
        // U, n and u ending low: an arch at the start makes it n, else U or u by size.
        case 'U':
        case 'n':
        case 'u': {
            if (s0.lastY <= 59) return;
            const StrokeRuns r = a.runs(0);
            bool arch = false;
            for (int i = 0; r.count > 2 && i + 2 < r.count && !arch; ++i)
                arch = r.is(i, 6, 7) && r.length[i] > 9 && r.is(i + 1, 1, 4);
            if (arch)
                a.offer('n', 1);
            else
                put_2_alpha(a.st, 'U', 'u', static_cast<int16_t>(a.d));
            return;
        }
        // A backslash or grave may be a pause mark, all of them a point worse when large.
        case '\\':
        case 0x0060: {
            const int s = (f.charWidth > f.width30 || f.charHeight > f.height30) ? a.d1 : a.d;
            a.offer(0x3001, 120, s);
            a.offer(0x0060, 120, s);
            return;
        }
        case ']':
        case 0x30CE:
            bracket_rule(a);
            return;
        // An e drawn mostly up and down is a looped l.
        case 'e': {
            const int h = height(s0), w = width(s0);
            a.offer('l', 1, 17 * h < 10 * (s0.upTravel + s0.downTravel) && 3 * w < 2 * h ? a.d : a.d1);
            return;
        }
        // ん with a long first run may be an h.
        case 0x3093: {
            const StrokeRuns r = a.runs(0);
            int first = 0;
            for (int i = 0; i < r.count && first == 0; ++i)
                if (r.label[i] != 8 && r.length[i] > 15) first = r.length[i];
            a.offer('h', 1, first > 70 ? a.d : a.d1);
            return;
        }
        // っ and つ may be フ, told by the direction of their shape.
        case 0x3063:
        case 0x3064:
            if (a.shape(0).shapeDir <= 49) a.offer(0x30D5, 0x8000);
            return;
        default:
            general_rule(a);
            return;
    }
}

// F: rules by the stroke count of one to three strokes.
void stroke_count_rules(const Adjust& a) {
    switch (a.strokes()) {
        case 1:
            one_stroke(a);
            break;
        case 2:
            two_strokes(a);
            break;
        case 3:
            three_strokes(a);
            break;
        default:
            break;
    }
}

}  // namespace

void final_adjust1(EngineState& st) {
    if (st.candCount <= 0) return;
    if (st.cand[0].source == -1 || st.cand[0].aux != -1) return;
    case_pairs(st);
    if (st.candCount <= 0) return;
    Adjust a(st, st.cand[0].code);
    top_code_rules(a, base_score(st));
    a.d = base_score(st);
    a.d1 = a.d + 1;
    stroke_count_rules(a);
    kana_rules(a);
    look_alike_groups(a);
    every_language_rules(a);
    repeat_mark(a);
}

HWR_NAMESPACE_END
