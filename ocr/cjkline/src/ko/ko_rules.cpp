// The Korean rule passes over the working path: parentheses, class sizes, square joins, wide re-splits,
// merges towards a square character, Hangul vowel bars read apart, mark pairs and dash runs. The narrow
// pair merge is the framework's.
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ko_line.h"

namespace ocr::kocr {

namespace {

// Throughout these rules a code below 256 is a plain one-byte character, a code of 256 or more
// counts as a wide character, and 0 means no reading. The quote codes lie above 255, so rules that
// want them treated like narrow characters must ask IsQuote as well.
constexpr EngineCharCode kVerticalOpen = 0xD2A1;
constexpr EngineCharCode kVerticalClose = 0xD3A1;
constexpr EngineCharCode kQuotes[] = {0xAEA1, 0xAFA1, 0xB0A1, 0xB1A1};
constexpr EngineCharCode kHanjaNumerals[] = {0xE9EC, 0xA3EC, 0xB2DF, 0xCCDE, 0xE9E7,
                                             0xBFD7, 0xD2F6, 0xA2F8, 0xFACE};
constexpr EngineCharCode kHanjaHeart = 0xFDE3;
constexpr EngineCharCode kPyo = 0xA5C7;
constexpr EngineCharCode kChu = 0xDFC3;
constexpr EngineCharCode kHanjaOne = 0xE9EC;

template <std::size_t N>
bool In(EngineCharCode code, const EngineCharCode (&set)[N]) {
    return std::find(std::begin(set), std::end(set), code) != std::end(set);
}
bool IsQuote(EngineCharCode code) {
    return In(code, kQuotes);
}
bool IsStroke(EngineCharCode code) {
    return code == '1' || code == 'I' || code == 'l' || code == '|';
}

// Yields 0 both for an index outside the path and for a cell without candidates, so callers may
// ask for i - 1 or i + 1 freely. Box, Dist and Span have no such check and need a valid index.
EngineCharCode Code(const KocrLineState* c, int i) {
    if (i < 0 || i >= c->pathLength) return 0;
    const SegmentCell& cell = c->cells[c->path[i]];
    return cell.cand.count > 0 ? cell.cand.codes[0] : 0;
}
// A cell without candidates gets 0xFFFF, so it fails every "distance below" test and passes the
// "badly read" test in RulePairFixes.
int Dist(const KocrLineState* c, int i) {
    const SegmentCell& cell = c->cells[c->path[i]];
    return cell.cand.count > 0 ? cell.cand.distances[0] : 0xFFFF;
}
int CellDist(const SegmentCell& cell) {
    return cell.cand.count > 0 ? cell.cand.distances[0] : 0xFFFF;
}
PackedRect Box(const KocrLineState* c, int i) {
    return c->cells[c->path[i]].box;
}
int Span(const KocrLineState* c, int i) {
    return CellSpan(c, c->path[i]);
}
int Size(const KocrLineState* c) {
    return static_cast<int>(c->charSize);
}
bool ParenMode(const KocrLineState* c) {
    return c->readingDirection == 1 && c->orientation == 0;
}
// The mask clears bit 1, so directions 1 and 3 both pass; ParenMode accepts 1 alone.
bool UprightMode(const KocrLineState* c) {
    return c->orientation == 0 && (c->readingDirection & 0xFD) == 1;
}
EngineCharCode OpenParen(const KocrLineState* c) {
    return ParenMode(c) ? kVerticalOpen : static_cast<EngineCharCode>('(');
}
EngineCharCode CloseParen(const KocrLineState* c) {
    return ParenMode(c) ? kVerticalClose : static_cast<EngineCharCode>(')');
}
bool ZeroLike(EngineCharCode code) {
    return code == '0' || code == 'O' || code == 'o';
}
// Swaps the two bytes, for example 0xA5C7 to 0xC7A5. The syllable tables are searched with swapped
// codes, and applying the swap twice gives the code back.
std::uint16_t RulesRotate(EngineCharCode code) {
    return static_cast<std::uint16_t>((code << 8) | (code >> 8));
}
// Vertical coordinates grow upwards: the union takes the larger top and the smaller bottom. Every
// height and position test below depends on this.
PackedRect Union(PackedRect a, PackedRect b) {
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Classifies a single-segment cell that has not been read and marks it read.
void EnsureSingle(KocrLineState* c, int s) {
    if (c->marks[s] >= SEG_MARK_CLASSIFIED) return;
    kocr::SegCellClassify(c, s, Size(c), 0, 1);
    c->marks[s] = SEG_MARK_ON_PATH;
}

}  // namespace

// Entry i is cut back into its segments when one of its segments of the masked shapes reads alone as `code`
// at a distance under 1850.
int SegPathSplitIfReads(KocrLineState* c, int i, EngineCharCode code, std::uint16_t classMask) {
    // A single-segment cell has the same index as its segment, which is why s serves both as
    // segment and as cell number here.
    const int first = CellFirst(c, c->path[i]), span = Span(c, i);
    bool found = false;
    for (int s = first; s < first + span && !found; ++s) {
        // The shape test comes before the classifier, so segments that could not match are not
        // read just for the search.
        if ((c->shapes[s] & classMask) == 0) continue;
        EnsureSingle(c, s);
        found =
            c->cells[s].cand.count > 0 && c->cells[s].cand.codes[0] == code && CellDist(c->cells[s]) < 1850;
    }
    if (!found) return 0;
    std::vector<std::int16_t> cells;
    // The search stops at its first hit, so the segments behind it may still be unread. All of
    // them are read here before they go onto the path.
    for (int s = first; s < first + span; ++s) {
        EnsureSingle(c, s);
        cells.push_back(static_cast<std::int16_t>(s));
    }
    SegPathReplace(c, i, 1, cells.data(), span);
    return 1;
}

// An opening parenthesis right before a closing one is one round character split in two (0); one opened while
// another is open, or a closing one without a partner, looks for the missing partner in a two-segment cell
// between them; one left open at the line's end, in a cell of two or three segments.
void RuleParenPairs(KocrLineState* c) {
    const EngineCharCode open = OpenParen(c), close = CloseParen(c);
    // Walks backwards from `from` and stops before downTo, which is itself excluded. Round
    // characters are left whole, and the first cell that yields the wanted parenthesis ends the
    // search.
    auto trySplit = [&](int from, int downTo, EngineCharCode code, int minSpan, int maxSpan) {
        for (int j = from; j > downTo; --j) {
            if (ZeroLike(Code(c, j))) continue;
            const int span = Span(c, j);
            if (span >= minSpan && span <= maxSpan && SegPathSplitIfReads(c, j, code, 0x0F) != 0) return true;
        }
        return false;
    };
    int pendingOpen = -1, lastClose = -1;
    int i = 0;
    int lastWalked = -1;
    while (i < c->pathLength) {
        lastWalked = i;
        const EngineCharCode code = Code(c, i);
        if (code == open) {
            if (i + 1 < c->pathLength && Code(c, i + 1) == close) {
                SegPathMerge(c, i, i + 1, '0');
            } else {
                // When this splits a cell, the path grows by one and the same opener is met again
                // at i + 1. The repeated search then has an empty range, and pendingOpen moves on
                // to the opener's new index.
                if (pendingOpen >= 0) trySplit(i - 1, pendingOpen, close, 2, 2);
                pendingOpen = i;
            }
        } else if (code == close) {
            if (pendingOpen < 0) {
                if (trySplit(i - 1, lastClose, open, 2, 2)) {
                    // The split added one entry, so the closing parenthesis now stands at i + 1.
                    // With lastClose at i - 1, the next search for its partner is confined to
                    // entry i instead of repeating the whole range.
                    lastClose = i - 1;
                    continue;  // the same index once more
                }
                lastClose = i;
            } else {
                lastClose = i;
                pendingOpen = -1;
            }
        }
        ++i;
    }
    // pathLength can change during the walk, so the search starts from the last index really
    // visited. It accepts three segments as well as two, unlike the searches inside the line.
    if (pendingOpen >= 0 && lastWalked > pendingOpen) trySplit(lastWalked, pendingOpen, close, 2, 3);
}

// Collects the sizes of well-read cells by class and derives one typical height and width for
// each. Lists: D digits, U tall letters, L small letters, S wide characters of one segment, M wide
// characters of several. RuleResegmentWide and RuleMergeToSquare use the results, so they depend
// on this having run. A class without samples usually keeps the size it had.
void RuleClassSizes(KocrLineState* c) {
    struct Size2 {
        std::int16_t h, w;
    };
    std::vector<Size2> D, U, L, M, S;
    const int lineH = c->line != nullptr ? BoxHeight(c->line->box) : 0;
    // Without a line box lineH is 0, which makes the minimum 0 and switches the height filter off.
    const int minH = static_cast<int>(std::min(static_cast<double>(lineH / 2), 0.5 * c->charSize));
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode code = Code(c, i);
        // Badly read cells would distort the sizes, and thin strokes say nothing about a typical
        // width.
        if (Dist(c, i) >= 1850 || code == '1' || code == 'I' || code == 'l') continue;
        const PackedRect b = Box(c, i);
        const int w = BoxWidth(b), h = BoxHeight(b);
        if (h < minH) continue;
        // Extreme shapes are left out, with the limits swapped for upright text. A cell 10 wide
        // and 30 high is dropped in the normal case; in upright mode 10 wide and 20 high is
        // already too narrow.
        if (UprightMode(c) ? (w >= 3 * h || h >= 2 * w) : (h >= 3 * w || w >= 2 * h)) continue;
        const Size2 s{static_cast<std::int16_t>(h), static_cast<std::int16_t>(w)};
        // A '0' counts as a digit only when it is at least one and a half times as high as wide,
        // such as 30 by 20. A rounder one could be a letter and goes into no list.
        if (code < 256 || IsQuote(code)) {
            if (code >= '2' && code <= '9')
                D.push_back(s);
            else if (code == '0' && 10 * h >= 15 * w)
                D.push_back(s);
            else if (code < 256 &&
                     std::string_view("ABDEFGHJKMNPRTYbdfhkpqy").find(static_cast<char>(code)) !=
                         std::string_view::npos)
                U.push_back(s);
            else if (code < 256 &&
                     std::string_view("aemnr").find(static_cast<char>(code)) != std::string_view::npos)
                L.push_back(s);
        } else if (Span(c, i) >= 2) {
            M.push_back(s);
        } else {
            S.push_back(s);
        }
    }
    auto typical = [](const std::vector<Size2>& list, std::int16_t* h, std::int16_t* w) {
        std::vector<std::int16_t> hs, ws;
        for (const Size2& s : list)
            hs.push_back(s.h), ws.push_back(s.w);
        float t = 0, second = 0;
        SegSizeStats(hs.data(), static_cast<int>(hs.size()), &t, &second, 1);
        *h = static_cast<std::int16_t>(t);
        SegSizeStats(ws.data(), static_cast<int>(ws.size()), &t, &second, 0);
        *w = static_cast<std::int16_t>(t);
    };
    if (!D.empty()) typical(D, &c->digitHeight, &c->digitWidth);
    if (!S.empty()) typical(S, &c->hanziHeight, &c->hanziWidth);
    if (!M.empty()) {
        std::int16_t hM = 0, wM = 0;
        typical(M, &hM, &wM);
        const int hS = c->hanziHeight, wS = c->hanziWidth;
        // The tolerance is 15 percent of the single-segment width but at least 5: a width of 30
        // gives 5, a width of 40 gives 6.
        const int tol = 15 * wS < 500 ? 5 : 15 * wS / 100;
        // The multi-segment size wins when there is no other, when the single-segment cells are
        // tall and the joined ones relatively wider, or when the joined ones are just a little
        // wider. With wS 40 the last case covers wM from 41 to 45.
        if (S.empty() || (10 * hS > 12 * wS && hM * wS < wM * hS) || (wS < wM && wM < wS + tol))
            c->hanziHeight = hM, c->hanziWidth = wM;
    }
    if (!U.empty()) {
        typical(U, &c->letterHeight, &c->letterWidth);
    } else if (!L.empty()) {
        // With only small letters to go by, the full letter size is estimated as 1.33 times
        // theirs, so a height of 30 becomes 39. In reading direction 1 without rotation the width
        // is scaled instead of the height.
        std::int16_t hL = 0, wL = 0;
        typical(L, &hL, &wL);
        if (c->orientation != 0 || c->readingDirection != 1)
            c->letterHeight = static_cast<std::int16_t>(static_cast<float>(hL) * 133.0f / 100.0f),
            c->letterWidth = wL;
        else
            c->letterHeight = hL,
            c->letterWidth = static_cast<std::int16_t>(static_cast<float>(wL) * 133.0f / 100.0f);
    }
    // Letters shorter than digits are taken as a bad measurement. Zero means no size, and the
    // maximum taken in RuleResegmentWide then falls back to the digits.
    if (c->letterHeight < c->digitHeight) c->letterHeight = 0, c->letterWidth = 0;
}

// A tall narrow piece beside a wide character of its height (within 4 pixels) and at most 4 pixels off is
// half of one square character when the two together are square within a fifth.
void RuleNarrowJoinSquare(KocrLineState* c) {
    const int size = Size(c);
    EngineCharCode pc = 0;
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode code = Code(c, i);
        // Parentheses and unread cells are never the narrow piece themselves, but they are still
        // remembered as the left neighbour.
        if (code == OpenParen(c) || code == CloseParen(c) || code == 0) {
            pc = code;
            continue;
        }
        const PackedRect b = Box(c, i);
        const int h = BoxHeight(b), w = BoxWidth(b);
        const EngineCharCode nc = Code(c, i + 1);
        // The piece must reach two thirds of the character size, be less than half as wide as
        // high, and have a wide character on at least one side.
        if (3 * h >= 2 * size && (nc >= 256 || pc >= 256) && 2 * w < h) {
            // 1000 stands for no usable neighbour on that side. The nearer side is tried, and
            // equal gaps join nothing, because neither side is the better choice.
            int dPrev = 1000, dNext = 1000;
            if (pc >= 256 && i > 0 && std::abs(BoxHeight(Box(c, i - 1)) - h) < 5)
                dPrev = b.left - Box(c, i - 1).right;
            if (nc >= 256 && std::abs(BoxHeight(Box(c, i + 1)) - h) < 5) dNext = Box(c, i + 1).left - b.right;
            if (dPrev < dNext && dPrev < 5) {
                const PackedRect p = Box(c, i - 1);
                const PackedRect u = Union(p, b);
                const int span = u.top - u.bottom;
                // With a union 40 high, a width of 34 gives 85 percent and is accepted; 32 gives
                // 80 percent, a deviation of exactly 20, and is refused. After a successful merge
                // the joined cell sits at i - 1, so i steps back onto it.
                if (span != 0 && std::abs(100 - 100 * (b.right + 1 - p.left) / span) < 20 &&
                    SegPathMerge(c, i - 1, i, 0) >= 0)
                    --i;
            } else if (dNext < dPrev && dNext <= 4) {
                const PackedRect nb = Box(c, i + 1);
                const PackedRect u = Union(b, nb);
                const int span = u.top - u.bottom;
                if (span != 0 && std::abs(100 - 100 * (nb.right + 1 - b.left) / span) < 20)
                    SegPathMerge(c, i, i + 1, 0);
            }
        }
        // Read only after a possible merge, so that the next piece sees the joined character as
        // its left neighbour.
        pc = Code(c, i);
    }
}

// Looks for cells of several segments that are low or overly wide for a wide character and
// probably hold several narrower ones, and lets the best split of their segment range replace
// them. It needs the sizes from RuleClassSizes.
void RuleResegmentWide(KocrLineState* c) {
    if (c->hanziWidth == 0 || c->pathLength <= 4) return;
    const int wideH = c->hanziHeight, wideW = c->hanziWidth;
    int refH = std::max(c->digitHeight, c->letterHeight);
    // The height limit lies halfway between narrow and wide characters: 30 and 40 give 35. Without
    // any narrow size it is 5 below the wide height.
    refH = refH == 0 ? wideH - 5 : (refH + wideH) / 2;
    std::vector<std::int16_t> cells(static_cast<std::size_t>(c->segCount) + 1);
    for (int i = 0; i < c->pathLength; ++i) {
        const int span = Span(c, i);
        const EngineCharCode code = Code(c, i);
        if (span < 2 || code == 'm' || code == 'n') continue;
        const PackedRect b = Box(c, i);
        const int h = BoxHeight(b), w = BoxWidth(b);
        // Candidates are at least half the wide height and not much taller than wide. Those at
        // least twice as wide as high must also not be the heart character and, beyond two
        // segments, must read as wide. Finally the cell must be low, or at least 5 wider than a
        // typical wide character.
        if (!(2 * h >= wideH && 10 * h <= 15 * w && (2 * h <= w || code != kHanjaHeart) &&
              (2 * h <= w || span <= 2 || code >= 256) && (h <= refH || w >= wideW + 5)))
            continue;
        const int first = CellFirst(c, c->path[i]);
        std::uint16_t count = 0;
        SegRangeBestSplit(c, Size(c), cells.data(), &count, first, first + span - 1, 0);
        if (count > 1) {
            // The split is listed from the last cell to the first, while the path runs from first
            // to last. A count of one means the range stays a single cell, so nothing is replaced.
            std::reverse(cells.begin(), cells.begin() + count);
            SegPathReplace(c, i, 1, cells.data(), count);
        }
    }
}

// Takes a narrow piece, gathers neighbours on the left or right until the group is nearly square,
// and merges the group when the joined cell reads better than its pieces do on average.
void RuleMergeToSquare(KocrLineState* c) {
    const int wH = c->hanziHeight, wW = c->hanziWidth;
    // Being square is only a useful goal when the typical wide character is itself square within a
    // factor of 1.2.
    if (!(10 * wH <= 12 * wW && 10 * wW <= 12 * wH)) return;
    const int size = Size(c);
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode code = Code(c, i);
        if (UprightMode(c) && (code == '-' || In(code, kHanjaNumerals) || code == kVerticalClose)) continue;
        const PackedRect b = Box(c, i);
        const int w = BoxWidth(b), h = BoxHeight(b);
        const bool closeLeft = i > 0 && b.left - Box(c, i - 1).right < 4;
        const bool closeRight = i + 1 < c->pathLength && Box(c, i + 1).left - b.right < 4;
        // The piece must be clearly narrower than high; a speck of at most 4 by 4 also needs a
        // neighbour less than 4 pixels away.
        if (!(12 * w < 10 * h && (w > 4 || h > 4 || closeLeft || closeRight))) continue;
        if ((code < 256 || IsQuote(code)) && c->cells[c->path[i]].score < 1850) continue;
        // Grow to each side until the union is wide enough to be square.
        auto measure = [&](int from, int to) {
            PackedRect u = Box(c, from);
            for (int k = from + 1; k <= to; ++k)
                u = Union(u, Box(c, k));
            const int uh = BoxHeight(u);
            // Deviation from a square in percent: 36 wide and 40 high gives 10.
            return std::abs(100 - 100 * BoxWidth(u) / uh);
        };
        int j = i - 1;
        for (; j >= 0; --j) {
            PackedRect u = Box(c, j);
            for (int k = j + 1; k <= i; ++k)
                u = Union(u, Box(c, k));
            // The entry that brings the width to 1.2 times the height ends the walk and is itself
            // left out, hence j + 1 below. A union 40 high stops at a width of 48. The right side
            // works the same way.
            if (12 * BoxHeight(u) <= 10 * (b.right + 1 - Box(c, j).left)) break;
        }
        const int leftFirst = j + 1;
        const int dLeft = i - leftFirst + 1 > 1 ? measure(leftFirst, i) : 1000;
        int k = i + 1;
        for (; k < c->pathLength; ++k) {
            PackedRect u = Box(c, i);
            for (int e = i + 1; e <= k; ++e)
                u = Union(u, Box(c, e));
            if (12 * BoxHeight(u) <= 10 * (Box(c, k).right + 1 - b.left)) break;
        }
        const int rightLast = k - 1;
        const int dRight = rightLast - i + 1 > 1 ? measure(i, rightLast) : 1000;
        // Also covers the case where neither side took a neighbour and both values are 1000.
        if (dLeft == dRight) continue;
        const int from = dLeft < dRight ? leftFirst : i;
        const int to = dLeft < dRight ? i : rightLast;
        long cost = 0;
        long pieces = 0;
        for (int e = from; e <= to; ++e) {
            const EngineCharCode ec = Code(c, e);
            // Small marks and thin strokes score well or badly by chance, so they count neither in
            // the cost nor in the number of pieces. If nothing else is left, the cost is 0 and no
            // merge can win.
            if (IsQuote(ec) || ec == '"' || ec == '\'' || ec == ',' || ec == '1' || ec == 'l') continue;
            const PackedRect eb = Box(c, e);
            const int ew = BoxWidth(eb), eh = BoxHeight(eb);
            // A wide character that is too narrow is probably only a part, so it is charged extra:
            // 20 wide and 40 high adds 600.
            const int p = ec >= 256 && 13 * ew < 10 * eh ? 300 * eh / ew : 0;
            cost += c->cells[c->path[e]].score + p;
            ++pieces;
        }
        const int firstSeg = CellFirst(c, c->path[from]), lastSeg = CellLast(c, c->path[to]);
        // The lattice has no cell for a longer run of segments, so this check must come before
        // CellIndex.
        if (lastSeg - firstSeg + 1 > kSegMaxSpan) continue;
        const int merged = CellIndex(c, firstSeg, lastSeg - firstSeg + 1);
        SegmentCell& mc = c->cells[merged];
        if (c->marks[merged] < SEG_MARK_CLASSIFIED) {
            PackedRect u = Box(c, from);
            for (int e = from + 1; e <= to; ++e)
                u = Union(u, Box(c, e));
            mc.box = u;
            mc.boxExtra = c->cells[c->path[i]].boxExtra;
            kocr::SegCellClassify(c, merged, size, 0, 1);
            c->marks[merged] = SEG_MARK_CLASSIFIED;
        }
        const int mw = BoxWidth(mc.box), mh = BoxHeight(mc.box);
        long p2 = 0;
        if (mc.cand.count > 0 && mc.cand.codes[0] >= 256) {
            // The joined cell pays a similar charge when it is still too narrow, or when it is
            // more than 1.2 times as wide as a typical wide character.
            if (15 * mw < 10 * mh)
                p2 = 300 * mh / mw;
            else if (wW > 0 && 12 * wW < 10 * mw)
                p2 = 300 * mw / mh;
        }
        // Multiplying by the piece count compares with the average: pieces of 900 and 1300 cost
        // 2200, so a joined score of 1000 wins with 2000 and 1100 does not. The merged cell takes
        // index `from`, and the walk goes on behind it.
        if (pieces * (p2 + mc.score) < cost && SegPathMerge(c, from, to, 0) >= 0) i = from;
    }
}

// Joins a syllable with a neighbouring stroke or dot that was read as a separate character. The
// tables only decide whether the pair is worth trying; the classifier's reading of the joined cell
// decides whether it is kept.
void RuleHangulBarJoin(KocrLineState* c) {
    const int size = Size(c);
    const bool strokeFirst = c->orientation == 1;
    EngineCharCode carried = 0;
    int i = 0;
    while (i < c->pathLength - 1) {
        const PackedRect a = Box(c, i), b = Box(c, i + 1);
        const EngineCharCode syllable = strokeFirst ? Code(c, i + 1) : Code(c, i);
        const EngineCharCode stroke = strokeFirst ? Code(c, i) : Code(c, i + 1);
        std::uint16_t value = 0;
        if (IsStroke(stroke)) {
            if (10 * (b.right - a.left) < 12 * size && syllable >= 256 &&
                !(syllable == kChu && IsStroke(carried))) {
                const std::uint16_t key = RulesRotate(syllable);
                // The first table is used only for gaps under 6 pixels; the second is the fallback
                // and has no gap limit of its own.
                if (b.left - a.right < 6) value = CodePairFind(key, kSyllableBarTableA, 74);
                if (value == 0) value = CodePairFind(key, kSyllableBarTableB, 89);
            }
        } else if (stroke == '-' || stroke == '.') {
            if (syllable >= 256) {
                const int s = strokeFirst ? CellFirst(c, c->path[i]) : CellFirst(c, c->path[i + 1]);
                // The gap in question lies between syllable and mark: behind the mark's segment
                // when the mark comes first, behind the segment before it otherwise.
                const int g = strokeFirst ? s : s - 1;
                if (g >= 0 && (c->shapes[s] & SEG_CLASS_ENCLOSED) != 0 && c->gaps[g] < 3)
                    value = SyllableLookalikeFind(RulesRotate(syllable));
            }
        }
        const EngineCharCode codeA = Code(c, i);
        // The joined cell spans A and one segment more, so it takes B only when B is one segment.
        if (value != 0 && Span(c, i) < kSegMaxSpan && Span(c, i + 1) == 1) {
            const int first = CellFirst(c, c->path[i]);
            const int cell = CellIndex(c, first, Span(c, i) + 1);
            SegmentCell& joined = c->cells[cell];
            if (c->marks[cell] < SEG_MARK_CLASSIFIED) {
                joined.box = {a.left, std::max(a.top, b.top), b.right, std::min(a.bottom, b.bottom)};
                joined.boxExtra = c->cells[c->path[i]].boxExtra;
                kocr::SegCellClassify(c, cell, size, carried, 2);
                c->marks[cell] = SEG_MARK_CLASSIFIED;
            }
            if (CellDist(joined) < 1850) {
                const std::int16_t index = static_cast<std::int16_t>(cell);
                SegPathReplace(c, i, 2, &index, 1);
                // The index stays on the joined cell, so it can take a further stroke. The table
                // value is swapped back into the usual byte order before it serves as the
                // preceding code.
                carried = RulesRotate(value);
                continue;
            }
        }
        carried = codeA;
        ++i;
    }
}

void RulePairFixes(KocrLineState* c) {
    if (c->pathLength <= 4) return;
    const int size = Size(c);
    constexpr EngineCharCode kMarks[] = {0xAEA1, 0xAFA1, '\'', ',', '`'};
    constexpr EngineCharCode kStrokes[] = {'1', 'F', 'I', ']', '|', '}'};
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode code = Code(c, i);
        const EngineCharCode nc = Code(c, i + 1);
        const PackedRect b = Box(c, i);
        // Two marks side by side may be one double quote. They must lie in the upper part of a
        // neighbour: beside a character with top 40 and height 40, the bottom has to be above 24.
        if (In(code, kMarks) && In(nc, kMarks)) {
            const PackedRect nb = Box(c, i + 1);
            bool near = false;
            if (i > 0) {
                const PackedRect p = Box(c, i - 1);
                near = b.bottom > p.top - 4 * BoxHeight(p) / 10;
            }
            if (!near && i + 2 < c->pathLength) {
                const PackedRect a = Box(c, i + 2);
                near = a.top - 4 * BoxHeight(a) / 10 < nb.bottom;
            }
            if (near && BoxHeight(b) > nb.left - b.right && std::abs(b.bottom - nb.bottom) <= 4)
                SegPathMerge(c, i, i + 1, 0);
        } else if (i > 0 && In(code, kStrokes)) {
            const PackedRect p = Box(c, i - 1);
            // A pair at least 1.2 times the character size wide is too wide to be one character.
            if (10 * (b.right - p.left) >= 12 * size) continue;
            const EngineCharCode pc = Code(c, i - 1);
            const int pd = Dist(c, i - 1);
            bool merged = false;
            if (ZeroLike(pc)) {
                // The stroke must rise above the round part while the round part ends more than 2
                // pixels higher at the bottom, and the round part must be under 0.8 of the
                // stroke's height, for example 24 against 40.
                if (b.top > p.top && p.bottom > b.bottom + 2 && 10 * BoxHeight(p) < 8 * BoxHeight(b))
                    merged = SegPathMerge(c, i - 1, i, 0) >= 0;
            } else if (pc == '7') {
                if (p.top < b.top && b.bottom < p.bottom && 10 * BoxHeight(p) < 8 * BoxHeight(b))
                    merged = SegPathMerge(c, i - 1, i, 0) >= 0;
            } else if (code == '}') {
                merged = SegPathMerge(c, i - 1, i, 0) >= 0;
            } else {
                if (pc == kPyo || (pc == '8' && pd > 1700) || (pc == 'u' && pd > 1500)) {
                    // The joined cell is looked up first and the path changed only when it reads
                    // clearly, since these left parts can also be right as they stand.
                    const int cell = SegLatticeCell(c, i - 1, i, 0);
                    if (cell >= 0 && CellDist(c->cells[cell]) < 1500)
                        merged = SegPathMerge(c, i - 1, i, 0) >= 0;
                }
                // A badly read left part is joined without such a check, but only when no narrow
                // character stands on either side, where the stroke could belong to a number or
                // word.
                if (!merged && pd >= 1851 && (i < 2 || Code(c, i - 2) >= 256) && (nc == 0 || nc >= 256))
                    merged = SegPathMerge(c, i - 1, i, 0) >= 0;
            }
            // The merged cell is at i - 1; together with the loop's increment this visits it
            // again, so it can join a further stroke.
            if (merged) i -= 2;
        } else if (code == '9' && ParenMode(c) && (nc == '.' || nc == ':')) {
            SegPathMerge(c, i, i + 1, '?');
        } else if (ParenMode(c) && nc == '.' &&
                   (code == '1' || code == 'I' || code == 'l' ||
                    ((code == '\'' || code == ',') && BoxWidth(b) > 3 * BoxHeight(b)))) {
            SegPathMerge(c, i, i + 1, '!');
        } else if ((code == 'v' || code == 'V') && (nc == 'v' || nc == 'V')) {
            SegPathMerge(c, i, i + 1, 'w');
        }
    }
}

// Joins short flat pieces at mid-height into one dash, for reading directions 0 and 2 only. A run
// is collected while pieces follow each other and is judged at the next entry that is not such a
// piece.
void RuleDashRuns(KocrLineState* c) {
    if (c->line == nullptr || (c->readingDirection != 0 && c->readingDirection != 2)) return;
    const PackedRect line = c->line->box;
    const int lineMid = (line.top + line.bottom) / 2;
    const int maxRun = static_cast<int>(c->charSize * 13.0 / 10.0);
    bool open = false, several = false;
    int runStart = 0, runLeft = 0, runTop = 0, runBottom = 0, lastDashRight = 0;
    for (int i = 0; i < c->pathLength; ++i) {
        const PackedRect b = Box(c, i);
        const int h = BoxHeight(b);
        const int mid = (b.top + b.bottom) / 2;
        // The piece must be closer to the line's middle than to its bottom edge. In a line from 0
        // to 40 its centre has to lie above 10, which keeps full stops and underscores out.
        if (h < 11 && std::abs(mid - line.bottom) > std::abs(mid - lineMid)) {
            lastDashRight = b.right;
            if (open && b.right - runLeft <= maxRun) {
                runTop = std::max<int>(runTop, b.top);
                runBottom = std::min<int>(runBottom, b.bottom);
                several = true;
            } else {
                open = true;
                runLeft = b.left, runTop = b.top, runBottom = b.bottom, runStart = i;
            }
            continue;
        }
        open = false;
        if (!several) continue;
        several = false;
        const int runW = lastDashRight + 1 - runLeft;
        const int runH = std::abs(runBottom - runTop) + 1;
        // At least one piece must be one and a half times as wide as high, otherwise a row of dots
        // would turn into a dash.
        bool flatPiece = false;
        for (int k = runStart; k < i; ++k)
            flatPiece = flatPiece || 15 * BoxHeight(Box(c, k)) <= 10 * BoxWidth(Box(c, k));
        if (10 * runW >= 15 * runH && i > runStart && flatPiece) {
            const int cell = SegPathMerge(c, runStart, i - 1, '-');
            if (cell >= 0) {
                if (BoxWidth(c->cells[cell].box) > 15)
                    c->build->candListInsert(&c->cells[cell].cand, kHanjaOne, 1);
                // The run now occupies the single entry runStart, so the entry that ended it has
                // moved to runStart + 1 and the loop continues behind it.
                i = runStart + 1;
            }
        }
    }
}

}  // namespace ocr::kocr
