// Number fields of Japanese address and business-card lines: a postal code after 〒, a telephone number
// after 電話 or in brackets. Their narrow digits are merged, cut or read as strokes by the segmentation; the
// fields are found and their cells split, re-read as digits and joined to the field's digit width.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

using jocr::CellAt;
using jocr::CodeAt;
using jocr::J;
using jocr::SpanAt;

constexpr std::uint16_t kJaDigitList[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0};

bool IsKeyword(EngineCharCode code) {
    return code == J(0x81A7) || code == J(0x8841);
}
bool JaNumberIsDigit(EngineCharCode code) {
    return code >= '0' && code <= '9';
}
bool DigitLike(EngineCharCode code) {
    return code == 'I' || code == 'O' || code == 'l' || code == 'o' || code == J(0x815A);
}
bool IsStroke(EngineCharCode code) {
    return code == J(0x88EA) || code == '-';
}

// Replaces entry k by its segments, each read; the number of added entries.
int SplitEntry(CocrLineContext* c, int k) {
    const int before = c->pathLength;
    if (SegPathSplit(c, k, 0xFFFF, 0) == 0) return 0;
    return c->pathLength - before;
}

// A field first..last of a vertical line, repaired by its kind.
struct Field {
    int first, last, kind;
};

void RepairField(CocrLineContext* c, Field f, int* walk) {
    JocrLineContext* j = AsJocr(c);
    // Splitting.
    for (int q = f.first; q <= f.last && q < c->pathLength; ++q) {
        const EngineCharCode code = CodeAt(c, q);
        if (code == J(0x938C) || code == J(0x8B9E) || code == J(0x81A7) || code == J(0x91E4) ||
            code == J(0x8E73) || code == 'X' || code == 'x' || JaIsNumeralLike(code))
            continue;
        const int span = SpanAt(c, q);
        const bool digit = JaNumberIsDigit(code) || code == 'I' || code == 'l';
        if (span >= 2) {
            bool split = !digit;
            if (digit) {
                const int s = CellFirst(c, c->path[q]);
                for (int g = s; g < s + span - 1; ++g)
                    split = split || c->gaps[g] > 0;
            }
            if (!split) continue;
            const int added = SplitEntry(c, q);
            if (added == 0) continue;
            for (int t = q; t <= q + added; ++t)
                JaTallCellNumeralCheck(c, &CellAt(c, t));
            f.last += added;
            *walk += added;
            q += added;
        } else if (!digit) {
            JaTallCellNumeralCheck(c, &CellAt(c, q));
        }
    }
    if (f.kind == 2) return;
    f.last = std::min<int>(f.last, c->pathLength - 1);
    const auto touching = [&]() {
        for (int q = f.first; q < f.last;) {
            if (CellAt(c, q + 1).box.left <= CellAt(c, q).box.right + 1 &&
                SegPathMerge(c, q, q + 1, 0) >= 0) {
                --f.last;
                --*walk;
                continue;
            }
            ++q;
        }
    };
    if (f.kind == 1 || f.kind == 4) {
        int q = -1;
        for (int t = f.first; t <= f.last; ++t)
            if (JaIsNumeralLike(CodeAt(c, t)) && !IsStroke(CodeAt(c, t))) {
                q = t;
                break;
            }
        if (f.kind == 4) {
            f.last = q >= 0 ? q : std::min<int>(f.last + 1, c->pathLength - 1);
            touching();
        } else if (q < 0) {
            touching();
        } else {
            const int d = static_cast<int>(c->readingDirection + 4 * c->orientation);
            const EngineCharCode open = d == 1 ? J(0x81DC) : J(0x81DD),
                                 close = d == 1 ? J(0x81DD) : J(0x81DC);
            if (c->readingDirection == kReadDown && f.last > f.first) {
                const SegmentCell &a = CellAt(c, f.first), &b = CellAt(c, f.first + 1);
                const EngineCharCode ca = CodeAt(c, f.first), cb = CodeAt(c, f.first + 1);
                const bool pair = ca == open && cb == close;
                const bool near =
                    (ca == open || cb == close) && b.box.left <= a.box.right + 1 &&
                    15 * (b.box.right - a.box.left + 1) < 10 * std::max(BoxHeight(a.box), BoxHeight(b.box));
                if ((pair || near) && SegPathMerge(c, f.first, f.first + 1, 0) >= 0) {
                    JaTallCellNumeralCheck(c, &CellAt(c, f.first));
                    --f.last;
                    --*walk;
                }
            }
            for (int t = f.first; t < f.last;) {
                const SegmentCell& s = CellAt(c, t);
                if (BoxWidth(s.box) < 6 && BoxHeight(s.box) < 6 &&
                    CellAt(c, t + 1).box.left <= s.box.right + 3 && SegPathMerge(c, t, t + 1, 0) >= 0) {
                    JaTallCellNumeralCheck(c, &CellAt(c, t));
                    --f.last;
                    --*walk;
                    continue;
                }
                ++t;
            }
        }
    } else if (f.kind != 3) {
        touching();
    }
    // Digit width.
    long mainSum = 0, secondSum = 0;
    int mainCount = 0, secondCount = 0;
    for (int t = f.first; t <= f.last && t < c->pathLength; ++t) {
        const EngineCharCode code = CodeAt(c, t);
        const SegmentCell& s = CellAt(c, t);
        const int w = BoxWidth(s.box), h = BoxHeight(s.box);
        if (!JaIsNumeralLike(code) || !(10 * h > 17 * w) || !(3 * h >= 2 * c->charSize)) continue;
        if (code == J(0x94AA) || code == J(0x8CDC) || code == J(0x836E))
            secondSum += w, ++secondCount;
        else if (code != J(0x88EA) && code != J(0x93F1) && code != J(0x8E4F) && code != J(0x836A))
            mainSum += w, ++mainCount;
    }
    int digitWidth = mainCount > 0 ? static_cast<int>(mainSum / mainCount) : 0;
    if (digitWidth == 0 && secondCount > 0) digitWidth = static_cast<int>(secondSum / secondCount);
    if (digitWidth <= 0) return;
    j->numberDigitWidth = static_cast<std::int16_t>(digitWidth);
    j->numberFirst = static_cast<std::int16_t>(f.first);
    j->numberLast = static_cast<std::int16_t>(f.last);
    for (int q = f.first + 1; q <= f.last && q < c->pathLength; ++q) {
        const SegmentCell& s = CellAt(c, q);
        const EngineCharCode code = CodeAt(c, q);
        const int w = BoxWidth(s.box);
        if (IsStroke(code) || !(2 * BoxHeight(s.box) > c->charSize) || std::abs(w - digitWidth) <= 3)
            continue;
        const SegmentCell& prev = CellAt(c, q - 1);
        if (w < digitWidth) {
            if (std::abs(s.box.right - prev.box.left + 1 - digitWidth) < 4 &&
                SegPathMerge(c, q - 1, q, 0) >= 0) {
                JaTallCellNumeralCheck(c, &CellAt(c, q - 1));
                --f.last;
                --*walk;
                --q;
            }
        } else if (SpanAt(c, q) >= 2) {
            const int fp = CellFirst(c, c->path[q]);
            const int pf = CellFirst(c, c->path[q - 1]);
            const int pSpan = SpanAt(c, q - 1), qSpan = SpanAt(c, q);
            if (std::abs(c->cells[fp].box.right - prev.box.left + 1 - digitWidth) < 4 &&
                pSpan + 1 <= kSegMaxSpan) {
                const std::int16_t moved[] = {static_cast<std::int16_t>(CellIndex(c, pf, pSpan + 1)),
                                              static_cast<std::int16_t>(CellIndex(c, fp + 1, qSpan - 1))};
                for (std::int16_t x : moved)
                    SegCellEnsureClassified(c, x, static_cast<int>(c->charSize), SEG_MARK_ON_PATH);
                SegPathReplace(c, q - 1, 2, moved, 2);
                JaTallCellNumeralCheck(c, &CellAt(c, q - 1));
                JaTallCellNumeralCheck(c, &CellAt(c, q));
            }
        }
    }
}

// Repairs one cell of a horizontal postal field: a character read as no digit is read again as one.
void RepairPostalCell(CocrLineContext* c, int* q, int* fieldEnd, int kwH) {
    const EngineCharCode code = CodeAt(c, *q);
    if (JaNumberIsDigit(code) || DigitLike(code)) return;
    const auto asDigit = [&](SegmentCell* s) {
        const EngineCharCode sc = s->cand.count > 0 ? s->cand.codes[0] : 0;
        const int w = BoxWidth(s->box), h = BoxHeight(s->box);
        if (sc == '(' || sc == ')' || JaNumberIsDigit(sc) || DigitLike(sc) || !(13 * w < 10 * h)) return;
        if (h >= 4 * w) {
            JaCandListInsert(&s->cand, '1', 0);
            return;
        }
        SegmentCell copy = *s;
        JocrRecogCellInSet(c, &copy, kJaDigitList);
        if (copy.cand.count > 0) JaCandListInsert(&s->cand, copy.cand.codes[0], 0);
    };
    SegmentCell& cell = CellAt(c, *q);
    const int span = SpanAt(c, *q);
    if (span == 1) {
        const int h = BoxHeight(cell.box), w = BoxWidth(cell.box);
        if (2 * kwH < 3 * h && code != '(' && code != ')' && 13 * w < 10 * h) asDigit(&cell);
        return;
    }
    // Cut the cell at its tall primitives.
    const int f = CellFirst(c, c->path[*q]), H = BoxHeight(cell.box);
    std::vector<std::int16_t> pieces;
    int pending = -1;
    for (int s = f; s < f + span; ++s) {
        const int hs = c->sizes[s].height, ws = c->sizes[s].width;
        if (hs > (3 * H) / 4 || (3 * hs < H && 15 * hs < 10 * ws)) {
            const int from = pending >= 0 ? pending : s;
            const int x = CellIndex(c, from, s - from + 1);
            SegCellEnsureClassified(c, x, static_cast<int>(c->charSize), SEG_MARK_ON_PATH);
            pieces.push_back(static_cast<std::int16_t>(x));
            pending = -1;
        } else if (pending < 0) {
            pending = s;
        }
    }
    for (std::int16_t x : pieces)
        asDigit(&c->cells[x]);
    if (pieces.size() < 2) return;
    SegPathReplace(c, *q, 1, pieces.data(), static_cast<int>(pieces.size()));
    const int added = static_cast<int>(pieces.size()) - 1;
    *q += added;
    *fieldEnd += added;
}

}  // namespace

void JaRuleNumberField(CocrLineContext* c) {
    if (c->orientation != kOrientPage ||
        (c->readingDirection != kReadDown && c->readingDirection != kReadDownOther) || c->pathLength < 5)
        return;
    const int L = c->line != nullptr ? c->line->box.left : 0, R = c->line != nullptr ? c->line->box.right : 0;
    const int w = R + 1 - L;
    const bool forward = c->readingDirection == kReadDown;
    const int lo = forward ? L : R - (2 * w) / 3, hi = forward ? L + (2 * w) / 3 : R;
    const EngineCharCode open = forward ? J(0x81DC) : J(0x81DD), close = forward ? J(0x81DD) : J(0x81DC);
    int kw = -1, kwHalf = -1, tel = -1, openPos = -1;
    for (int i = 0; i < c->pathLength; ++i) {
        const SegmentCell& cell = CellAt(c, i);
        if (cell.box.left < lo || cell.box.right > hi) continue;
        const EngineCharCode X = CodeAt(c, i), N = CodeAt(c, i + 1);
        const EngineCharCode P = CodeAt(c, i - 1);
        for (unsigned s : {0x938Cu, 0x8B9Eu, 0x92BCu, 0x92CAu, 0x8DE3u, 0x91E3u, 0x91E4u, 0x955Cu})
            if (X == J(s)) openPos = -1;
        if (X == 'T') openPos = -1;
        if (IsKeyword(X)) {
            kw = i, kwHalf = BoxWidth(cell.box) / 2 + 1;
            continue;
        }
        if (X == J(0x9862)) {
            tel = i;
            continue;
        }
        const bool den = X == J(0x9364);
        const int gap = i > 0 ? cell.box.left - CellAt(c, i - 1).box.right : 0;
        if (kw >= 0 && (den || gap >= kwHalf)) {
            if (!den && (i <= kw + 1 || JaIsNumeralLike(X))) continue;
            Field f{kw + 1, i - 1, 3};
            kw = -1;
            if (f.last - f.first + 1 <= 1) continue;
            bool wideDigit = false;
            for (int t = f.first; t <= f.last; ++t) {
                const EngineCharCode tc = CodeAt(c, t);
                const SegmentCell& s = CellAt(c, t);
                if (tc >= '2' && tc <= '9' && tc != '8' && BoxWidth(s.box) > BoxHeight(s.box))
                    wideDigit = true;
            }
            if (!wideDigit) RepairField(c, f, &i);
            continue;
        }
        if (X == open) {
            openPos = i;
            if (tel >= 0) {
                Field f{CodeAt(c, tel + 1) == ':' ? tel + 2 : tel + 1, i - 1, 4};
                tel = -1;
                bool numeral = false;
                for (int t = f.first; t <= f.last; ++t)
                    numeral = numeral || JaIsNumeralLike(CodeAt(c, t));
                if (numeral && f.first <= f.last) RepairField(c, f, &i);
            } else if (kw >= 0) {
                Field f{kw + 1, i - 1, 3};
                kw = -1;
                if (f.last - f.first + 1 >= 2) RepairField(c, f, &i);
            }
        } else if ((X == close || X == 'v' || X == 'V') && openPos >= 0) {
            Field f{openPos + 1, i - 1, 1};
            openPos = -1;
            if (f.last - f.first + 1 <= 6 && f.first <= f.last) RepairField(c, f, &i);
        } else if (SpanAt(c, i) >= 2) {
            if (JaIsNumeralLike(X) || X == J(0x94D4) || X == J(0x8DC0) || X == J(0x8BC7) || X == J(0x8BCA))
                continue;
            if (BoxWidth(cell.box) > 2 * BoxHeight(cell.box)) continue;
            const bool pOK = JaIsNumeralLike(P) || (forward && IsKeyword(P));
            const bool nOK = JaIsNumeralLike(N) || (!forward && IsKeyword(N));
            if ((pOK || P == '1' || P == 'l') && (pOK || nOK) && (nOK || N == '1' || N == 'l'))
                RepairField(c, Field{i, i, 2}, &i);
        }
    }
}

void JaRulePostalCode(CocrLineContext* c) {
    if (c->readingDirection != kReadAcross || c->orientation != kOrientPage) return;
    int kw = -1, kwHalf = 0, kwH = 0;
    for (int i = 0; i <= c->pathLength; ++i) {
        const int length = c->pathLength;
        const EngineCharCode X = i < length ? CodeAt(c, i) : 0;
        if (i < length && IsKeyword(X)) {
            kw = i, kwHalf = BoxWidth(CellAt(c, i).box) / 2 + 1, kwH = BoxHeight(CellAt(c, i).box);
            continue;
        }
        if (kw < 0) continue;
        if (i <= kw + 3 && i < length && !JaNumberIsDigit(X) && !DigitLike(X)) {
            int end = i;
            RepairPostalCell(c, &i, &end, kwH);
            continue;
        }
        if (i == kw + 4 && i < length - 1 && IsStroke(X)) {
            const SegmentCell& s = CellAt(c, i);
            if (15 * BoxHeight(s.box) < 10 * BoxWidth(s.box) && 3 * BoxHeight(s.box) < kwH) {
                int q = i + 1, end = i + 1;
                RepairPostalCell(c, &q, &end, kwH);
                continue;
            }
        }
        bool ends = i == length;
        if (!ends) {
            const EngineCharCode N = CodeAt(c, i + 1);
            const int gap = i > 0 ? CellAt(c, i).box.left - CellAt(c, i - 1).box.right : 0;
            ends = gap >= kwHalf || X == '/' || X == J(0x8D82) || X == J(0x938C) || X == J(0x81DE) ||
                   X == J(0x91E5) || X == J(0x9364) || (X == 'T' && (N == 'E' || N == 'H'));
        }
        if (!ends) continue;
        if (kw + 1 < i && !JaNumberIsDigit(X) && !DigitLike(X)) {
            int end = i - 1;
            if (end - (kw + 1) + 1 <= 8)
                for (int q = kw + 1; q <= end && q < c->pathLength; ++q)
                    RepairPostalCell(c, &q, &end, kwH);
            kw = -1;
        }
    }
}

}  // namespace ocr
