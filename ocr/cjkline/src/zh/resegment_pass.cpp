// Re-reading doubtful characters of the path over their own segments or with their neighbours, and the
// line statistics (typical digit, hanzi and letter sizes) that the later rules measure against.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "ocrcjkline/cocr_line.h"

namespace ocr {

namespace {

// Pixels of the page image.
constexpr int kTinyWidthPx = 5, kTinyHeightPx = 4;  // narrower and no higher: a tiny piece (earlier form)
constexpr int kTinyNearPx = 4;                      // a tiny piece with no neighbour within this stays
constexpr int kMergedSlackPx = 5;  // merged hanzi up to this much wider than single ones give the size ...
constexpr int kMergedSlackFloor = 500;  // ... while 15 single widths stay below this (then 15 % of them)
// The second width becomes the character size when 15 line heights exceed 10 of it (1.5 times).
constexpr float kLineWeight = 15.0f, kWidthWeight = 10.0f;
constexpr EngineCharCode kAsciiEnd = 128;  // codes below this are ASCII

EngineCharCode ZhResegCodeOf(const CocrLineContext* c, int entry) {
    return entry >= 0 && entry < c->pathLength ? PathCode(c, entry) : 0;
}
std::uint16_t TypeOf(const CocrLineContext* c, int entry) {
    return CharTypeOf(ZhResegCodeOf(c, entry), c->simplified != 0);
}
bool Hanzi(std::uint16_t type) {
    return (type & kTypeHanzi) != 0;
}
std::uint16_t Natural(EngineCharCode code) {
    return static_cast<std::uint16_t>(((code & 0xFF) << 8) | (code >> 8));
}

bool IsWideChar(const CocrLineContext* c, EngineCharCode code, int w, int h) {
    if (c->simplified) {
        for (unsigned n : {0xB9A4u, 0xB6FEu, 0xD2BBu, 0xD0C4u, 0xC3F3u})
            if (code == Dbcs(n)) return true;
        return false;
    }
    if (code == Dbcs(0xA440)) return true;
    for (unsigned n : {0xA475u, 0xA5D7u, 0xA4DFu, 0xA447u})
        if (code == Dbcs(n)) return w <= 3 * h;
    return false;
}

// The wide characters the earlier form keeps whatever their width.
bool IsEarlierWideChar(const CocrLineContext* c, EngineCharCode code) {
    static const unsigned big5[] = {0xA5D7, 0xA4DF, 0xA440, 0xA447, 0xA660, 0xA470, 0xA475};
    static const unsigned gb[] = {0xD0A1, 0xB9A4, 0xD2BB, 0xD0C4, 0xDBDA, 0xCCF1, 0xC3F3, 0xB6FE};
    if (c->simplified)
        return std::any_of(std::begin(gb), std::end(gb), [&](unsigned n) { return Dbcs(n) == code; });
    return std::any_of(std::begin(big5), std::end(big5), [&](unsigned n) { return Dbcs(n) == code; });
}

enum Decision { KEEP, RESPLIT, REGROUP };

// The earlier form (`earlier`) differs where marked.
Decision ZhResegDecide(const CocrLineContext* c, int i, EngineCharCode prevCode, std::uint16_t prevType,
                       std::uint16_t nextType, bool earlier) {
    const SegmentCell& cell = c->cells[c->path[i]];
    const int span = CellSpan(c, c->path[i]), f = CellFirst(c, c->path[i]);
    const EngineCharCode code = cell.cand.count > 0 ? cell.cand.codes[0] : 0;
    const int distance = cell.cand.count > 0 ? cell.cand.distances[0] : kCellScoreImpossible;
    const std::uint16_t type = CharTypeOf(code, c->simplified != 0);
    const int w = BoxWidth(cell.box), h = BoxHeight(cell.box);
    if (earlier && w < kTinyWidthPx && h <= kTinyHeightPx) {
        // A tiny piece with no neighbour within 4 pixels stays.
        const bool nearPrev = i > 0 && cell.box.left - c->cells[c->path[i - 1]].box.right <= kTinyNearPx;
        const bool nearNext =
            i + 1 < c->pathLength && c->cells[c->path[i + 1]].box.left - cell.box.right <= kTinyNearPx;
        if (!nearPrev && !nearNext) return KEEP;
    }
    if (!earlier && distance >= kAcceptedDistance) {
        if (cell.score < kAcceptedDistance) return KEEP;
        return span == 1 ? REGROUP : RESPLIT;
    }
    if (span == 1) {
        const bool afterTerminal = c->simplified ? prevCode == Dbcs(0xCCA8) || prevCode == Dbcs(0xB5E7)
                                                 : prevCode == Dbcs(0xA578) || prevCode == Dbcs(0xB971);
        if (100 * w < 65 * h && afterTerminal) return REGROUP;
        if (earlier) {
            const bool alnum =
                (type & kTypeSingleByteBits) != 0 && code != ':' && code != '(' && code != ')' && code != '/';
            return alnum && 10 * w < 8 * h && prevType != kTypeHanziFloorNo &&
                           nextType != kTypeHanziFloorNo && (Hanzi(prevType) || prevType == 0) &&
                           Hanzi(nextType)
                       ? REGROUP
                       : KEEP;
        }
        if (IsDoubleByte(code)) return 2 * h > 3 * w ? REGROUP : KEEP;
        if (type == 0) return KEEP;
        if (10 * w < 8 * h) {
            if (prevType == kTypeHanziFloorNo || nextType == kTypeHanziFloorNo) return KEEP;
            if (!Hanzi(prevType) && prevType != 0) return KEEP;
            return Hanzi(nextType) || nextType == 0 ? REGROUP : KEEP;
        }
        return KEEP;
    }
    if (!earlier && c->gaps[f] > w / 8 && !IsMultiPieceChar(Natural(code), c->simplified != 0))
        return RESPLIT;
    if (!Hanzi(type)) {
        if (type == 0) return KEEP;
        if (Hanzi(prevType) && (Hanzi(nextType) || nextType == 0)) return REGROUP;
        if (Hanzi(nextType) && (Hanzi(prevType) || prevType == 0)) return REGROUP;
        return KEEP;
    }
    if (earlier) {
        if (nextType == kTypeHanziFloorNo) return RESPLIT;
        if ((type & kTypeVariantBits) == 0 && (prevType & kTypeSingleByteBits) != 0 &&
            ((nextType & kTypeSingleByteBits) != 0 || nextType == 0))
            return RESPLIT;
        if (10 * w > 14 * h && 10 * w > 12 * c->charSize) return IsEarlierWideChar(c, code) ? KEEP : RESPLIT;
        return KEEP;
    }
    if (prevType == kTypeHanziFloorNo || nextType == kTypeHanziFloorNo) return RESPLIT;
    if ((type & kTypeVariantBits) == 0 && (prevType & kTypeSingleByteBits) != 0 &&
        ((nextType & kTypeSingleByteBits) != 0 || nextType == 0))
        return RESPLIT;
    if (10 * w <= 14 * h) return KEEP;
    if (10 * w <= 12 * c->charSize) return KEEP;
    return IsWideChar(c, code, w, h) ? KEEP : RESPLIT;
}

}  // namespace

namespace {

void Resegment(CocrLineContext* c, bool earlier) {
    const int lineHeight = c->line != nullptr ? BoxHeight(c->line->box) : 0;
    if (c->widthStat.second > c->charSize &&
        (earlier || kLineWeight * lineHeight > kWidthWeight * c->widthStat.second))
        c->charSize = c->widthStat.second;
    std::vector<std::int16_t> found(static_cast<std::size_t>(c->segCount));
    EngineCharCode prevCode = 0;
    std::uint16_t prevType = 0, prev2Type = 0;
    for (int i = 0; i < c->pathLength; ++i) {
        const Decision d = ZhResegDecide(c, i, prevCode, prevType, TypeOf(c, i + 1), earlier);
        if (d != KEEP) {
            const int cell = c->path[i];
            int from = i, removed = 1, first = CellFirst(c, cell), last = CellLast(c, cell);
            int size = static_cast<int>(c->charSize);
            if (d == REGROUP) {
                if (i > 0) from = i - 1, first = CellFirst(c, c->path[i - 1]);
                if (i + 1 < c->pathLength) last = CellLast(c, c->path[i + 1]);
                removed = std::min(i + 1, c->pathLength - 1) - from + 1;
                if (c->largestBeforeColon > 0 && CellFirst(c, cell) < c->colonSegment)
                    size = std::max(size, static_cast<int>(c->largestBeforeColon));
            }
            std::uint16_t count = 0;
            // A cost may be negative (the address-label bonus): a search that ran leaves cells.
            SegRangeBestPath(c, size, found.data(), &count, first, last, 0);
            if (count > 0) {
                const bool same = count == removed && std::find(found.begin(), found.begin() + count, cell) !=
                                                          found.begin() + count;
                if (!same) {
                    std::reverse(found.begin(), found.begin() + count);
                    SegPathReplace(c, from, removed, found.data(), count);
                    if (d == RESPLIT && i > 0 && (TypeOf(c, i) & kTypeSingleByteBits) != 0 &&
                        (prev2Type == 0 || (prev2Type & kTypeSingleByteBits) != 0) &&
                        prevType == kTypeHanzi && CellSpan(c, c->path[i - 1]) >= 2) {
                        const int p = c->path[i - 1];
                        std::uint16_t again = 0;
                        SegRangeBestPath(c, size, found.data(), &again, CellFirst(c, p), CellLast(c, p), 0);
                        if (again > 1) {
                            std::reverse(found.begin(), found.begin() + again);
                            SegPathReplace(c, i - 1, 1, found.data(), again);
                            i += again - 1;
                        }
                    }
                }
            }
        }
        if (i >= c->pathLength) break;
        prev2Type = prevType;
        prevCode = ZhResegCodeOf(c, i);
        prevType = TypeOf(c, i);
    }
}

}  // namespace

void PathResegmentPass(CocrLineContext* c) {
    Resegment(c, false);
}

void AltResegmentPass(CocrLineContext* c) {
    Resegment(c, true);
}

void LineStatsPass(CocrLineContext* c) {
    const int count = c->pathLength;
    if (count <= 0) return;
    // The work area: zero shape words (nothing masked) and the samples.
    auto* work =
        static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(count) * 11, sizeof(std::int16_t)));
    if (work == nullptr) return;
    const auto* shapes = reinterpret_cast<const std::uint16_t*>(work);
    std::int16_t* sample = work + count;
    auto group = [&](int kind) { return sample + static_cast<std::size_t>(kind) * 2 * count; };
    int counts[5] = {};  // digits, single hanzi, merged hanzi, tall letters, short letters
    auto add = [&](int kind, int w, int h) {
        group(kind)[counts[kind]] = static_cast<std::int16_t>(w);
        group(kind)[count + counts[kind]] = static_cast<std::int16_t>(h);
        ++counts[kind];
    };
    const int lineHeight = c->line != nullptr ? BoxHeight(c->line->box) : 0;
    const int smallest = static_cast<int>(std::min(static_cast<float>(lineHeight / 2), c->charSize / 2));
    const bool turned = c->orientation == kOrientPage &&
                        (c->readingDirection == kReadDown || c->readingDirection == kReadDownOther);
    for (int e = 0; e < count; ++e) {
        const SegmentCell& cell = PathCell(c, e);
        if (cell.cand.count == 0 || cell.cand.distances[0] > kConfidentDistance) continue;
        const EngineCharCode code = cell.cand.codes[0];
        const int w = BoxWidth(cell.box), h = BoxHeight(cell.box);
        if (code == '1' || code == 'I' || code == 'l' || h < smallest) continue;
        if (!turned && (h >= 3 * w || 10 * w >= 20 * h)) continue;
        if (turned && (w >= 3 * h || 10 * h >= 20 * w)) continue;
        if (IsDoubleByte(code)) {
            add(CellSpan(c, c->path[e]) >= 2 ? 2 : 1, w, h);
        } else if ((code >= '2' && code <= '9') || (code == '0' && 10 * h >= 15 * w)) {
            add(0, w, h);
        } else if (code < kAsciiEnd && std::isalpha(code)) {
            static const char kTall[] = "ABDEFGHJKMNPRTYbdfhkpqy";
            static const char kShort[] = "aemnr";
            for (const char* t = kTall; *t; ++t)
                if (*t == code) add(3, w, h);
            for (const char* t = kShort; *t; ++t)
                if (*t == code) add(4, w, h);
        }
    }
    auto mains = [&](int kind, int* w, int* h) {
        float m, s;
        SegSizeStats(group(kind), shapes, counts[kind], &m, &s, 0);
        *w = static_cast<int>(m);
        SegSizeStats(group(kind) + count, shapes, counts[kind], &m, &s, 1);
        *h = static_cast<int>(m);
    };
    int w = 0, h = 0;
    if (counts[0] > 0)
        mains(0, &w, &h), c->digitWidth = static_cast<std::int16_t>(w),
                          c->digitHeight = static_cast<std::int16_t>(h);
    int ws = 0, hs = 0;
    if (counts[1] > 0) mains(1, &ws, &hs);
    if (counts[2] > 0) {
        int wm = 0, hm = 0;
        mains(2, &wm, &hm);
        const int d = 15 * ws < kMergedSlackFloor ? kMergedSlackPx : 15 * ws / 100;
        if (counts[1] == 0 || (10 * hs > 12 * ws && hm * ws < hs * wm) || (ws < wm && wm < ws + d))
            ws = wm, hs = hm;
    }
    if (counts[1] > 0 || counts[2] > 0)
        c->hanziWidth = static_cast<std::int16_t>(ws), c->hanziHeight = static_cast<std::int16_t>(hs);
    if (counts[3] > 0) {
        mains(3, &w, &h);
        c->letterWidth = static_cast<std::int16_t>(w);
        c->letterHeight = static_cast<std::int16_t>(h);
    } else if (counts[4] > 0) {
        mains(4, &w, &h);
        if (c->orientation == 0 && c->readingDirection == 1) {
            c->letterHeight = static_cast<std::int16_t>(h);
            c->letterWidth = static_cast<std::int16_t>(w * 133 / 100);
        } else {
            c->letterHeight = static_cast<std::int16_t>(h * 133 / 100);
            c->letterWidth = static_cast<std::int16_t>(w);
        }
    }
    if (c->letterHeight < c->digitHeight) c->letterHeight = 0, c->letterWidth = 0;
    std::free(work);
}

}  // namespace ocr
