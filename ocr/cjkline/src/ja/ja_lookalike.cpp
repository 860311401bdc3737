// The Japanese look-alike pass: glyphs that kanji, the two kana scripts, Latin letters, digits and marks
// share are told apart by the scripts of the neighbouring cells, the cell's shape and position and the
// line's typical sizes, in five walks over the cell list.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

// Katakana and their kanji twins, by Shift-JIS value.
constexpr std::uint16_t kTwinKata[] = {0x8347, 0x8349, 0x834A, 0x835A, 0x835E, 0x8367,
                                       0x836A, 0x836B, 0x836E, 0x8371, 0x837A, 0x838D};
constexpr std::uint16_t kTwinKanji[] = {0x8D48, 0x8DCB, 0x97CD, 0x8EB5, 0x975B, 0x966D,
                                        0x93F1, 0x9694, 0x94AA, 0x99B6, 0x96D8, 0x8CFB};

struct SmallPair {
    std::uint16_t large, small;
    int group;
};
// Group 7 is listed large form first, as the other groups are, so that only a small-looking large kana is
// ever made small.
constexpr SmallPair kSmallPairs[] = {
    {0x82E2, 0x82E1, 1}, {0x82E4, 0x82E3, 1}, {0x82E6, 0x82E5, 1}, {0x82C2, 0x82C1, 2}, {0x8341, 0x8340, 3},
    {0x8343, 0x8342, 3}, {0x8347, 0x8346, 3}, {0x8349, 0x8348, 3}, {0x8384, 0x8383, 4}, {0x8386, 0x8385, 4},
    {0x8388, 0x8387, 4}, {0x8363, 0x8362, 5}, {0x8350, 0x8396, 5}, {0x834A, 0x8395, 5}, {0x82A0, 0x829F, 6},
    {0x82A4, 0x82A3, 6}, {0x82A6, 0x82A5, 6}, {0x82A8, 0x82A7, 6}, {0x82ED, 0x82EC, 6}, {0x8345, 0x8344, 7},
    {0x838F, 0x838E, 7}};
constexpr std::uint16_t kLeaders1[] = {0x82AB, 0x82AC, 0x82B5, 0x82B6, 0x82BF, 0x82C9,
                                       0x82D0, 0x82D1, 0x82D2, 0x82DD, 0x82E8};
constexpr std::uint16_t kLeaders3[] = {0x834E, 0x834F, 0x8358, 0x8363, 0x836B,
                                       0x8374, 0x8375, 0x8376, 0x8380, 0x8359};
constexpr std::uint16_t kLeaders4[] = {0x834C, 0x834D, 0x8356, 0x8357, 0x8360, 0x8365, 0x836A,
                                       0x8371, 0x8372, 0x8373, 0x837E, 0x838A, 0x8394};

struct Bias {
    std::uint16_t code;
    std::int16_t value;
};
constexpr Bias kKanaSizeBias[] = {
    {0x829F, 4}, {0x82A1, 6}, {0x82A2, 4}, {0x82A3, 4}, {0x82A5, 4}, {0x82A7, 4}, {0x82B1, 4}, {0x82C1, 6},
    {0x82C2, 5}, {0x82C4, 3}, {0x82C5, 3}, {0x82CC, 3}, {0x82D6, 7}, {0x82D7, 5}, {0x82D8, 5}, {0x82E1, 4},
    {0x82E3, 4}, {0x82E5, 4}, {0x82EC, 4}, {0x8340, 4}, {0x8341, 3}, {0x8342, 4}, {0x8344, 3}, {0x8346, 7},
    {0x8347, 5}, {0x8348, 4}, {0x8352, 5}, {0x8358, 3}, {0x835A, 3}, {0x835C, 3}, {0x8360, 3}, {0x8362, 4},
    {0x8363, 3}, {0x836A, 5}, {0x836B, 3}, {0x836D, 3}, {0x836E, 5}, {0x8371, 3}, {0x8374, 3}, {0x8377, 7},
    {0x8378, 3}, {0x8379, 3}, {0x837D, 3}, {0x837E, 3}, {0x8381, 3}, {0x8382, 3}, {0x8383, 3}, {0x8385, 6},
    {0x8386, 5}, {0x8387, 4}, {0x8388, 3}, {0x838B, 3}, {0x838C, 3}, {0x838D, 5}, {0x838F, 3}, {0x8391, 5},
    {0x8392, 3}, {0x8393, 3}, {0x8395, 3}, {0x8396, 3}};

// The Shift-JIS value of a double-byte code, a single-byte code as it is.
std::uint16_t S(EngineCharCode code) {
    return IsDoubleByte(code) ? static_cast<std::uint16_t>(((code & 0xFF) << 8) | (code >> 8)) : code;
}
// The lead byte of a double-byte code; a single-byte code itself.
int Lead(EngineCharCode code) {
    return code & 0xFF;
}
EngineCharCode E(std::uint16_t sjis) {
    return sjis > 0xFF ? Dbcs(sjis) : sjis;
}
bool IsLetter(EngineCharCode c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsUpper(EngineCharCode c) {
    return c >= 'A' && c <= 'Z';
}
bool JaLookalikeIsDigit(EngineCharCode c) {
    return c >= '0' && c <= '9';
}
bool LeadIn(EngineCharCode c, int lo, int hi) {
    return IsDoubleByte(c) && Lead(c) >= lo && Lead(c) <= hi;
}
bool IsTwinKanji(EngineCharCode c) {
    return std::find(std::begin(kTwinKanji), std::end(kTwinKanji), S(c)) != std::end(kTwinKanji);
}
bool IsTwinKata(EngineCharCode c) {
    return std::find(std::begin(kTwinKata), std::end(kTwinKata), S(c)) != std::end(kTwinKata);
}
int KanaSizeBias(EngineCharCode c) {
    for (const Bias& b : kKanaSizeBias)
        if (b.code == S(c)) return b.value;
    return 0;
}

// The cells of the list as the rules see them.
struct JaLookalikeWalk {
    CocrLineContext* c;
    int dirKey;
    int L() const { return c->pathLength; }
    SegmentCell* cell(int k) const { return k >= 0 && k < c->pathLength ? &c->cells[c->path[k]] : nullptr; }
    EngineCharCode code(int k) const {
        const SegmentCell* s = cell(k);
        return s != nullptr && s->cand.count > 0 ? s->cand.codes[0] : 0;
    }
    bool horizontal() const { return dirKey == 0 || dirKey == 2; }
    bool verticalReading() const { return dirKey == 1 || dirKey == 3; }
};

int JaLookalikeH(const SegmentCell* s) {
    return BoxHeight(s->box);
}
int JaLookalikeW(const SegmentCell* s) {
    return BoxWidth(s->box);
}
int Middle(const SegmentCell* s) {
    return (s->box.top + s->box.bottom) / 2;
}

void PutFirst(SegmentCell* s, EngineCharCode x) {
    JaCandListInsert(&s->cand, x, 0);
}

// The first of candidates 2 to the last (index 1 up) that passes `test`, or 0.
template <typename Test>
int FindCandidate(const SegmentCell* s, Test test) {
    const int count = std::min<int>(s->cand.count, kMaxCandidates);
    for (int k = 1; k < count; ++k)
        if (test(s->cand.codes[k])) return k;
    return 0;
}

// The dot-position test of a mark against cell Y.
EngineCharCode DotPosition(const JaLookalikeWalk& w, const SegmentCell* s, const SegmentCell* y) {
    const int dm = std::abs(s->box.bottom - Middle(y)), db = std::abs(s->box.bottom - y->box.bottom);
    if ((w.dirKey == 0 && dm < db) || (w.dirKey == 2 && dm > db)) return E(0x8145);
    return '.';
}

// The stroke rule: before and after by the reading direction; d the last choice.
EngineCharCode StrokeRule(const JaLookalikeWalk& w, EngineCharCode P, EngineCharCode N, EngineCharCode d) {
    const EngineCharCode after = w.dirKey == 1 ? P : N, before = w.dirKey == 1 ? N : P;
    const std::uint16_t sa = S(after);
    if (sa == 0x82D6 || sa == 0x82D7 || sa == 0x82D8 || LeadIn(after, 0x83, 0x83)) {
        if (!JaLookalikeIsDigit(before)) return E(0x815B);
    } else if (after == 0) {
        if (Lead(before) >= 0x82) return E(0x815B);
    }
    if (JaLookalikeIsDigit(after) || JaLookalikeIsDigit(before)) return '1';
    if (IsLetter(after) && IsLetter(before)) return 'l';
    return d;
}

// The twin rules: the proposal x (0 none) kept, replaced by the kanji twin or by 一 in long-vowel mode.
EngineCharCode TwinRules(const JaLookalikeWalk& w, int k, EngineCharCode c, EngineCharCode x,
                         bool longVowel) {
    const SegmentCell* s = w.cell(k);
    const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
    const std::uint16_t sc = S(c);
    if (sc == 0x8347 && w.horizontal()) {
        if (13 * JaLookalikeW(s) < 10 * JaLookalikeH(s) && IsLetter(N)) return 'I';
        if (AsJocr(w.c)->kanaHeight > 0 && JaLookalikeH(s) > AsJocr(w.c)->kanaHeight) return E(0x8D48);
    }
    int kp = JaCodeKind(P), kn = JaCodeKind(N);
    if (kp == 2 || kp == 3 || kn == 2 || kn == 3) return x;
    // A neighbour less than half as tall is neither kanji nor hiragana.
    if (k > 0 && 2 * JaLookalikeH(w.cell(k - 1)) < JaLookalikeH(s) && (kp == 4 || kp == 1)) kp = 0;
    if (k + 1 < w.L() && 2 * JaLookalikeH(w.cell(k + 1)) < JaLookalikeH(s) && (kn == 4 || kn == 1)) kn = 0;
    const auto twin = [&]() -> EngineCharCode {
        if (longVowel) return E(0x88EA);
        if (sc == 0x8367 && kp != 4) return x;
        const EngineCharCode t = JaKataKanjiTwin(c, 1);
        return t != 0 ? t : x;
    };
    if (k > 0) {
        const bool strokeNext = N == '-' || N == '_' || N == '1' || N == 'I' || N == 'l';
        if ((w.horizontal() && (P == '-' || P == '_')) ||
            (w.verticalReading() && (P == '1' || P == 'I' || P == 'l')) || strokeNext)
            return x;
        if (kp != 4 && kn != 4 && !(kp == 1 && kn == 1)) return P == '(' && N == ')' ? twin() : x;
        return twin();
    }
    return kn == 4 ? twin() : x;
}

EngineCharCode GeneralRules(const JaLookalikeWalk& w, int k, EngineCharCode c) {
    const SegmentCell* s = w.cell(k);
    const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
    const int wd = JaLookalikeW(s), ht = JaLookalikeH(s);
    if (w.verticalReading() && wd > 2 * ht) {
        const auto bar = [&](EngineCharCode v, unsigned turned) {
            return JaIsNumeralLike(v) || v == E(0x93CA) || v == '-' || v == E(0x8F5C) || v == E(turned);
        };
        if (bar(P, w.dirKey == 1 ? 0x81DD : 0) && bar(N, w.dirKey == 3 ? 0x81DD : 0)) return E(0x8162);
    }
    if (w.verticalReading() && wd > 4 * ht) {
        const auto plain = [](EngineCharCode v) { return v == 0 || (!IsLetter(v) && Lead(v) < 0x84); };
        if (plain(P) && plain(N)) return E(0x8162);
    }
    if (c == '@') return 0;
    if (s->cand.count >= 2 && s->cand.codes[1] == E(0x8D86)) {
        if (w.dirKey >= 4) return 0;
        const auto numberMark = [](EngineCharCode v) {
            return v == E(0x94D4) || JaLookalikeIsDigit(v) || v == 'O' || v == 'l' || v == 'o';
        };
        if (w.horizontal() && wd < ht && numberMark(w.dirKey == 0 ? P : N)) return E(0x8D86);
        if (w.verticalReading() && wd > ht) {
            const EngineCharCode v = w.dirKey == 3 ? N : P;
            if (v == E(0x94D4) || JaIsNumeralLike(v) || v == '-' || v == 'O' || v == 'o') return E(0x8D86);
        }
        return 0;
    }
    const std::uint16_t sc = S(c);
    if (sc == 0x82B8 && P == E(0x82C5)) return E(0x82B7);
    if (sc == 0x8393 && JaCodeKind(P) == 4 && JaCodeKind(N) == 4) return E(0x9971);
    if (sc == 0x96E2 && (P == E(0x8E9E) || P == E(0x8BF3))) return E(0x8AD4);
    if (sc == 0x906D && !((P == 0 || JaCodeKind(P) == 4) && (N == 0 || JaCodeKind(N) == 4))) return E(0x82C9);
    if (sc == 0x8374) {
        const auto alnum = [](EngineCharCode v) { return IsLetter(v) || JaLookalikeIsDigit(v); };
        const bool symbolP = P != 0 && P < 256 && !alnum(P);
        if ((alnum(P) && alnum(N)) || (symbolP && JaLookalikeIsDigit(N)) ||
            (JaLookalikeIsDigit(P) && N != 0 && N < 256 && !IsLetter(N)))
            return '7';
    }
    if (sc == 0x815B && k > 0) {
        const int kp = JaCodeKind(P);
        const SegmentCell* prev = w.cell(k - 1);
        if ((kp == 1 || kp == 4 || kp == 8) && prev->cand.count > 0 && prev->cand.distances[0] <= 1999 &&
            N != 0 && N != E(0x82F1) && !IsTwinKata(N))
            return E(0x88EA);
    }
    return 0;
}

// The long-vowel rules; `twins` is set when the twin rules are to decide.
EngineCharCode LongVowelRules(const JaLookalikeWalk& w, int k, bool* twins) {
    *twins = false;
    if (w.verticalReading()) return E(0x88EA);
    const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
    const int D = w.dirKey;
    const EngineCharCode n = E(0x82F1);
    if ((D == 0 && N == n) || (D == 2 && P == n)) return 0;
    const EngineCharCode ahead = D == 0 ? N : D == 2 ? P : 0, behind = D == 0 ? P : D == 2 ? N : 0;
    if (ahead == E(0x8F8F) || ahead == E(0x94D4)) return E(0x88EA);
    if (IsDoubleByte(behind) && Lead(behind) >= 0x84 && !IsTwinKanji(behind)) return E(0x88EA);
    const std::uint16_t sb = S(behind);
    if (LeadIn(behind, 0x82, 0x82) && sb != 0x82D6 && sb != 0x82D7 && sb != 0x82D8) return E(0x88EA);
    *twins = true;
    return 0;
}

// The comma rule.
EngineCharCode CommaRule(const JaLookalikeWalk& w, int k, float typical) {
    const SegmentCell* s = w.cell(k);
    const SegmentCell* prev = w.cell(k - 1);
    const SegmentCell* next = w.cell(k + 1);
    const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
    const int h = JaLookalikeH(s), wd = JaLookalikeW(s);
    if (w.verticalReading() && wd >= 2 * h) return StrokeRule(w, P, N, '|');
    if (3 * h > 2 * typical) {
        const int found =
            FindCandidate(s, [](EngineCharCode v) { return v == E(0x8D86) || v == '9' || v == E(0x8176); });
        const EngineCharCode f = found > 0 ? s->cand.codes[found] : 0;
        bool second = found == 0;
        if (f == E(0x8176)) {
            if (w.horizontal() && h > 2 * wd &&
                (IsDoubleByte(P) || IsDoubleByte(N) || (h >= 21 && 4 * h >= 3 * typical)))
                return E(0x8176);
            second = true;
        } else if (f == '9') {
            if ((w.dirKey == 0 || w.dirKey == 2 || w.dirKey == 5) && 10 * h > 15 * wd) {
                const auto digitish = [](EngineCharCode v) {
                    return JaLookalikeIsDigit(v) || v == 'O' || v == 'l' || v == 'o';
                };
                if (digitish(P) || digitish(N)) return '9';
            } else {
                second = true;
            }
        } else if (f == E(0x8D86)) {
            if (w.verticalReading()) {
                const EngineCharCode v = w.dirKey == 3 ? N : P;
                if (v == E(0x94D4) || JaIsNumeralLike(v) || v == '-' || v == 'O' || v == 'o')
                    return E(0x8D86);
            } else if (w.dirKey == 0 || w.dirKey == 2 || w.dirKey == 5) {
                const EngineCharCode v = w.dirKey == 0 ? P : N;
                if (v == E(0x94D4) || JaLookalikeIsDigit(v) || v == 'O' || v == 'l' || v == 'o')
                    return E(0x8D86);
            }
        }
        if (second && 5 * h > 4 * typical && s->cand.count >= 2) return s->cand.codes[1];
    }
    if (next != nullptr && 3 * JaLookalikeH(next) > 2 * typical && 10 * h < 6 * JaLookalikeH(next)) {
        const int dt = std::abs(s->box.top - next->box.top), dm = std::abs(s->box.top - Middle(next));
        if ((w.dirKey == 0 && dt < dm) || (w.dirKey == 2 && dt > dm)) return '\'';
    }
    if (typical > 2 * h && h <= wd + 2) {
        if (prev != nullptr && P >= 256 && 2 * JaLookalikeH(prev) > typical && w.dirKey == 0 &&
            s->box.top < prev->box.bottom + JaLookalikeH(prev) / 3)
            return E(0x8142);
        return '.';
    }
    return 0;
}

// Whether the line has no typical digit, kanji or kana size.
bool NoSizes(const CocrLineContext* c) {
    return c->digitHeight == 0 && c->hanziHeight == 0 && AsJocr(c)->kanaHeight == 0;
}

// The "r" rule: an r before a full-size character is an opening corner bracket.
EngineCharCode RRule(const JaLookalikeWalk& w, int k) {
    const SegmentCell* s = w.cell(k);
    const SegmentCell* prev = w.cell(k - 1);
    const SegmentCell* next = w.cell(k + 1);
    const float typical = w.c->charSize;
    if (!w.horizontal() || next == nullptr) return 0;
    if (prev != nullptr && s->box.left <= prev->box.right + 1) return 0;
    if (2 * JaLookalikeH(next) <= typical || (next->box.left - s->box.right) * 10 >= 15 * typical) return 0;
    if (s->box.top >= next->box.top + 5) return E(0x8175);
    if (s->box.top + 3 < next->box.top || 10 * JaLookalikeH(s) <= 15 * JaLookalikeW(s)) return 0;
    int limit = w.c->letterHeight;
    if (limit == 0) limit = NoSizes(w.c) ? static_cast<int>(1.3f * typical) : static_cast<int>(typical + 3);
    if (JaLookalikeH(s) >= limit) return E(0x8175);
    if (s->box.bottom < next->box.bottom + 5) return 0;
    const EngineCharCode N = w.code(k + 1);
    return N == 'P' || N == 'g' || N == 'j' || N == 'p' || N == 'q' || N == 'y' ? 0 : E(0x8175);
}

// The bracket rule: 「 read where a small r stands.
EngineCharCode BracketRule(const JaLookalikeWalk& w, int k) {
    const SegmentCell* s = w.cell(k);
    const SegmentCell* prev = w.cell(k - 1);
    const SegmentCell* next = w.cell(k + 1);
    const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
    const float typical = w.c->charSize;
    const bool pWide = P == 0 || IsDoubleByte(P), nWide = N == 0 || IsDoubleByte(N);
    if (pWide && nWide) {
        if (next == nullptr || 4 * JaLookalikeH(s) >= 3 * JaLookalikeH(next) ||
            (next->box.left - s->box.right) * 10 >= 15 * typical)
            return 0;
        return s->box.top + 5 < next->box.top ? 'r' : 0;
    }
    int limit = w.c->letterHeight;
    if (w.c->hanziHeight > 0 && w.c->hanziHeight < limit) limit = 8 * w.c->hanziHeight / 10;
    if (limit == 0) {
        if (NoSizes(w.c))
            limit = P < 256 && N < 256 ? static_cast<int>(1.3f * typical) : 0;
        else
            limit = static_cast<int>(typical);
    }
    if (JaLookalikeH(s) > limit) return 0;
    const SegmentCell* y = nullptr;
    bool chosen = false;
    if (next != nullptr && (next->box.left - s->box.right) * 10 > 15 * typical) {
        y = prev, chosen = true;
    } else if (prev != nullptr && ((s->box.left - prev->box.right) * 10 > 15 * typical || P >= 256)) {
        y = next, chosen = true;
    } else if (N >= 256 || P == 'a' || P == 'e') {
        y = prev, chosen = true;
    } else if (N == 'a' || N == 'e') {
        y = next, chosen = true;
    }
    if (!chosen) y = P >= 'a' && P <= 'z' && P != 'g' && P != 'p' ? prev : next;
    if (y == nullptr || s->box.bottom > y->box.bottom + 3) return 0;
    const EngineCharCode yc = y == prev ? P : N;
    if (std::strchr("0COSVWXZ", static_cast<int>(yc)) != nullptr && yc != 0) return 'r';
    if (yc >= 'a' && yc <= 'z') return 'r';
    if (IsUpper(yc) && s->box.top + 3 < y->box.top) return 'r';
    return 0;
}

// What the rule of a cell's code decides: the code to put first (0: none), or that the general rules decide.
struct ContextRuling {
    EngineCharCode replacement = 0;
    bool general = false;
};

// The cell at list position k with its neighbours, as the context rules read it.
struct ContextCell {
    const JaLookalikeWalk& walk;
    int k;
    SegmentCell* cell;
    const SegmentCell* prev;
    const SegmentCell* next;
    EngineCharCode prevCode, nextCode;
    int width, height;
    std::uint16_t sjis;
    float typical, heightStat;

    ContextRuling doubleByteRule() const;
    ContextRuling singleByteRule() const;
};

// The rules of kanji, kana and double-byte marks.
ContextRuling ContextCell::doubleByteRule() const {
    EngineCharCode replacement = 0;
    bool general = false;
    switch (sjis) {
        // 丁 beside a Latin letter is T.
        case 0x929A:
            if (IsLetter(prevCode) || IsLetter(nextCode)) replacement = 'T';
            break;
        // 寸 after で or ま is す.
        case 0x90A1:
            if (prevCode == E(0x82C5) || prevCode == E(0x82DC))
                replacement = E(0x82B7);
            else
                general = true;
            break;
        // 七 after katakana on a vertical line, 十 not following, is セ.
        case 0x8EB5:
            if (walk.verticalReading()) {
                const EngineCharCode before = walk.dirKey == 1 ? nextCode : prevCode,
                                     after = walk.dirKey == 1 ? prevCode : nextCode;
                const std::uint16_t beforeSjis = S(before);
                if (beforeSjis >= 0x8341 && beforeSjis <= 0x8394 && beforeSjis != 0x836D &&
                    beforeSjis != 0x836A && beforeSjis != 0x837E && after != E(0x8F5C))
                    replacement = E(0x835A);
            } else {
                general = true;
            }
            break;
        // ミ no wider than tall on a vertical line is 三.
        case 0x837E:
            if (walk.verticalReading() && width <= height)
                replacement = E(0x8E4F);
            else
                general = true;
            break;
        // 巴 or 己 beside kana, marks or single-byte codes is も when a candidate says so.
        case 0x9462:
        case 0x8CC8:
            if (Lead(prevCode) < 0x84 || Lead(nextCode) < 0x84) {
                if (FindCandidate(cell, [](EngineCharCode candidate) { return candidate == E(0x82E0); }) > 0)
                    replacement = E(0x82E0);
            } else {
                general = true;
            }
            break;
        // 「 is r on vertical lines; on horizontal ones the bracket rule decides.
        case 0x8175:
            replacement = walk.verticalReading() ? 'r' : BracketRule(walk, k);
            break;
        // 几 on a vertical line is 八 beside numerals, else 元.
        case 0x997B:
            if (walk.verticalReading())
                replacement = JaIsNumeralLike(prevCode) || JaIsNumeralLike(nextCode) ? E(0x94AA) : E(0x8CB3);
            else
                general = true;
            break;
        // り beside katakana is リ.
        case 0x82E8:
            if ((S(prevCode) >= 0x8341 && S(prevCode) <= 0x8394) ||
                (S(nextCode) >= 0x8341 && S(nextCode) <= 0x8394))
                replacement = E(0x838A);
            break;
        // The bracket forms of vertical text are the round brackets.
        case 0x81DD:
            replacement = ')';
            break;
        case 0x81DC:
            replacement = '(';
            break;
        // The not sign is the corner bracket 「 it looks like.
        case 0x81CA:
            replacement = E(0x8175);
            break;
        // The hooked sign is 」 on vertical lines, し when narrow and ー when wide on horizontal ones.
        case 0x81C7:
            if (walk.verticalReading())
                replacement = E(0x8176);
            else
                replacement = 10 * width < 15 * height ? E(0x82B5) : E(0x815B);
            break;
        // 。 raised beside a tall neighbour on a horizontal line is a double quote.
        case 0x8142:
            if (walk.horizontal()) {
                const SegmentCell* neighbour = walk.dirKey == 0 ? prev : next;
                if (neighbour != nullptr && 2 * JaLookalikeH(neighbour) > heightStat) {
                    const int middle = Middle(neighbour);
                    if ((walk.dirKey == 0 && cell->box.bottom > middle) ||
                        (walk.dirKey == 2 && cell->box.top < middle))
                        replacement = '"';
                }
            } else {
                general = true;
            }
            break;
        // A narrow タ between single-byte codes on a horizontal line is its third candidate.
        case 0x835E:
            if (walk.horizontal() && 2 * width <= height && prevCode < 256 && nextCode < 256) {
                if (cell->cand.count >= 3) replacement = cell->cand.codes[2];
            } else {
                general = true;
            }
            break;
        // Any other code: the general rules.
        default:
            general = true;
            break;
    }
    return {replacement, general};
}

// The rules of Latin letters, digits and single-byte marks.
ContextRuling ContextCell::singleByteRule() const {
    EngineCharCode replacement = 0;
    bool general = false;
    switch (sjis) {
        // j or J, tall and away from letters, is 」.
        case 'j':
        case 'J':
            if (!IsLetter(prevCode) && !IsLetter(nextCode) && 10 * height > 15 * width)
                replacement = E(0x8176);
            break;
        // ^ or a double quote is 。 on vertical lines, and on horizontal ones when it reaches below the
        // middle of the previous cell.
        case '^':
        case '"':
            if (walk.verticalReading())
                replacement = E(0x8142);
            else if (prev != nullptr && ((walk.dirKey == 0 && cell->box.bottom < Middle(prev)) ||
                                         (walk.dirKey == 2 && cell->box.top > Middle(prev))))
                replacement = E(0x8142);
            break;
        // ] on a vertical line is a stroke as its neighbours say; after 番 on a horizontal one it is 1.
        case ']':
            if (walk.verticalReading())
                replacement = StrokeRule(walk, prevCode, nextCode, '-');
            else if ((walk.dirKey == 0 && prevCode == E(0x94D4)) ||
                     (walk.dirKey == 2 && nextCode == E(0x94D4)))
                replacement = '1';
            break;
        // H before 本 is 日.
        case 'H':
            if (nextCode == E(0x967B))
                replacement = E(0x93FA);
            else
                general = true;
            break;
        // L tall on a vertical line is 」; away from letters it is し.
        case 'L':
            if (walk.verticalReading() && 10 * height > 12 * width)
                replacement = E(0x8176);
            else if (!IsLetter(prevCode) && !IsLetter(nextCode))
                replacement = E(0x82B5);
            break;
        // An upright stroke: short and high beside a taller cell it is an apostrophe, after へ or katakana on
        // a vertical line ー.
        case '|':
        case 'l':
        case 'I':
        case '1':
            if (walk.horizontal()) {
                if (next != nullptr && 3 * height < 2 * typical && walk.dirKey == 0 &&
                    3 * JaLookalikeH(next) > 2 * typical && 3 * height < 2 * JaLookalikeH(next) &&
                    cell->box.bottom > next->box.bottom + 5)
                    replacement = '\'';
            } else if (walk.verticalReading()) {
                const EngineCharCode after = walk.dirKey == 1 ? prevCode : nextCode,
                                     before = walk.dirKey == 1 ? nextCode : prevCode;
                const std::uint16_t afterSjis = S(after);
                if (((afterSjis == 0x82D6 || afterSjis == 0x82D7 || afterSjis == 0x82D8 ||
                      LeadIn(after, 0x83, 0x83)) &&
                     !JaLookalikeIsDigit(before)) ||
                    (after == 0 && Lead(before) >= 0x82))
                    replacement = E(0x815B);
            }
            break;
        // A comma by the comma rule.
        case ',':
            replacement = CommaRule(walk, k, typical);
            break;
        // r by the r rule.
        case 'r':
            replacement = RRule(walk, k);
            break;
        // A flat colon sitting against a tall neighbour where 。 sits is 。.
        case ':':
            if (walk.horizontal() && 10 * height <= 25 * width) {
                const SegmentCell* neighbour = prev != nullptr && 2 * JaLookalikeH(prev) > heightStat ? prev
                                               : next != nullptr && 2 * JaLookalikeH(next) > heightStat
                                                   ? next
                                                   : nullptr;
                if (neighbour != nullptr && ((walk.dirKey == 2 && cell->box.bottom > Middle(neighbour)) ||
                                             (walk.dirKey == 0 && cell->box.top < Middle(neighbour))))
                    replacement = E(0x8142);
            }
            break;
        // + on a vertical line is 七 when tall, else 十.
        case '+':
            if (walk.verticalReading())
                replacement = 10 * height > 15 * width ? E(0x8EB5) : E(0x8F5C);
            else
                general = true;
            break;
        // 7 beside kana is マ when wide, フ when squat.
        case '7':
            if (JaCodeKind(prevCode) == 2 || JaCodeKind(prevCode) == 3 || JaCodeKind(nextCode) == 2 ||
                JaCodeKind(nextCode) == 3) {
                if (width >= height + 5)
                    replacement = E(0x837D);
                else if (10 * height < 13 * width)
                    replacement = E(0x8374);
            } else {
                general = true;
            }
            break;
        // A small squat semicolon on a horizontal line is 。.
        case ';':
            if (walk.horizontal() && height <= width + 2 && typical > 2 * height) replacement = E(0x8142);
            break;
        // > closes the nearest earlier く, which becomes <.
        case '>':
            for (int earlier = k - 1; earlier >= 0; --earlier) {
                const EngineCharCode candidate = walk.code(earlier);
                if (candidate == E(0x82AD)) {
                    PutFirst(walk.cell(earlier), '<');
                    break;
                }
                if (candidate == '>') break;
            }
            break;
        // A wide ? on a horizontal line is マ.
        case '?':
            if (walk.horizontal() && 10 * width > 12 * height) replacement = E(0x837D);
            break;
        // A dash is 一 when tall on a vertical line, and ー between kana on a horizontal one.
        case '-':
        case '_':
            if (walk.verticalReading() && height > 2 * width)
                replacement = E(0x88EA);
            else if (walk.horizontal() && (JaCodeKind(prevCode) == 2 || JaCodeKind(prevCode) == 3) &&
                     (JaCodeKind(nextCode) == 2 || JaCodeKind(nextCode) == 3))
                replacement = E(0x815B);
            break;
        // A backquote is 、 on vertical lines, and on horizontal ones when it sits against a tall neighbour
        // as 、 does.
        case '`':
            if (walk.verticalReading()) {
                replacement = E(0x8141);
            } else {
                const SegmentCell* neighbour = prev != nullptr && 2 * JaLookalikeH(prev) > heightStat ? prev
                                               : next != nullptr && 2 * JaLookalikeH(next) > heightStat
                                                   ? next
                                                   : nullptr;
                if (neighbour != nullptr && ((walk.dirKey == 0 && cell->box.bottom < Middle(neighbour)) ||
                                             (walk.dirKey == 2 && cell->box.top > Middle(neighbour))))
                    replacement = E(0x8141);
            }
            break;
        // An apostrophe is a comma on vertical lines; on horizontal ones its place against the previous cell
        // makes it a comma, 。 or a dot.
        case '\'':
            if (walk.verticalReading()) {
                replacement = ',';
            } else if (walk.horizontal() && prev != nullptr) {
                const int middle = Middle(prev);
                if ((walk.dirKey == 0 && cell->box.bottom < middle) ||
                    (walk.dirKey == 2 && cell->box.top > middle))
                    replacement = height > width + 2 ? ',' : 0;
                else if (2 * JaLookalikeH(prev) > typical && prevCode >= 256 && walk.dirKey == 0 &&
                         cell->box.top < prev->box.bottom + JaLookalikeH(prev) / 3)
                    replacement = E(0x8142);
                else
                    replacement = '.';
            }
            break;
        // Any other code: the general rules.
        default:
            general = true;
            break;
    }
    return {replacement, general};
}

}  // namespace

int JaCodeKind(EngineCharCode code) {
    if (code == 0) return 0;
    if (!IsDoubleByte(code)) return 8;
    const std::uint16_t s = S(code);
    if (s == 0x82D6 || s == 0x82D7 || s == 0x82D8) return 3;
    if (s >= 0x82A0 && s <= 0x82F1) return 1;
    if ((s >= 0x82F2 && s <= 0x8394) || s == 0x8158 || s == 0x815B || s == 0x81A7) return 2;
    return 4;
}

int JaSmallKanaPartner(EngineCharCode code, EngineCharCode* partner) {
    for (const SmallPair& p : kSmallPairs)
        if (E(p.large) == code) {
            if (partner != nullptr) *partner = E(p.small);
            return p.group;
        }
    if (partner != nullptr) *partner = 0;
    return 0;
}

bool JaSmallKanaPrecedes(EngineCharCode code, int group) {
    const std::uint16_t s = S(code);
    const auto in = [&](const auto& table) {
        return std::find(std::begin(table), std::end(table), s) != std::end(table);
    };
    return group == 1 ? in(kLeaders1) : group == 3 ? in(kLeaders3) : group == 4 ? in(kLeaders4) : false;
}

int JaKanaSizeIndex(EngineCharCode code) {
    if (!IsDoubleByte(code) || (Lead(code) != 0x82 && Lead(code) != 0x83)) return -1;
    return 189 * Lead(code) + (code >> 8) - 24729;
}

EngineCharCode JaKataKanjiTwin(EngineCharCode code, int toKanji) {
    const std::uint16_t s = S(code);
    const std::uint16_t* from = toKanji != 0 ? kTwinKata : kTwinKanji;
    const std::uint16_t* to = toKanji != 0 ? kTwinKanji : kTwinKata;
    for (std::size_t k = 0; k < std::size(kTwinKata); ++k)
        if (from[k] == s) return E(to[k]);
    return 0;
}

bool JaIsSingleByteSymbol(EngineCharCode code) {
    return code != 0 && code < 256 && !IsLetter(code) && !JaLookalikeIsDigit(code);
}

bool JaIsKanaKanji(EngineCharCode code) {
    if (!IsDoubleByte(code)) return false;
    const std::uint16_t s = S(code);
    return (s >= 0x829F && s <= 0x82F1) || (s >= 0x8340 && s <= 0x8396) || (s >= 0x889F && s <= 0xEEEC);
}

EngineCharCode JaUpperLook(EngineCharCode code) {
    const EngineCharCode c = code & 0xFF;
    return std::strchr("ckopsuvwxz", static_cast<int>(c)) != nullptr && c != 0
               ? static_cast<EngineCharCode>(c & ~0x20)
               : c;
}

EngineCharCode JaLowerLook(EngineCharCode code) {
    const EngineCharCode c = code & 0xFF;
    return std::strchr("CKOPSUVWXZ", static_cast<int>(c)) != nullptr && c != 0
               ? static_cast<EngineCharCode>(c | 0x20)
               : c;
}

bool JaIsDigit(EngineCharCode code) {
    return JaLookalikeIsDigit(code);
}

bool JaIsLetter(EngineCharCode code) {
    return IsLetter(code);
}

EngineCharCode JaIndexToCode(int index) {
    if (index < 0) return 0;
    if (index < 3) return E(index == 0 ? 0x8157 : index == 1 ? 0x8158 : 0x81A7);
    const int i = index - 3;
    return E(static_cast<std::uint16_t>(((0x82 + i / 189) << 8) | (0x40 + i % 189)));
}

void JaContextRules(CocrLineContext* context) {
    const JaLookalikeWalk w{context, static_cast<int>(context->readingDirection + 4 * context->orientation)};
    const float typical = context->charSize;
    const float heightStat = context->heightStat.main;
    for (int k = 0; k < w.L(); ++k) {
        SegmentCell* cell = w.cell(k);
        if (cell->cand.count == 0) continue;
        const EngineCharCode code = cell->cand.codes[0];
        const ContextCell at{.walk = w,
                             .k = k,
                             .cell = cell,
                             .prev = w.cell(k - 1),
                             .next = w.cell(k + 1),
                             .prevCode = w.code(k - 1),
                             .nextCode = w.code(k + 1),
                             .width = JaLookalikeW(cell),
                             .height = JaLookalikeH(cell),
                             .sjis = S(code),
                             .typical = typical,
                             .heightStat = heightStat};
        const ContextRuling ruling = IsDoubleByte(code) ? at.doubleByteRule() : at.singleByteRule();
        EngineCharCode replacement = ruling.replacement;
        bool general = ruling.general;
        const std::uint16_t sjis = at.sjis;
        // 二 or ニ of three or more tall segments on a vertical line is 三.
        if ((sjis == 0x836A || sjis == 0x93F1) && w.verticalReading()) {
            const int first = CellFirst(context, context->path[k]),
                      span = CellSpan(context, context->path[k]);
            int tall = 0;
            for (int p = first; p < first + span; ++p)
                if (context->sizes[p].height >= at.height / 4) ++tall;
            general = false;
            if (span >= 3 && tall > 2) replacement = E(0x8E4F);
        }
        if (general) replacement = GeneralRules(w, k, code);
        // ー that no rule changed: the long-vowel rules, which may send it to the twin rules.
        bool twins = false;
        bool longVowel = false;
        if (sjis == 0x815B && replacement == 0) {
            replacement = LongVowelRules(w, k, &twins);
            longVowel = twins;
        }
        // Katakana with a kanji twin are settled by the scripts around them.
        const bool twinKata = sjis == 0x8347 || sjis == 0x834A || sjis == 0x835E || sjis == 0x8367 ||
                              sjis == 0x836A || sjis == 0x836E || sjis == 0x837A || sjis == 0x838D;
        if (twinKata || longVowel) replacement = TwinRules(w, k, code, replacement, longVowel);
        if (replacement != 0 && replacement != code) PutFirst(cell, replacement);
    }
}

void JaSizePositionRules(CocrLineContext* context) {
    const JaLookalikeWalk w{context, static_cast<int>(context->readingDirection + 4 * context->orientation)};
    int ref = std::max(context->digitHeight, context->hanziHeight);
    if (ref == 0) ref = context->letterHeight;
    const int lineTop = context->line != nullptr ? context->line->box.top : 0;
    for (int k = 0; k < w.L(); ++k) {
        SegmentCell* s = w.cell(k);
        if (s->cand.count == 0) continue;
        const EngineCharCode c = s->cand.codes[0];
        const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
        SegmentCell* prev = w.cell(k - 1);
        SegmentCell* next = w.cell(k + 1);
        const int e = w.horizontal() ? JaLookalikeH(s) : JaLookalikeW(s),
                  a = w.horizontal() ? JaLookalikeW(s) : JaLookalikeH(s);
        const PackedRect b = s->box;
        EngineCharCode x = 0;
        if (c == E(0x88EA) || c == E(0x815B)) {
            if (w.horizontal() && 15 * e < 10 * a) {
                const SegmentCell* y = prev != nullptr && 2 * JaLookalikeH(prev) > ref   ? prev
                                       : next != nullptr && 2 * JaLookalikeH(next) > ref ? next
                                                                                         : nullptr;
                if (y != nullptr && b.top < y->box.bottom + JaLookalikeH(y) / 4) x = '_';
                if (x == 0 && P < 256 && N < 256) x = 10 * a <= 15 * e ? '.' : '-';
            }
        } else if (c == '\'' || c == '-' || c == '.' || c == '_' || c == '~') {
            if (w.verticalReading()) {
                if (c == '.') x = E(0x8145);
            } else if (w.horizontal()) {
                const int dP = P != 0 && (b.left - prev->box.right) * 10 < 15 * ref
                                   ? std::abs(JaLookalikeH(prev) - ref)
                                   : 999;
                const int dN = N != 0 && (next->box.left - b.right) * 10 < 15 * ref
                                   ? std::abs(JaLookalikeH(next) - ref)
                                   : 999;
                const SegmentCell* y = prev;
                if (P == 0 || dP > dN + 5) y = next;
                bool lower = true;
                if (y != nullptr && 2 * JaLookalikeH(y) >= ref) {
                    if (b.top < y->box.bottom + JaLookalikeH(y) / 3 && 15 * e < 10 * a) {
                        x = '_';
                        lower = false;
                    } else if (b.top > y->box.top - JaLookalikeH(y) / 4) {
                        lower = false;
                        if (19 * e < 10 * a) {
                            x = '~';
                        } else {
                            int found = 0;
                            if (e > 20 && 3 * e > 2 * ref)
                                found = FindCandidate(s, [](EngineCharCode v) {
                                    return IsDoubleByte(v) && v != E(0x88EA) && v != E(0x815B);
                                });
                            if (found > 0) {
                                s->cand.distances[0] = s->cand.distances[found];
                                x = s->cand.codes[found];
                            } else if (e > 20 && 3 * e > 2 * ref) {
                                lower = true;
                            } else if (a + 2 < e) {
                                x = '\'';
                            } else if (y->box.top <= b.top + 5) {
                                x = '"';
                            } else if (P == '.' || N == '.') {
                                x = '.';
                            } else {
                                x = DotPosition(w, s, y);
                            }
                        }
                    }
                }
                if (lower) {
                    if (a > e + 2) {
                        x = '-';
                    } else if (c == '\'') {
                        if (next != nullptr) {
                            const int dt = std::abs(b.top - next->box.top),
                                      dm = std::abs(b.top - Middle(next));
                            if ((w.dirKey == 0 && dt > dm) || (w.dirKey == 2 && dm > dt)) {
                                if (P != '.' && N != '.') {
                                    const int bm = std::abs(b.bottom - Middle(next));
                                    const int bb = std::abs(b.bottom - next->box.bottom);
                                    x = (w.dirKey == 0 && bm < bb) || (w.dirKey == 2 && bm > bb) ? E(0x8145)
                                                                                                 : '.';
                                }
                            }
                        }
                    } else if (prev != nullptr && 2 * JaLookalikeH(prev) > context->charSize && P >= 256 &&
                               (N == 0 || N >= 256) && w.dirKey == 0 &&
                               b.top < prev->box.bottom + JaLookalikeH(prev) / 3) {
                        x = E(0x8142);
                    } else if (y != nullptr && P != '.' && N != '.') {
                        x = DotPosition(w, s, y);
                    }
                }
            }
        } else if (c == '0' || c == 'O' || c == 'o') {
            if (JaLookalikeIsDigit(P) || JaLookalikeIsDigit(N)) {
                if (2 * e > ref) x = '0';
            } else if (P < 256 && N < 256) {
                x = 12 * e > 10 * ref ? 'O' : 'o';
            } else if (P >= 256 && (N == 0 || N >= 256)) {
                if (ref == 0)
                    x = 15 * a < 10 * e ? '0' : 'O';
                else if (2 * e < ref)
                    x = E(0x8142);
                else if (10 * e > 15 * a)
                    x = '0';
                else
                    x = 12 * e >= 10 * ref ? 'O' : 'o';
            }
        } else if (c == '5' || c == 'S' || c == 's') {
            const EngineCharCode big = 12 * e > 10 * ref ? 'S' : 's';
            if (P < 256) {
                if (!IsLetter(P) && !IsLetter(N) && N < 256) {
                    if (12 * e > 10 * ref) x = '5';
                } else if (!JaLookalikeIsDigit(P) && !JaLookalikeIsDigit(N) && N < 256) {
                    x = big;
                } else if (c != '5') {
                    x = big;
                }
            } else if (c != '5') {
                x = big;
            }
        } else if (c == '9' || c == 'g') {
            if (!IsLetter(P) && !IsLetter(N))
                x = '9';
            else if (!JaLookalikeIsDigit(P) && !JaLookalikeIsDigit(N))
                x = 'g';
        } else if (std::strchr("CcVvWwXxZz", static_cast<int>(c)) != nullptr && c < 128 && c != 0) {
            x = 12 * e <= 10 * ref ? static_cast<EngineCharCode>(c | 0x20)
                                   : static_cast<EngineCharCode>(c & ~0x20);
        } else if (c == 'P' || c == 'p') {
            x = JaLookalikeH(s) < 4 * (lineTop - b.top) ? 'p' : 'P';
        } else if (c == '|') {
            if (JaLookalikeIsDigit(P) || JaLookalikeIsDigit(N)) {
                x = '1';
            } else {
                const int f =
                    FindCandidate(s, [](EngineCharCode v) { return v == '1' || v == 'I' || v == 'l'; });
                if (f > 0) x = s->cand.codes[f];
            }
        }
        if (x != 0 && x != c) PutFirst(s, x);
    }
}

void JaEllipsisMerge(CocrLineContext* context) {
    const JaLookalikeWalk w{context, static_cast<int>(context->readingDirection + 4 * context->orientation)};
    if (w.verticalReading()) return;
    for (int i = 0; i + 2 < w.L(); ++i)
        if (w.code(i) == '.' && w.code(i + 1) == '.' && w.code(i + 2) == '.')
            SegPathMerge(context, i, i + 2, E(0x8163));
}

void JaScriptFixes(CocrLineContext* context) {
    const JaLookalikeWalk w{context, static_cast<int>(context->readingDirection + 4 * context->orientation)};
    int U = 0;
    bool upperSeen = false;
    for (int k = 0; k < w.L(); ++k) {
        SegmentCell* s = w.cell(k);
        if (s->cand.count == 0) continue;
        const EngineCharCode c = s->cand.codes[0];
        const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
        const std::uint16_t sc = S(c);
        EngineCharCode x = 0;
        if ((c == E(0x815B) || c == E(0x88EA) || c == '-' || c == '~') && P < 128 && N < 128) {
            x = '-';
        } else if (sc == 0x836A && (P == E(0x91E6) || N == E(0x9594) || N == E(0x8EBA))) {
            x = E(0x93F1);
        } else if ((c == 'c' || c == 'o' || c == 'p' || c == 's') && (IsUpper(P) || IsUpper(N))) {
            x = static_cast<EngineCharCode>(c & ~0x20);
        } else if ((c == 'i' || c == 'l' || c == '|') && P == E(0x91E6)) {
            x = '1';
        } else if (c == '-' || c == '~') {
            x = (P == 0 || Lead(P) >= 0x88) && Lead(N) >= 0x88 ? E(0x88EA) : E(0x815B);
        } else if (Lead(c) >= 0x88 && IsTwinKanji(c)) {
            const EngineCharCode kata = JaKataKanjiTwin(c, 0);
            if ((P == E(0x8ED0) || LeadIn(P, 0x81, 0x83)) && (N == E(0x8A94) || LeadIn(N, 0x81, 0x83)))
                x = kata;
            else if ((LeadIn(P, 0x83, 0x83) || P < 128) &&
                     (N < 128 || N == E(0x88EA) || IsTwinKanji(N) || LeadIn(N, 0x83, 0x83)))
                x = kata;
        }
        if (x != 0 && x != c) PutFirst(s, x);
        if (IsUpper(s->cand.codes[0])) {
            upperSeen = true;
            U = std::max(U, JaLookalikeH(s));
        }
    }
    int limit = U;
    if (!upperSeen) {
        const int m = std::max(context->digitHeight, context->hanziHeight);
        limit = m != 0 ? 8 * m / 10 : 8 * context->letterHeight / 10;
    }
    for (int k = 0; k < w.L(); ++k) {
        SegmentCell* s = w.cell(k);
        if (s->cand.count == 0) continue;
        const EngineCharCode c = s->cand.codes[0];
        const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
        const bool upperNear = IsUpper(P) || IsUpper(N);
        EngineCharCode x = 0;
        if (c < 128 && c != 0 && std::strchr("ckopsuvwxz", static_cast<int>(c)) != nullptr) {
            if (10 * JaLookalikeH(s) > 9 * limit || upperNear) x = static_cast<EngineCharCode>(c & ~0x20);
        } else if (c == 'l' || c == '|') {
            if (upperNear) x = 'I';
        }
        if (x == 0 && P != 0 && N != 0 && Lead(P) >= 0x88 && Lead(N) >= 0x88 && IsTwinKata(c))
            x = JaKataKanjiTwin(c, 1);
        if (x != 0 && x != c) PutFirst(s, x);
    }
}

void JaSmallKanaPass(CocrLineContext* context) {
    const JaLookalikeWalk w{context, static_cast<int>(context->readingDirection + 4 * context->orientation)};
    const auto extent = [&](const SegmentCell* s) {
        return s == nullptr ? 0 : w.horizontal() ? JaLookalikeH(s) : JaLookalikeW(s);
    };
    bool prevSmall = false;
    for (int k = 0; k < w.L(); ++k) {
        SegmentCell* cell = w.cell(k);
        const bool wasPrevSmall = prevSmall;
        prevSmall = false;
        if (cell->cand.count == 0) continue;
        const EngineCharCode c = cell->cand.codes[0];
        EngineCharCode small = 0;
        const int g = JaSmallKanaPartner(c, &small);
        if (g == 0) continue;
        // The cells before and after in the list, whatever the reading direction.
        const SegmentCell* B = w.cell(k - 1);
        const SegmentCell* A = w.cell(k + 1);
        const EngineCharCode b = w.code(k - 1), an = w.code(k + 1);
        const int e = extent(cell), eB = extent(B), eA = extent(A);
        const std::uint16_t sc = S(c), sb = S(b);
        int T1 = 83, T2 = 81;
        if (sc == 0x82A2 || sc == 0x82C2) {
            T1 = 75, T2 = 70;
        } else if (sc == 0x8341) {
            T1 = 75, T2 = 73;
        } else if (sc == 0x8386 || sc == 0x8347) {
            if (sb == 0x8345 || sb == 0x8356 || sb == 0x8357)
                T1 = 75, T2 = 70;
            else
                T1 = 70, T2 = 65;
        } else if (sc == 0x8343) {
            if (sb == 0x8365 || sb == 0x8366)
                T1 = 95, T2 = 85;
            else if (sb == 0x8345 || sb == 0x8394)
                T1 = 90, T2 = 85;
        }
        const int sB = KanaSizeBias(b), sA = KanaSizeBias(an);
        const int L2 = std::min(99, T2 + sA);
        const bool afterKana = LeadIn(an, 0x81, 0x83);
        const bool notA = sc != 0x8341;
        bool make = false;
        if (LeadIn(b, 0x82, 0x83)) {
            const int L1 = std::min(99, T2 + sB);
            make = 100 * e <= L1 * eB || (afterKana && 100 * e < L2 * eA) ||
                   (wasPrevSmall && 100 * e <= 105 * eB && notA);
        }
        if (!make && (g == 3 || g == 5) && LeadIn(b, 0x83, 0x83)) {
            const int L3 = std::min(99, T1 + sB);
            make = 100 * e <= L3 * eB || (wasPrevSmall && 100 * e <= 105 * eB && notA);
        }
        if (!make)
            make = (b != 0 && JaSmallKanaPrecedes(b, g) && e < eB) ||
                   (B == nullptr && afterKana && 100 * e < L2 * eA);
        const bool tsu = sc == 0x82C2 && IsDoubleByte(b) && Lead(b) >= 0x84;
        if (!make && tsu && afterKana) make = 100 * e < L2 * eA || (an == E(0x82C4) && 100 * e < 80 * eA);
        if (!make && tsu && A == nullptr) make = 100 * e < 60 * eB;
        if (!make && w.dirKey == 0 && LeadIn(b, 0x82, 0x83) && LeadIn(an, 0x82, 0x83)) {
            const PackedRect p = cell->box;
            make = B->box.top - p.top >= 3 && B->box.bottom - p.bottom >= 1 && A->box.top - p.top >= 3 &&
                   A->box.bottom - p.bottom >= 1;
        }
        if (make) {
            PutFirst(cell, small);
            prevSmall = true;
        }
    }
}

void JaLookalikePass(CocrLineContext* context) {
    JaContextRules(context);
    JaSizePositionRules(context);
    JaEllipsisMerge(context);
    JaScriptFixes(context);
    JaSmallKanaPass(context);
}

}  // namespace ocr
