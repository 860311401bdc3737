// Writing the path into the line's character nodes, and the spaces between Latin letters and digits that
// stand apart inside a Chinese line.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace cocr {

bool IsLatinLetter(EngineCharCode code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}
bool IsDigit(EngineCharCode code) {
    return code >= '0' && code <= '9';
}
bool IsAsciiPunct(EngineCharCode code) {
    return (code >= 33 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96) ||
           (code >= 123 && code <= 126);
}

namespace {
int Lead(EngineCharCode code) {
    return code & 0xFF;
}
int Trail(EngineCharCode code) {
    return code >> 8;
}
bool Big5Trail(EngineCharCode code) {
    return (Trail(code) >= 0x40 && Trail(code) <= 0x7E) || (Trail(code) >= 0xA1 && Trail(code) <= 0xFE);
}
bool GbTrail(EngineCharCode code) {
    return Trail(code) >= 0xA1 && Trail(code) <= 0xFE;
}
}  // namespace

bool IsBig5Hanzi(EngineCharCode code) {
    const int lead = Lead(code);
    return ((lead >= 0xA4 && lead <= 0xC6) || (lead >= 0xC9 && lead <= 0xF9)) && Big5Trail(code);
}
bool IsBig5Symbol(EngineCharCode code) {
    const int lead = Lead(code);
    return (lead == 0xA1 || lead == 0xA2 || lead == 0xA3 || lead == 0xC7 || lead == 0xC8) && Big5Trail(code);
}
bool IsGbHanzi(EngineCharCode code) {
    return Lead(code) >= 0xB0 && Lead(code) <= 0xF7 && GbTrail(code);
}
bool IsGbSymbol(EngineCharCode code) {
    return Lead(code) >= 0xA1 && Lead(code) <= 0xAF && GbTrail(code);
}

int CharClassOf(EngineCharCode code, bool simplified) {
    if (!simplified && (IsBig5Hanzi(code) || IsBig5Symbol(code))) return 0;
    if (simplified && (IsGbHanzi(code) || IsGbSymbol(code))) return 1;
    if (IsLatinLetter(code)) return 4;
    if (IsDigit(code)) return 2;
    if (IsAsciiPunct(code)) return 3;
    return 5;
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
        if (records[i].gap < 3) ++small;
    }
    if (cnt == 0) return 0;  // never compared: no eligible pair of neighbours
    const std::uint32_t mean = sum / cnt;
    const float smallRatio = static_cast<float>(small) / static_cast<float>(cnt);
    std::int32_t t;
    if (cnt == 1)
        t = static_cast<std::int32_t>(mean) + 1;
    else if (cnt > 4)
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
        if (ratio > 0.0f && ratio <= 20.0f) {
            const std::int32_t s = ms == 1 ? ms + 1 : ms;
            const std::int32_t cc = largeCount >= 2 ? (s + 2 * ml) / 3 + 1 : 3 * s / 2;
            if (cc >= 2 * s) t = std::min(cc, 4 * s);
        }
    }
    if (cnt <= 2 && small > 0) return static_cast<std::int16_t>(t + 6);
    if (smallRatio > 0.2f) return static_cast<std::int16_t>(t + 5);
    if (!huge && longestRun < 10) return static_cast<std::int16_t>(t + 3);
    return static_cast<std::int16_t>(t);
}

int LineInsertSpaces(CocrLineContext* c) {
    if (c->line == nullptr) return 0;
    std::vector<OcrNode*> nodes;
    for (OcrNode* n = c->line->firstChild; n != nullptr; n = n->next)
        nodes.push_back(n);
    if (nodes.size() > 128) return 1;
    // The Japanese build counts every gap before a letter or digit, and its tests see the spaces put in.
    const bool japanese = c->build->kind == LATTICE_JAPANESE;
    const int count = static_cast<int>(nodes.size());
    auto* records = static_cast<SpaceGapRecord*>(
        std::calloc(static_cast<std::size_t>(count) + 1, sizeof(SpaceGapRecord)));
    if (records == nullptr) return 0;
    std::vector<int> cls(nodes.size());
    int alnum = 0;
    auto isAlnum = [&](int k) { return cls[k] == 2 || cls[k] == 4; };
    for (int k = 0; k < count; ++k) {
        const EngineCharCode code = nodes[k]->cand.count > 0 ? nodes[k]->cand.codes[0] : 0;
        cls[k] = japanese ? jocr::CharClassOf(code) : cocr::CharClassOf(code, c->simplified != 0);
        SetNodeSizeOrientWord(nodes[k], static_cast<std::uint32_t>(cls[k]));
        if (isAlnum(k)) ++alnum;
    }
    if (alnum < 4) {
        std::free(records);
        return 1;
    }
    for (int k = 1; k < count; ++k) {
        const int gap = nodes[k]->box.left - nodes[k - 1]->box.right;
        records[k - 1].gap = static_cast<std::uint16_t>(gap < 0 ? 0 : gap);
        records[k - 1].excluded = isAlnum(k) && (japanese || cls[k - 1] >= 2) ? 0 : 1;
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
        const bool pLetter = cls[k - 1] == 4, nLetter = cls[k] == 4;
        const bool pHasPrev = japanese ? nodes[k - 1]->prev != nullptr : k - 1 > 0;
        // Class of the node before P: a space put in before P is seen there.
        const int before = !pHasPrev ? -1 : japanese ? nodes[k - 1]->prev->charSize : cls[k - 2];
        const bool beforeAlnum = before == 2 || before == 4;
        const bool nHasNextAlnum = k + 1 < count && isAlnum(k + 1);
        bool space;
        if (pLetter && nLetter)
            space = true;
        else if (!pLetter && !nLetter)
            space = pHasPrev && before != 2;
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
