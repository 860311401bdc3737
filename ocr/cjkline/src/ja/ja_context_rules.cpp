// The Japanese context rules: glyphs that kanji, the two kana scripts, Latin letters, digits and marks
// share are told apart by the scripts and shapes of the neighbouring cells, cell by cell along the list.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ja_lookalike_cells.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace jalook {
namespace {

// The stroke rule: before and after by the reading direction; d the last choice.
EngineCharCode StrokeRule(const JaLookalikeWalk& w, EngineCharCode P, EngineCharCode N, EngineCharCode d) {
    const EngineCharCode after = w.dirKey == kDirDown ? P : N, before = w.dirKey == kDirDown ? N : P;
    const std::uint16_t sa = S(after);
    if (sa == 0x82D6 || sa == 0x82D7 || sa == 0x82D8 || LeadIn(after, kSjisKatakanaLead, kSjisKatakanaLead)) {
        if (!JaLookalikeIsDigit(before)) return E(0x815B);
    } else if (after == 0) {
        if (Lead(before) >= kSjisHiraganaLead) return E(0x815B);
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
    if (kp == kJaKindKatakana || kp == kJaKindHeBePe || kn == kJaKindKatakana || kn == kJaKindHeBePe)
        return x;
    // A neighbour less than half as tall is neither kanji nor hiragana.
    if (k > 0 && 2 * JaLookalikeH(w.cell(k - 1)) < JaLookalikeH(s) &&
        (kp == kJaKindKanji || kp == kJaKindHiragana))
        kp = 0;
    if (k + 1 < w.L() && 2 * JaLookalikeH(w.cell(k + 1)) < JaLookalikeH(s) &&
        (kn == kJaKindKanji || kn == kJaKindHiragana))
        kn = 0;
    const auto twin = [&]() -> EngineCharCode {
        if (longVowel) return E(0x88EA);
        if (sc == 0x8367 && kp != kJaKindKanji) return x;
        const EngineCharCode t = JaKataKanjiTwin(c, 1);
        return t != 0 ? t : x;
    };
    if (k > 0) {
        const bool strokeNext = N == '-' || N == '_' || N == '1' || N == 'I' || N == 'l';
        if ((w.horizontal() && (P == '-' || P == '_')) ||
            (w.verticalReading() && (P == '1' || P == 'I' || P == 'l')) || strokeNext)
            return x;
        if (kp != kJaKindKanji && kn != kJaKindKanji && !(kp == kJaKindHiragana && kn == kJaKindHiragana))
            return P == '(' && N == ')' ? twin() : x;
        return twin();
    }
    return kn == kJaKindKanji ? twin() : x;
}

EngineCharCode GeneralRules(const JaLookalikeWalk& w, int k, EngineCharCode c) {
    const SegmentCell* s = w.cell(k);
    const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
    const int wd = JaLookalikeW(s), ht = JaLookalikeH(s);
    if (w.verticalReading() && wd > 2 * ht) {
        const auto bar = [&](EngineCharCode v, unsigned turned) {
            return JaIsNumeralLike(v) || v == E(0x93CA) || v == '-' || v == E(0x8F5C) || v == E(turned);
        };
        if (bar(P, w.dirKey == kDirDown ? 0x81DD : 0) && bar(N, w.dirKey == kDirDownOther ? 0x81DD : 0))
            return E(0x8162);
    }
    if (w.verticalReading() && wd > 4 * ht) {
        const auto plain = [](EngineCharCode v) {
            return v == 0 || (!IsLetter(v) && Lead(v) < kSjisKanaLeadEnd);
        };
        if (plain(P) && plain(N)) return E(0x8162);
    }
    if (c == '@') return 0;
    if (s->cand.count >= 2 && s->cand.codes[1] == E(0x8D86)) {
        if (w.dirKey >= kDirQuarterAcross) return 0;
        const auto numberMark = [](EngineCharCode v) {
            return v == E(0x94D4) || JaLookalikeIsDigit(v) || v == 'O' || v == 'l' || v == 'o';
        };
        if (w.horizontal() && wd < ht && numberMark(w.dirKey == kDirAcross ? P : N)) return E(0x8D86);
        if (w.verticalReading() && wd > ht) {
            const EngineCharCode v = w.dirKey == kDirDownOther ? N : P;
            if (v == E(0x94D4) || JaIsNumeralLike(v) || v == '-' || v == 'O' || v == 'o') return E(0x8D86);
        }
        return 0;
    }
    const std::uint16_t sc = S(c);
    if (sc == 0x82B8 && P == E(0x82C5)) return E(0x82B7);
    if (sc == 0x8393 && JaCodeKind(P) == kJaKindKanji && JaCodeKind(N) == kJaKindKanji) return E(0x9971);
    if (sc == 0x96E2 && (P == E(0x8E9E) || P == E(0x8BF3))) return E(0x8AD4);
    if (sc == 0x906D &&
        !((P == 0 || JaCodeKind(P) == kJaKindKanji) && (N == 0 || JaCodeKind(N) == kJaKindKanji)))
        return E(0x82C9);
    if (sc == 0x8374) {
        const auto alnum = [](EngineCharCode v) { return IsLetter(v) || JaLookalikeIsDigit(v); };
        const bool symbolP = P != 0 && P < kJaSingleByteEnd && !alnum(P);
        if ((alnum(P) && alnum(N)) || (symbolP && JaLookalikeIsDigit(N)) ||
            (JaLookalikeIsDigit(P) && N != 0 && N < kJaSingleByteEnd && !IsLetter(N)))
            return '7';
    }
    if (sc == 0x815B && k > 0) {
        const int kp = JaCodeKind(P);
        const SegmentCell* prev = w.cell(k - 1);
        if ((kp == kJaKindHiragana || kp == kJaKindKanji || kp == kJaKindSingleByte) &&
            prev->cand.count > 0 && prev->cand.distances[0] <= kConfidentDistance && N != 0 &&
            N != E(0x82F1) && !IsTwinKata(N))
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
    if (IsDoubleByte(behind) && Lead(behind) >= kSjisKanaLeadEnd && !IsTwinKanji(behind)) return E(0x88EA);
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
            if ((w.dirKey == kDirAcross || w.dirKey == kDirAcrossOther || w.dirKey == kDirQuarterDown) &&
                10 * h > 15 * wd) {
                const auto digitish = [](EngineCharCode v) {
                    return JaLookalikeIsDigit(v) || v == 'O' || v == 'l' || v == 'o';
                };
                if (digitish(P) || digitish(N)) return '9';
            } else {
                second = true;
            }
        } else if (f == E(0x8D86)) {
            if (w.verticalReading()) {
                const EngineCharCode v = w.dirKey == kDirDownOther ? N : P;
                if (v == E(0x94D4) || JaIsNumeralLike(v) || v == '-' || v == 'O' || v == 'o')
                    return E(0x8D86);
            } else if (w.dirKey == kDirAcross || w.dirKey == kDirAcrossOther || w.dirKey == kDirQuarterDown) {
                const EngineCharCode v = w.dirKey == kDirAcross ? P : N;
                if (v == E(0x94D4) || JaLookalikeIsDigit(v) || v == 'O' || v == 'l' || v == 'o')
                    return E(0x8D86);
            }
        }
        if (second && 5 * h > 4 * typical && s->cand.count >= 2) return s->cand.codes[1];
    }
    if (next != nullptr && 3 * JaLookalikeH(next) > 2 * typical && 10 * h < 6 * JaLookalikeH(next)) {
        const int dt = std::abs(s->box.top - next->box.top), dm = std::abs(s->box.top - Middle(next));
        if ((w.dirKey == kDirAcross && dt < dm) || (w.dirKey == kDirAcrossOther && dt > dm)) return '\'';
    }
    if (typical > 2 * h && h <= wd + 2) {
        if (prev != nullptr && P >= kJaSingleByteEnd && 2 * JaLookalikeH(prev) > typical &&
            w.dirKey == kDirAcross && s->box.top < prev->box.bottom + JaLookalikeH(prev) / 3)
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
            limit = P < kJaSingleByteEnd && N < kJaSingleByteEnd ? static_cast<int>(1.3f * typical) : 0;
        else
            limit = static_cast<int>(typical);
    }
    if (JaLookalikeH(s) > limit) return 0;
    const SegmentCell* y = nullptr;
    bool chosen = false;
    if (next != nullptr && (next->box.left - s->box.right) * 10 > 15 * typical) {
        y = prev, chosen = true;
    } else if (prev != nullptr &&
               ((s->box.left - prev->box.right) * 10 > 15 * typical || P >= kJaSingleByteEnd)) {
        y = next, chosen = true;
    } else if (N >= kJaSingleByteEnd || P == 'a' || P == 'e') {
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
                const EngineCharCode before = walk.dirKey == kDirDown ? nextCode : prevCode,
                                     after = walk.dirKey == kDirDown ? prevCode : nextCode;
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
            if (Lead(prevCode) < kSjisKanaLeadEnd || Lead(nextCode) < kSjisKanaLeadEnd) {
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
                const SegmentCell* neighbour = walk.dirKey == kDirAcross ? prev : next;
                if (neighbour != nullptr && 2 * JaLookalikeH(neighbour) > heightStat) {
                    const int middle = Middle(neighbour);
                    if ((walk.dirKey == kDirAcross && cell->box.bottom > middle) ||
                        (walk.dirKey == kDirAcrossOther && cell->box.top < middle))
                        replacement = '"';
                }
            } else {
                general = true;
            }
            break;
        // A narrow タ between single-byte codes on a horizontal line is its third candidate.
        case 0x835E:
            if (walk.horizontal() && 2 * width <= height && prevCode < kJaSingleByteEnd &&
                nextCode < kJaSingleByteEnd) {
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
            else if (prev != nullptr && ((walk.dirKey == kDirAcross && cell->box.bottom < Middle(prev)) ||
                                         (walk.dirKey == kDirAcrossOther && cell->box.top > Middle(prev))))
                replacement = E(0x8142);
            break;
        // ] on a vertical line is a stroke as its neighbours say; after 番 on a horizontal one it is 1.
        case ']':
            if (walk.verticalReading())
                replacement = StrokeRule(walk, prevCode, nextCode, '-');
            else if ((walk.dirKey == kDirAcross && prevCode == E(0x94D4)) ||
                     (walk.dirKey == kDirAcrossOther && nextCode == E(0x94D4)))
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
                if (next != nullptr && 3 * height < 2 * typical && walk.dirKey == kDirAcross &&
                    3 * JaLookalikeH(next) > 2 * typical && 3 * height < 2 * JaLookalikeH(next) &&
                    cell->box.bottom > next->box.bottom + 5)
                    replacement = '\'';
            } else if (walk.verticalReading()) {
                const EngineCharCode after = walk.dirKey == kDirDown ? prevCode : nextCode,
                                     before = walk.dirKey == kDirDown ? nextCode : prevCode;
                const std::uint16_t afterSjis = S(after);
                if (((afterSjis == 0x82D6 || afterSjis == 0x82D7 || afterSjis == 0x82D8 ||
                      LeadIn(after, kSjisKatakanaLead, kSjisKatakanaLead)) &&
                     !JaLookalikeIsDigit(before)) ||
                    (after == 0 && Lead(before) >= kSjisHiraganaLead))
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
                if (neighbour != nullptr &&
                    ((walk.dirKey == kDirAcrossOther && cell->box.bottom > Middle(neighbour)) ||
                     (walk.dirKey == kDirAcross && cell->box.top < Middle(neighbour))))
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
            if (JaCodeKind(prevCode) == kJaKindKatakana || JaCodeKind(prevCode) == kJaKindHeBePe ||
                JaCodeKind(nextCode) == kJaKindKatakana || JaCodeKind(nextCode) == kJaKindHeBePe) {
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
            else if (walk.horizontal() &&
                     (JaCodeKind(prevCode) == kJaKindKatakana || JaCodeKind(prevCode) == kJaKindHeBePe) &&
                     (JaCodeKind(nextCode) == kJaKindKatakana || JaCodeKind(nextCode) == kJaKindHeBePe))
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
                if (neighbour != nullptr &&
                    ((walk.dirKey == kDirAcross && cell->box.bottom < Middle(neighbour)) ||
                     (walk.dirKey == kDirAcrossOther && cell->box.top > Middle(neighbour))))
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
                if ((walk.dirKey == kDirAcross && cell->box.bottom < middle) ||
                    (walk.dirKey == kDirAcrossOther && cell->box.top > middle))
                    replacement = height > width + 2 ? ',' : 0;
                else if (2 * JaLookalikeH(prev) > typical && prevCode >= kJaSingleByteEnd &&
                         walk.dirKey == kDirAcross &&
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
}  // namespace jalook

void JaContextRules(CocrLineContext* context) {
    using namespace jalook;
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

}  // namespace ocr
