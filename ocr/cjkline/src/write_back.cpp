// Writing the path into the line's character nodes, and the spaces between Latin letters and digits that
// stand apart inside a Chinese line.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {
// ASCII punctuation: the four runs of printable codes between the letters and digits.
constexpr EngineCharCode kPunctFirst = 33, kPunctLast = 47;      // '!' to '/'
constexpr EngineCharCode kPunct2First = 58, kPunct2Last = 64;    // ':' to '@'
constexpr EngineCharCode kPunct3First = 91, kPunct3Last = 96;    // '[' to '`'
constexpr EngineCharCode kPunct4First = 123, kPunct4Last = 126;  // '{' to '~'
// Trail bytes of the two-byte code pages (engine codes hold the lead byte low, the trail byte high).
constexpr int kBig5TrailLowFirst = 0x40, kBig5TrailLowLast = 0x7E;  // Big5's first trail range
constexpr int kTrailHighFirst = 0xA1, kTrailHighLast = 0xFE;        // Big5's second and GB's only range
// Lead bytes of the character and symbol blocks.
constexpr int kBig5HanziFirst = 0xA4, kBig5HanziLast = 0xC6;    // Big5 frequent characters
constexpr int kBig5Hanzi2First = 0xC9, kBig5Hanzi2Last = 0xF9;  // Big5 less frequent characters
constexpr int kBig5Symbols1 = 0xA1, kBig5Symbols2 = 0xA2, kBig5Symbols3 = 0xA3;  // Big5 symbol rows
constexpr int kBig5Symbols4 = 0xC7, kBig5Symbols5 = 0xC8;                        // Big5 extra symbol rows
constexpr int kGbHanziFirst = 0xB0, kGbHanziLast = 0xF7;                         // GB 2312 levels 1 and 2
constexpr int kGbSymbolsFirst = 0xA1, kGbSymbolsLast = 0xAF;                     // GB 2312 symbol rows
// The space threshold of a line's gaps (pixels of the page image).
constexpr int kSmallGapPx = 3;              // a gap below this many pixels is a small one
constexpr std::uint32_t kFewGaps = 4;       // above this many gaps the threshold is their mean alone
constexpr float kMaxLargeGapRatio = 20.0f;  // mean large gap over mean other gap beyond which no correction
constexpr std::uint32_t kFewGapsWithSmall = 2;  // at most this many gaps, one of them small: threshold + 6
constexpr float kSmallGapShare = 0.2f;          // share of small gaps above which the threshold grows by 5
constexpr int kShortRun = 10;                   // letters and digits in the longest run below which + 3
constexpr std::uint32_t kBlendLargeGaps = 2;    // large gaps from which the new threshold leans to their mean
// The spaces of a line.
constexpr std::size_t kMaxSpacedNodes = 128;  // a line of more characters gets no spaces
constexpr int kMinAlnum = 4;                  // letters and digits a line needs before spaces go in
}  // namespace

namespace cocr {

bool IsLatinLetter(EngineCharCode code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}
bool IsDigit(EngineCharCode code) {
    return code >= '0' && code <= '9';
}
bool IsAsciiPunct(EngineCharCode code) {
    return (code >= kPunctFirst && code <= kPunctLast) || (code >= kPunct2First && code <= kPunct2Last) ||
           (code >= kPunct3First && code <= kPunct3Last) || (code >= kPunct4First && code <= kPunct4Last);
}

namespace {
int Lead(EngineCharCode code) {
    return code & 0xFF;
}
int Trail(EngineCharCode code) {
    return code >> 8;
}
bool Big5Trail(EngineCharCode code) {
    return (Trail(code) >= kBig5TrailLowFirst && Trail(code) <= kBig5TrailLowLast) ||
           (Trail(code) >= kTrailHighFirst && Trail(code) <= kTrailHighLast);
}
bool GbTrail(EngineCharCode code) {
    return Trail(code) >= kTrailHighFirst && Trail(code) <= kTrailHighLast;
}
}  // namespace

bool IsBig5Hanzi(EngineCharCode code) {
    const int lead = Lead(code);
    return ((lead >= kBig5HanziFirst && lead <= kBig5HanziLast) ||
            (lead >= kBig5Hanzi2First && lead <= kBig5Hanzi2Last)) &&
           Big5Trail(code);
}
bool IsBig5Symbol(EngineCharCode code) {
    const int lead = Lead(code);
    return (lead == kBig5Symbols1 || lead == kBig5Symbols2 || lead == kBig5Symbols3 ||
            lead == kBig5Symbols4 || lead == kBig5Symbols5) &&
           Big5Trail(code);
}
bool IsGbHanzi(EngineCharCode code) {
    return Lead(code) >= kGbHanziFirst && Lead(code) <= kGbHanziLast && GbTrail(code);
}
bool IsGbSymbol(EngineCharCode code) {
    return Lead(code) >= kGbSymbolsFirst && Lead(code) <= kGbSymbolsLast && GbTrail(code);
}

int CharClassOf(EngineCharCode code, bool simplified) {
    if (!simplified && (IsBig5Hanzi(code) || IsBig5Symbol(code))) return kSpacingHanzi;
    if (simplified && (IsGbHanzi(code) || IsGbSymbol(code))) return kSpacingGbHanzi;
    if (IsLatinLetter(code)) return kSpacingLetter;
    if (IsDigit(code)) return kSpacingDigit;
    if (IsAsciiPunct(code)) return kSpacingPunct;
    return kSpacingOther;
}

}  // namespace cocr

void SegCellToNode(const SegmentCell& cell, OcrNode* node) {
    node->box = cell.box;
    const int count = std::min<int>(cell.cand.count, kMaxCandidates);
    node->cand.count = cell.cand.count;
    for (int k = 0; k < count; ++k) {
        node->cand.codes[k] = cell.cand.codes[k];
        node->cand.auxValues[k] = cell.cand.auxValues[k];
        node->cand.distances[k] = cell.cand.distances[k];
    }
    node->cand.rejected = cell.cand.rejected;
}

void SegPathToNodes(CocrLineContext* c) {
    const bool japanese = c->build->kind == LATTICE_JAPANESE;
    if (japanese) {
        // Rule passes may have split cells: the missing nodes go in at the front of the line.
        int count = 0;
        for (const OcrNode* n = c->line->firstChild; n != nullptr; n = n->next)
            ++count;
        for (; count < c->pathLength; ++count)
            if (RequestCharacter(c->list, c->line, nullptr, c->line->firstChild, PackedRect{}, 0) == nullptr)
                break;
    }
    OcrNode* node = c->line->firstChild;
    OcrNode* lastWritten = nullptr;
    for (int k = 0; k < c->pathLength && node != nullptr; ++k, node = node->next) {
        SegCellToNode(PathCell(c, k), node);
        if (japanese && node->cand.count > 0 && node->cand.codes[0] == Dbcs(0x815A))
            node->cand.codes[0] = '0';
        lastWritten = node;
    }
    // Each entry covers at least one segment and each segment was one node: the rest are surplus.
    while (lastWritten != nullptr && lastWritten->next != nullptr)
        ReturnCharacter(c->list, lastWritten->next);
}

std::int16_t SpaceGapThreshold(const SpaceGapRecord* records, int count, int longestRun) {
    // The sums are kept in 32 bits: a 16-bit sum wraps on long lines with wide gaps.
    std::uint32_t cnt = 0, sum = 0, small = 0;
    for (int i = 0; i < count; ++i) {
        if (records[i].excluded != 0) continue;
        ++cnt;
        sum += records[i].gap;
        if (records[i].gap < kSmallGapPx) ++small;
    }
    if (cnt == 0) return 0;  // never compared: no eligible pair of neighbours
    const std::uint32_t mean = sum / cnt;
    const float smallRatio = static_cast<float>(small) / static_cast<float>(cnt);
    std::int32_t t;
    if (cnt == 1)
        t = static_cast<std::int32_t>(mean) + 1;
    else if (cnt > kFewGaps)
        t = static_cast<std::int32_t>(mean);
    else
        t = static_cast<std::int32_t>(mean * (small + cnt) / cnt) + 1;
    std::uint32_t largeCount = 0, largeSum = 0, otherCount = 0, otherSum = 0;
    bool huge = false;
    for (int i = 0; i < count; ++i) {
        if (records[i].excluded != 0) continue;
        const std::int32_t g = records[i].gap;
        if (g > t) {
            ++largeCount, largeSum += static_cast<std::uint32_t>(g);
            if (g >= 2 * t) huge = true;
        } else {
            ++otherCount, otherSum += static_cast<std::uint32_t>(g);
        }
    }
    const std::int32_t ms = otherCount > 0 ? static_cast<std::int32_t>(otherSum / otherCount) + 1 : 0;
    const std::int32_t ml = largeCount > 0 ? static_cast<std::int32_t>(largeSum / largeCount) : 0;
    if (ms != 0 && ml != 0) {
        const float ratio = static_cast<float>(ml) / static_cast<float>(ms);
        if (ratio > 0.0f && ratio <= kMaxLargeGapRatio) {
            const std::int32_t s = ms == 1 ? ms + 1 : ms;
            const std::int32_t cc = largeCount >= kBlendLargeGaps ? (s + 2 * ml) / 3 + 1 : 3 * s / 2;
            if (cc >= 2 * s) t = std::min(cc, 4 * s);
        }
    }
    if (cnt <= kFewGapsWithSmall && small > 0) return static_cast<std::int16_t>(t + 6);
    if (smallRatio > kSmallGapShare) return static_cast<std::int16_t>(t + 5);
    if (!huge && longestRun < kShortRun) return static_cast<std::int16_t>(t + 3);
    return static_cast<std::int16_t>(t);
}

int LineInsertSpaces(CocrLineContext* c) {
    if (c->line == nullptr) return 0;
    std::vector<OcrNode*> nodes;
    for (OcrNode* n = c->line->firstChild; n != nullptr; n = n->next)
        nodes.push_back(n);
    if (nodes.size() > kMaxSpacedNodes) return 1;
    // The Japanese build counts every gap before a letter or digit, and its tests see the spaces put in.
    const bool japanese = c->build->kind == LATTICE_JAPANESE;
    const int count = static_cast<int>(nodes.size());
    auto* records = static_cast<SpaceGapRecord*>(
        std::calloc(static_cast<std::size_t>(count) + 1, sizeof(SpaceGapRecord)));
    if (records == nullptr) return 0;
    std::vector<int> cls(nodes.size());
    int alnum = 0;
    auto isAlnum = [&](int k) { return cls[k] == cocr::kSpacingDigit || cls[k] == cocr::kSpacingLetter; };
    for (int k = 0; k < count; ++k) {
        const EngineCharCode code = nodes[k]->cand.count > 0 ? nodes[k]->cand.codes[0] : 0;
        cls[k] = japanese ? jocr::CharClassOf(code) : cocr::CharClassOf(code, c->simplified != 0);
        SetNodeSizeOrientWord(nodes[k], static_cast<std::uint32_t>(cls[k]));
        if (isAlnum(k)) ++alnum;
    }
    if (alnum < kMinAlnum) {
        std::free(records);
        return 1;
    }
    for (int k = 1; k < count; ++k) {
        const int gap = nodes[k]->box.left - nodes[k - 1]->box.right;
        records[k - 1].gap = static_cast<std::uint16_t>(gap < 0 ? 0 : gap);
        records[k - 1].excluded = isAlnum(k) && (japanese || cls[k - 1] >= cocr::kSpacingDigit) ? 0 : 1;
    }
    int longest = 0, run = 0;
    for (int k = 0; k < count; ++k) {
        run = isAlnum(k) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const int t = SpaceGapThreshold(records, count - 1, longest);
    const int tWide = t + t / 5;
    auto code0 = [&](int k) { return nodes[k]->cand.count > 0 ? nodes[k]->cand.codes[0] : 0; };
    for (int k = 1; k < count; ++k) {
        if (!isAlnum(k) || !isAlnum(k - 1)) continue;
        const bool thin = code0(k) == '1' || code0(k) == 'l' || code0(k - 1) == '1' || code0(k - 1) == 'l';
        if (records[k - 1].gap <= (thin ? tWide : t)) continue;
        const bool pLetter = cls[k - 1] == cocr::kSpacingLetter, nLetter = cls[k] == cocr::kSpacingLetter;
        const bool pHasPrev = japanese ? nodes[k - 1]->prev != nullptr : k - 1 > 0;
        // Class of the node before P: a space put in before P is seen there.
        const int before = !pHasPrev ? -1 : japanese ? nodes[k - 1]->prev->charSize : cls[k - 2];
        const bool beforeAlnum = before == cocr::kSpacingDigit || before == cocr::kSpacingLetter;
        const bool nHasNextAlnum = k + 1 < count && isAlnum(k + 1);
        bool space;
        if (pLetter && nLetter)
            space = true;
        else if (!pLetter && !nLetter)
            space = pHasPrev && before != cocr::kSpacingDigit;
        else if (!pLetter && nLetter)
            space = !pHasPrev || beforeAlnum || nHasNextAlnum;
        else
            space = nHasNextAlnum;
        if (!space) continue;
        OcrNode* p = nodes[k - 1];
        OcrNode* n = nodes[k];
        PackedRect box{};
        box.left = static_cast<std::int16_t>(p->box.right + 1);
        box.right = static_cast<std::int16_t>(n->box.left - 1);
        box.bottom = std::max(p->box.bottom, n->box.bottom);
        box.top = std::max(std::min(p->box.top, n->box.top), box.bottom);
        OcrNode* s = RequestCharacter(c->list, c->line, p, n, box, 0);
        if (s == nullptr) continue;
        s->cand = CharCandidates{};
        s->cand.count = 1;
        s->cand.codes[0] = 0x20;
        s->cand.distances[0] = 1999;
        SetNodeSizeOrientWord(s, 0);
    }
    std::free(records);
    return 1;
}

}  // namespace ocr
