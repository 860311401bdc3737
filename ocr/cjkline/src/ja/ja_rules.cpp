// The first Japanese rule passes over the cell list: digits of addresses, brackets, the line's typical
// sizes, wide and double-width cells, characters broken into three strokes, small fragments and tall
// halves.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

using jocr::CellAt;
using jocr::CodeAt;
using jocr::SpanAt;

bool ZeroLike(EngineCharCode code) {
    return code == '0' || code == 'O' || code == 'o';
}

constexpr std::uint16_t kAddressChars[] = {0x8D86, 0x957B, 0x8CA7, 0x92AC, 0x93B9, 0x91BA,
                                           0x94D4, 0x8C53, 0x8E73, 0x9373, 0x8BE6};

bool IsAddressChar(EngineCharCode code) {
    for (std::uint16_t s : kAddressChars)
        if (Dbcs(s) == code) return true;
    return false;
}

bool IsBracket(EngineCharCode code, const CocrLineContext* c) {
    if (AsJocr(c)->verticalReading != 0) return code == Dbcs(0x81DC) || code == Dbcs(0x81DD);
    return code == '(' || code == ')';
}

bool IsDigitNotOne(EngineCharCode code) {
    return code == '0' || (code >= '2' && code <= '9');
}

// Re-reads entries start..end; the new cells replace them when `accept` takes them.
template <typename Accept>
bool RereadStretch(CocrLineContext* c, int start, int end, std::uint16_t mask, Accept accept) {
    std::vector<std::int16_t> cells;
    if (!JaReadStretch(c, start, end, mask, &cells) || !accept(cells)) return false;
    JaReplaceStretch(c, start, end, cells);
    return true;
}

}  // namespace

void JaRuleAddressDigits(CocrLineContext* c) {
    const int L = c->pathLength;
    if (L < 8) return;
    int f = -1, address = 0;
    for (int k = 0; k < L; ++k) {
        const EngineCharCode code = CodeAt(c, k);
        if (IsAddressChar(code)) ++address;
        if (k < L / 2) {
            if (code == 0) continue;
            const bool other = !IsDoubleByte(code) && !(code >= '0' && code <= '9') &&
                               std::strchr("OQilo()", static_cast<int>(code)) == nullptr;
            if (other && f < 0) f = k;
        } else if (f < 0) {
            return;
        }
    }
    if (address < 2 || f < 0) return;
    const auto narrow = [&](int k) {
        return 4 * BoxWidth(CellAt(c, k).box) <= 3 * BoxHeight(CellAt(c, k).box);
    };
    int start = f, end = f;
    while (end + 1 < L && narrow(end + 1))
        ++end;
    while (start > 0 && narrow(start - 1))
        --start;
    if (end - start + 1 < 2) return;
    c->charSize = std::max(c->charSize, c->widthStat.second);
    const int old = end - start + 1;
    RereadStretch(c, start, end, 0x200, [&](const std::vector<std::int16_t>& cells) {
        return static_cast<int>(cells.size()) != old;
    });
}

void JaRuleWideMergedCells(CocrLineContext* c) {
    const JocrLineContext* j = AsJocr(c);
    if (j->verticalReading == 0 || c->hanziWidth == 0 || c->pathLength < 5) return;
    const int lineH = c->line != nullptr ? BoxHeight(c->line->box) : 0;
    const int m = std::max(c->letterHeight, c->digitHeight);
    const int hLimit = m != 0 ? (m + c->hanziHeight) / 2 : c->hanziHeight - 5;
    const int wLimit = c->hanziWidth + 5;
    for (int k = 0; k < c->pathLength; ++k) {
        if (SpanAt(c, k) < 2) continue;
        const SegmentCell& cell = CellAt(c, k);
        const EngineCharCode code = CodeAt(c, k);
        const int w = BoxWidth(cell.box), h = BoxHeight(cell.box);
        if (code == 'm' || code == 'n' || 2 * h < lineH || 10 * h > 15 * w) continue;
        if ((code == Dbcs(0x9053) && w < 2 * h) || (!IsDoubleByte(code) && code != 0 && w < 2 * h) ||
            (h > hLimit && w < wLimit))
            continue;
        RereadStretch(c, k, k, 0, [](const std::vector<std::int16_t>& cells) { return cells.size() >= 2; });
    }
}

void JaRuleSplitDoubleWidth(CocrLineContext* c) {
    if (c->hanziWidth == 0 || c->pathLength < 5) return;
    const int lineH = c->line != nullptr ? BoxHeight(c->line->box) : 0;
    for (int k = 0; k < c->pathLength; ++k) {
        if (SpanAt(c, k) != 2) continue;
        const SegmentCell& cell = CellAt(c, k);
        const EngineCharCode code = CodeAt(c, k);
        const int w = BoxWidth(cell.box), h = BoxHeight(cell.box);
        const int f = CellFirst(c, c->path[k]);
        if (!IsDoubleByte(code) || code == Dbcs(0x966B) || 2 * h < lineH || 10 * h > 15 * w ||
            std::abs(c->sizes[f].height - c->sizes[f + 1].height) >= 5)
            continue;
        RereadStretch(c, k, k, 0, [&](const std::vector<std::int16_t>& cells) {
            if (cells.size() < 2) return false;
            for (std::int16_t x : cells) {
                const SegmentCell& piece = c->cells[x];
                if (piece.cand.count == 0) return false;
                const EngineCharCode pc = piece.cand.codes[0];
                if (IsDoubleByte(pc) || pc == '1' || pc == 'I' || pc == 'l' ||
                    piece.cand.distances[0] > kAcceptedDistance)
                    return false;
                if (pc == ',' && 2 * BoxHeight(piece.box) > c->charSize) return false;
            }
            return true;
        });
    }
}

void JaRuleMergeTallCells(CocrLineContext* c) {
    if (c->hanziWidth == 0) return;
    const bool vertical = AsJocr(c)->verticalReading != 0;
    const int kw = c->hanziWidth, kh = c->hanziHeight;
    const auto boxAt = [&](int k) { return CellAt(c, k).box; };
    const auto tallNarrow = [&](int k) { return BoxHeight(boxAt(k)) > 2 * BoxWidth(boxAt(k)); };
    const auto bracketOrDigit = [&](int k) {
        const EngineCharCode code = CodeAt(c, k);
        return IsBracket(code, c) || IsDigitNotOne(code);
    };
    // The best widening of cell k to one side: its score and far end (score 1000, end k: none).
    const auto widen = [&](int k, int step, int* farEnd) {
        int best = 1000;
        *farEnd = k;
        PackedRect box = boxAt(k);
        for (int t = k + step; t >= 0 && t < c->pathLength && std::abs(t - k) < kSegMaxSpan; t += step) {
            const PackedRect b = boxAt(t);
            box = {std::min(box.left, b.left), std::max(box.top, b.top), std::max(box.right, b.right),
                   std::min(box.bottom, b.bottom)};
            const int W = BoxWidth(box), H = BoxHeight(box);
            if (!(10 * W < 12 * H)) break;
            best = std::abs(100 - 100 * W / H);
            *farEnd = t;
        }
        return best;
    };
    for (int k = 0; k < c->pathLength; ++k) {
        const SegmentCell& cell = CellAt(c, k);
        const EngineCharCode code = CodeAt(c, k);
        if (cell.cand.count == 0) continue;
        if (vertical && (code == '-' || JaIsNumeralLike(code) || IsBracket(code, c))) continue;
        if (code == Dbcs(0x8175) || code == Dbcs(0x8176)) continue;
        const int w = BoxWidth(cell.box), h = BoxHeight(cell.box);
        const std::uint16_t sjis = static_cast<std::uint16_t>(((code & 0xFF) << 8) | (code >> 8));
        int first = -1, last = -1;
        bool checked = true;
        if (IsDoubleByte(code) && sjis >= 0x8395 && w < kw && 2 * h > kh) {
            if (k > 0 && cell.box.left - boxAt(k - 1).right <= 2 && tallNarrow(k - 1) &&
                !bracketOrDigit(k - 1)) {
                int leftEnd = k, rightEnd = k;
                const int ls = widen(k, -1, &leftEnd), rs = widen(k, 1, &rightEnd);
                if (ls == rs) continue;
                first = ls < rs ? leftEnd : k, last = ls < rs ? k : rightEnd, checked = false;
            } else if (!(k > 0 && cell.box.left - boxAt(k - 1).right <= 2 && tallNarrow(k - 1)) &&
                       k + 1 < c->pathLength && boxAt(k + 1).left - cell.box.right <= 2 &&
                       tallNarrow(k + 1) && !bracketOrDigit(k + 1)) {
                int farEnd = k;
                widen(k, 1, &farEnd);
                first = k, last = farEnd, checked = false;
            }
        }
        if (first < 0) {
            if (!(10 * h > 12 * w)) continue;
            if (!IsDoubleByte(code) && cell.score < 2000) continue;
            if (IsDoubleByte(code)) {
                const bool exempt = code == Dbcs(0x82E8) || code == Dbcs(0x8343) || code == Dbcs(0x835E) ||
                                    code == Dbcs(0x8367) || code == Dbcs(0x8368) || code == Dbcs(0x8371) ||
                                    code == Dbcs(0x837E) || code == Dbcs(0x8381) || code == Dbcs(0x838A) ||
                                    code == Dbcs(0x8D86) || code == Dbcs(0x966D);
                if (exempt && cell.score < 1700) continue;
            }
            int leftEnd = k, rightEnd = k;
            const int ls = widen(k, -1, &leftEnd), rs = widen(k, 1, &rightEnd);
            if (ls == rs) continue;
            if (ls < rs)
                first = leftEnd, last = k;
            else
                first = k, last = rightEnd;
        }
        if (first == last) continue;
        if (checked) {
            long sum = 0;
            int count = 0;
            for (int t = first; t <= last; ++t) {
                const SegmentCell& p = CellAt(c, t);
                const EngineCharCode pc = CodeAt(c, t);
                if (pc == '1' || pc == 'I' || pc == 'l') continue;
                const int pw = BoxWidth(p.box), ph = BoxHeight(p.box);
                sum += p.score;
                if ((pc == 0 || IsDoubleByte(pc)) && 10 * ph > 13 * pw) sum += 300 * ph / pw;
                ++count;
            }
            const int f = CellFirst(c, c->path[first]), l = CellLast(c, c->path[last]);
            if (l - f + 1 > kSegMaxSpan) continue;
            const int x = CellIndex(c, f, l - f + 1);
            SegCellEnsureClassified(c, x, static_cast<int>(c->charSize), SEG_MARK_CLASSIFIED);
            const SegmentCell& merged = c->cells[x];
            const EngineCharCode mc = merged.cand.count > 0 ? merged.cand.codes[0] : 0;
            const int mw = BoxWidth(merged.box), mh = BoxHeight(merged.box);
            long value = merged.score;
            if ((mc == 0 || IsDoubleByte(mc)) && 10 * mh > 15 * mw) value += 300 * mh / mw;
            if (!(count * value < sum)) continue;
        }
        SegPathMerge(c, first, last, 0);
    }
}

void JaRuleBrackets(CocrLineContext* c) {
    const int d = static_cast<int>(c->readingDirection + 4 * c->orientation);
    const bool verticalMode = d == 1 || d == 3;
    const EngineCharCode open = d == 1 ? Dbcs(0x81DC) : d == 3 ? Dbcs(0x81DD) : '(';
    const EngineCharCode close = d == 1 ? Dbcs(0x81DD) : d == 3 ? Dbcs(0x81DC) : ')';
    const EngineCharCode six = Dbcs(0x985A), no = Dbcs(0x82CC);
    int pending = -1, lastClose = -1;
    for (int k = 0; k < c->pathLength; ++k) {
        const EngineCharCode code = CodeAt(c, k);
        if (code == open) {
            const EngineCharCode next = CodeAt(c, k + 1);
            if (d == 0 && (next == close || next == ']')) {
                const PackedRect a = CellAt(c, k).box, b = CellAt(c, k + 1).box;
                const int W = b.right - a.left + 1;
                const int H = std::max(a.top, b.top) - std::min(a.bottom, b.bottom) + 1;
                bool merge = 10 * W <= 12 * H;
                if (next == ']') merge = merge && std::abs(BoxHeight(b) - BoxHeight(a)) <= 3 && W < H;
                // A round pair around nothing is the digit zero.
                if (merge) SegPathMerge(c, k, k + 1, '0');
                continue;
            }
            if (pending >= 0) {
                for (int t = k - 1; t > pending; --t) {
                    const EngineCharCode tc = CodeAt(c, t);
                    if ((d == 3 && tc == six) || ZeroLike(tc) || tc == no) continue;
                    const int span = SpanAt(c, t);
                    if (span >= 2 && (verticalMode || span <= 3) && SegPathSplit(c, t, close, 15) != 0) break;
                }
            }
            pending = k;
        } else if (code == close) {
            if (pending >= 0) {
                lastClose = k;
                pending = -1;
                continue;
            }
            bool split = false;
            for (int t = k - 1; t > lastClose && !split; --t) {
                const EngineCharCode tc = CodeAt(c, t);
                if ((d == 1 && tc == six) || ZeroLike(tc)) continue;
                const int span = SpanAt(c, t);
                if ((verticalMode ? span >= 2 : span == 2) && SegPathSplit(c, t, open, 15) != 0) split = true;
            }
            lastClose = split ? k - 1 : k;
        } else if (verticalMode && (code == Dbcs(0x98A7) || code == 'X' || code == 'x') &&
                   SpanAt(c, k) == 2 && k > 0 && CodeAt(c, k - 1) != 'A' && CodeAt(c, k - 1) != 'E') {
            SegPathSplit(c, k, close, 0);
        }
    }
    if (pending >= 0 && pending + 1 < c->pathLength) {
        for (int t = c->pathLength - 1; t > pending; --t) {
            const EngineCharCode tc = CodeAt(c, t);
            const int span = SpanAt(c, t);
            if (span < 2) continue;
            if (!verticalMode && (span > 3 || ZeroLike(tc) || tc == no)) continue;
            if (SegPathSplit(c, t, close, 0) != 0) break;
        }
    }
}

void JaLineStatsPass(CocrLineContext* c) {
    JocrLineContext* j = AsJocr(c);
    const int L = c->pathLength;
    if (L <= 0) return;
    enum { DIGITS, KANA, SINGLE_KANJI, MERGED_KANJI, LETTERS, XLETTERS, GROUPS };
    std::vector<std::int16_t> widths[GROUPS], heights[GROUPS];
    const bool vertical = j->verticalReading != 0;
    const int least = static_cast<int>((c->charSize + 1) / 2);
    static const char kTall[] = "ABDEFGHJKMNPRTYbdfhkpqy";
    static const char kShort[] = "aemnr";
    for (int e = 0; e < L; ++e) {
        const SegmentCell& cell = CellAt(c, e);
        if (cell.cand.count == 0 || cell.cand.distances[0] >= kAcceptedDistance) continue;
        const EngineCharCode code = cell.cand.codes[0];
        const int w = BoxWidth(cell.box), h = BoxHeight(cell.box);
        if (code == '1' || code == 'I' || code == 'l' || h < least) continue;
        if (vertical ? (w >= 3 * h || h >= 2 * w) : (h >= 3 * w || w >= 2 * h)) continue;
        int g = -1;
        const std::uint16_t sjis = static_cast<std::uint16_t>(((code & 0xFF) << 8) | (code >> 8));
        if (IsDoubleByte(code)) {
            if (sjis < 0x889F)
                g = sjis == 0x838D ? -1 : KANA;
            else
                g = SpanAt(c, e) >= 2 ? MERGED_KANJI : SINGLE_KANJI;
        } else if ((code >= '2' && code <= '9') || (code == '0' && 10 * h >= 15 * w)) {
            g = DIGITS;
        } else if (code < kJaAsciiEnd && code != 0 && std::strchr(kTall, static_cast<int>(code)) != nullptr) {
            g = LETTERS;
        } else if (code < kJaAsciiEnd && code != 0 &&
                   std::strchr(kShort, static_cast<int>(code)) != nullptr) {
            g = XLETTERS;
        }
        if (g < 0) continue;
        widths[g].push_back(static_cast<std::int16_t>(w));
        heights[g].push_back(static_cast<std::int16_t>(h));
    }
    struct Stat {
        float first = 0, second = 0;
    };
    const auto stat = [&](const std::vector<std::int16_t>& v, int mode) {
        Stat s;
        JaSegSizeStats(v.data(), static_cast<int>(v.size()), &s.first, &s.second, mode);
        return s;
    };
    if (!heights[DIGITS].empty()) {
        c->digitHeight = static_cast<std::int16_t>(stat(heights[DIGITS], 0).first);
        c->digitWidth = static_cast<std::int16_t>(stat(widths[DIGITS], 0).first);
    }
    if (!heights[KANA].empty()) {
        j->kanaHeight = static_cast<std::int16_t>(stat(heights[KANA], 0).first);
        j->kanaWidth = static_cast<std::int16_t>(stat(widths[KANA], 0).first);
    }
    int kh = c->hanziHeight, kw = c->hanziWidth;
    if (!heights[SINGLE_KANJI].empty()) {
        const Stat hs = stat(heights[SINGLE_KANJI], 1), ws = stat(widths[SINGLE_KANJI], 0);
        kh = static_cast<int>(hs.first);
        kw = static_cast<int>(ws.first);
        if (ws.second > 0 && hs.second > 0 &&
            12 * std::min(hs.second, ws.second) > 10 * std::max(hs.second, ws.second)) {
            kh = static_cast<int>(hs.second);
            kw = static_cast<int>(ws.second);
        } else if (ws.second > 0 && hs.second <= 0 &&
                   std::abs(static_cast<int>(ws.second - hs.first)) <
                       std::abs(static_cast<int>(ws.first - hs.first))) {
            kw = static_cast<int>(ws.second);
        }
    }
    if (!heights[MERGED_KANJI].empty()) {
        const int mh = static_cast<int>(stat(heights[MERGED_KANJI], 1).first);
        const int mw = static_cast<int>(stat(widths[MERGED_KANJI], 0).first);
        const int m = 15 * kw < 500 ? 5 : 15 * kw / 100;
        if (heights[SINGLE_KANJI].empty() || (10 * kh > 12 * kw && mh * kw < kh * mw) ||
            (mw > kw && mw < kw + m)) {
            kh = std::max(kh, mh);
            kw = std::max(kw, mw);
        }
    }
    kw = std::max<int>(kw, j->kanaWidth);
    kh = std::max<int>(kh, j->kanaHeight);
    c->hanziHeight = static_cast<std::int16_t>(kh);
    c->hanziWidth = static_cast<std::int16_t>(kw);
    if (!heights[LETTERS].empty()) {
        c->letterHeight = static_cast<std::int16_t>(stat(heights[LETTERS], 0).first);
        c->letterWidth = static_cast<std::int16_t>(stat(widths[LETTERS], 0).first);
    } else if (!heights[XLETTERS].empty()) {
        const Stat hs = stat(heights[XLETTERS], 0), ws = stat(widths[XLETTERS], 0);
        if (vertical) {
            c->letterHeight = static_cast<std::int16_t>(hs.first);
            c->letterWidth = static_cast<std::int16_t>(ws.first * 133 / 100);
        } else {
            c->letterHeight = static_cast<std::int16_t>(hs.first * 133 / 100);
            c->letterWidth = static_cast<std::int16_t>(ws.first);
        }
    }
    if (c->letterHeight < c->digitHeight) c->letterHeight = c->letterWidth = 0;
}

void JaRuleMergeStrokes(CocrLineContext* c) {
    const int d = static_cast<int>(c->readingDirection + 4 * c->orientation);
    const int n = c->segCount;
    const auto sizeClass = [&](int entry) { return c->shapes[CellFirst(c, c->path[entry])] & 0xFF; };
    for (int k = 0; k + 2 < c->pathLength; ++k) {
        const SegmentCell &a = CellAt(c, k), &b = CellAt(c, k + 1), &cc = CellAt(c, k + 2);
        if (SpanAt(c, k) != 1) continue;
        int entries = 3;
        PackedRect third = cc.box;
        bool middle = false;
        const bool strokes = SpanAt(c, k + 1) == 1 && SpanAt(c, k + 2) == 1 &&
                             (sizeClass(k) == 1 || sizeClass(k) == 2) && sizeClass(k + 1) == 1 &&
                             sizeClass(k + 2) == 1;
        if (strokes)
            middle = (d == 3 && BoxHeight(a.box) + 4 < BoxHeight(b.box)) ||
                     (d == 1 && BoxHeight(cc.box) + 4 < BoxHeight(b.box));
        else
            middle = true;
        if (middle) {
            PackedRect mid;
            if (SpanAt(c, k + 1) == 1 && (sizeClass(k + 1) == 1 || sizeClass(k + 1) == 2)) {
                if (SpanAt(c, k + 2) != 1) continue;
                mid = b.box;
            } else if (SpanAt(c, k + 1) == 2) {
                // a and the two segments of b.
                const int f = CellFirst(c, c->path[k + 1]);
                mid = c->cells[f].box;
                third = c->cells[f + 1].box;
                entries = 2;
            } else {
                continue;
            }
            const int e = (mid.top - mid.bottom + 1) / 8;
            const auto inside = [&](PackedRect p) {
                return p.top < mid.top - e && p.bottom > mid.bottom + e;
            };
            if (!inside(a.box) || !inside(third)) continue;
        }
        const int first = CellFirst(c, c->path[k]);
        const PackedRect common{a.box.left, std::max({a.box.top, b.box.top, third.top}), third.right,
                                std::min({a.box.bottom, b.box.bottom, third.bottom})};
        const int H = BoxHeight(common), W = BoxWidth(common);
        if (H <= W && 10 * W >= 12 * H) continue;
        if (3 > kSegMaxSpan || first + 2 >= n) continue;
        const int x = CellIndex(c, first, 3);
        if (c->marks[x] < SEG_MARK_CLASSIFIED) {
            c->cells[x].box = common;
            c->cells[x].boxExtra = c->cells[first].boxExtra;
            c->build->classifyCell(c, x, static_cast<int>(c->charSize), 0, 1);
            c->marks[x] = SEG_MARK_CLASSIFIED;
        }
        const SegmentCell& merged = c->cells[x];
        if (merged.cand.count == 0 || merged.cand.distances[0] >= kAcceptedDistance) continue;
        const std::int16_t cell = static_cast<std::int16_t>(x);
        SegPathReplace(c, k, entries, &cell, 1);
    }
}

void JaRuleMergeSmallCells(CocrLineContext* c) {
    if (c->hanziWidth == 0) return;
    for (int k = 0; k < c->pathLength; ++k) {
        const SegmentCell& cell = CellAt(c, k);
        const int w = BoxWidth(cell.box), h = BoxHeight(cell.box);
        const EngineCharCode code = CodeAt(c, k);
        const bool fragment =
            (w <= 4 && h < 5) || (10 * w < 3 * c->hanziWidth && 10 * h < 3 * c->hanziHeight && code != '`' &&
                                  code != Dbcs(0x8142));
        if (!fragment) continue;
        const int dp =
            k > 0 && IsDoubleByte(CodeAt(c, k - 1)) ? cell.box.left - CellAt(c, k - 1).box.right : 9999;
        const int dn = k + 1 < c->pathLength && IsDoubleByte(CodeAt(c, k + 1))
                           ? CellAt(c, k + 1).box.left - cell.box.right
                           : 9999;
        if (dp <= 3 && dp < dn)
            SegPathMerge(c, k - 1, k, 0);
        else if (dn <= 3 && dn < dp)
            SegPathMerge(c, k, k + 1, 0);
    }
}

bool JaIsNarrowExemptCode(EngineCharCode code) {
    for (unsigned s : {0x82E8u, 0x8343u, 0x835Eu, 0x8367u, 0x8368u, 0x8371u, 0x837Eu, 0x8381u, 0x838Au,
                       0x8D86u, 0x966Du, 0x8175u, 0x8176u})
        if (code == Dbcs(s)) return true;
    return false;
}

int JaRuleVerticalBracketRepair(CocrLineContext* c) {
    int lastClose = -1;
    if (c->orientation != kOrientPage ||
        (c->readingDirection != kReadDown && c->readingDirection != kReadDownOther))
        return lastClose;
    const bool forward = c->readingDirection == kReadDown;
    const EngineCharCode open = forward ? Dbcs(0x81DC) : Dbcs(0x81DD),
                         close = forward ? Dbcs(0x81DD) : Dbcs(0x81DC);
    int pending = -1;
    for (int k = 0; k < c->pathLength; ++k) {
        const EngineCharCode code = CodeAt(c, k);
        if (code == open) {
            pending = k;
        } else if (code == close) {
            if (pending < 0) {
                for (int t = lastClose + 1; t < k; ++t) {
                    const PackedRect b = CellAt(c, t).box;
                    const EngineCharCode tc = CodeAt(c, t);
                    if (BoxHeight(b) >= 2 * BoxWidth(b) &&
                        (tc == Dbcs(0x94AA) || tc == Dbcs(0x82D6) || tc == Dbcs(0x836E))) {
                        JaCandListInsert(&c->cells[c->path[t]].cand, open, 0);
                        break;
                    }
                }
            }
            pending = -1;
            lastClose = k;
        }
    }
    return lastClose;
}

void JaRuleMergeHalves(CocrLineContext* c) {
    if (c->hanziWidth == 0) return;
    const bool turned = c->orientation == kOrientPage && c->readingDirection == kReadDown;
    const EngineCharCode open = turned ? Dbcs(0x81DC) : '(', close = turned ? Dbcs(0x81DD) : ')';
    const auto kanaSide = [](EngineCharCode code) {
        return IsDoubleByte(code) && (((code & 0xFF) << 8) | (code >> 8)) >= 0x8395;
    };
    for (int k = 0; k < c->pathLength; ++k) {
        const PackedRect b = CellAt(c, k).box;
        const EngineCharCode code = CodeAt(c, k), P = CodeAt(c, k - 1), N = CodeAt(c, k + 1);
        const int h = BoxHeight(b), w = BoxWidth(b);
        if (!(3 * h >= 2 * c->charSize && h > 2 * w) || code == open || code == close) continue;
        if (P != 0 && P < kJaSingleByteEnd && N != 0 && N < kJaSingleByteEnd) continue;
        const bool prevFits = k > 0 && kanaSide(P) && std::abs(BoxHeight(CellAt(c, k - 1).box) - h) < 5;
        const int dp = prevFits ? b.left - CellAt(c, k - 1).box.right : 1000;
        const int dn = k + 1 < c->pathLength && IsDoubleByte(N) && prevFits &&
                               std::abs(BoxHeight(CellAt(c, k + 1).box) - h) < 5
                           ? CellAt(c, k + 1).box.left - b.right
                           : 1000;
        const int first = dp <= dn ? k - 1 : k;
        if (std::min(dp, dn) > 4 || first < 0 || first + 1 >= c->pathLength) continue;
        const PackedRect a = CellAt(c, first).box, z = CellAt(c, first + 1).box;
        const int W = z.right - a.left + 1;
        const int H = std::max(a.top, z.top) - std::min(a.bottom, z.bottom) + 1;
        if (std::abs(100 - 100 * W / H) < 20 && SegPathMerge(c, first, first + 1, 0) >= 0) k = first;
    }
}

}  // namespace ocr
