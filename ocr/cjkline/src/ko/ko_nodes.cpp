// The Korean steps on the line's character nodes: the working path written back into them, quotes, commas
// and look-alikes fixed from height and position, and spaces inserted at wide gaps.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ko_line.h"

namespace ocr::kocr {

namespace {

constexpr EngineCharCode kLeftQuote = 0xAEA1;
constexpr EngineCharCode kRightQuote = 0xAFA1;
constexpr EngineCharCode kRightDoubleQuote = 0xB1A1;
constexpr EngineCharCode kGeu = 0xD7B1;  // 그
constexpr EngineCharCode kSpaceLikeMarks[] = {0xA2A1, 0xA3A1, 0xACA3, 0xAEA1, 0xAFA1,
                                              0xB0A1, 0xB1A1, 0xD2A1, 0xD3A1};

EngineCharCode TopOf(const OcrNode* node) {
    return node->cand.count > 0 ? node->cand.codes[0] : 0;
}

// Puts code at the top of the list; the top distance stays where it is.
void Promote(CharCandidates* cand, EngineCharCode code) {
    const int count = std::min<int>(cand->count, kMaxCandidates);
    int p = 0;
    while (p < count && cand->codes[p] != code)
        ++p;
    if (p == count) {
        if (count < kMaxCandidates) ++cand->count;
        p = std::min(count, kMaxCandidates - 1);
    }
    for (int k = p; k > 0; --k) {
        cand->codes[k] = cand->codes[k - 1];
        cand->distances[k] = cand->distances[k - 1];
    }
    cand->codes[0] = code;
}

bool FullSize(const OcrNode* node, int size) {
    return 2 * BoxHeight(node->box) >= size;
}

enum NodeKind { KIND_WIDE = 0, KIND_NARROW = 1, KIND_SPACE = 2, KIND_PERIOD = 3 };

NodeKind KindOf(const OcrNode* node) {
    const EngineCharCode code = TopOf(node);
    if (node->level == 2 || code == ' ' ||
        std::find(std::begin(kSpaceLikeMarks), std::end(kSpaceLikeMarks), code) != std::end(kSpaceLikeMarks))
        return KIND_SPACE;
    if ((code & 0x8000) != 0) return KIND_WIDE;
    if (code == '.') return KIND_PERIOD;
    return KIND_NARROW;
}

// The gaps (flag 0) up to m and those above m up to 3m: their counts and means (the near mean plus one).
struct GapGroups {
    long nearCount = 0, middleCount = 0, nearMean = 0, middleMean = 0;
};
GapGroups SplitGaps(const SpaceGap* list, int count, long m) {
    GapGroups g;
    long sN = 0, sM = 0;
    for (int i = 0; i < count; ++i) {
        if (list[i].excluded != 0) continue;
        const long d = list[i].distance;
        if (d <= m)
            ++g.nearCount, sN += d;
        else if (d <= 3 * m)
            ++g.middleCount, sM += d;
    }
    g.nearMean = g.nearCount > 0 ? sN / g.nearCount + 1 : 0;
    g.middleMean = g.middleCount > 0 ? sM / g.middleCount : 0;
    return g;
}

}  // namespace

void CellToNode(SegmentCell* cell, OcrNode* node) {
    node->box = cell->box;
    if (cell->cand.count == 0) {
        cell->cand.count = 1;
        cell->cand.codes[0] = '?';
        cell->cand.distances[0] = 5000;
    }
    SegCellToNode(*cell, node);
}

void SegPathWriteBack(KocrLineState* c) {
    if (c->line == nullptr || c->path == nullptr) return;
    OcrNode* node = c->line->firstChild;
    OcrNode* last = nullptr;
    for (int k = 0; k < c->pathLength; ++k) {
        SegmentCell& cell = c->cells[c->path[k]];
        if (node == nullptr) {
            // The new node carries the cell's request word, so a later cut of it reads as the cell's did.
            node =
                RequestCharacter(c->list, c->line, last, nullptr, PackedRect{-1, -1, -1, -1}, cell.boxExtra);
            if (node == nullptr) return;
        }
        CellToNode(&cell, node);
        last = node;
        node = node->next;
    }
    while (last != nullptr && last->next != nullptr)
        ReturnCharacter(c->list, last->next);
}

void NodePunctFix(KocrLineState* c) {
    if (c->line == nullptr) return;
    const int size = static_cast<int>(c->charSize);
    EngineCharCode pc = 0;
    const OcrNode* prev = nullptr;
    for (OcrNode* node = c->line->firstChild; node != nullptr; prev = node, node = node->next) {
        const EngineCharCode code = TopOf(node);
        const EngineCharCode x = node->next != nullptr ? code : 0;
        const PackedRect b = node->box;
        const int h = BoxHeight(b), w = BoxWidth(b);
        if (code == kRightQuote || code == '\'' || code == ',' || code == '.') {
            if (2 * h < size) {
                const OcrNode* ref = nullptr;
                if (pc != 0 && prev != nullptr && FullSize(prev, size))
                    ref = prev;
                else if (node->next != nullptr && FullSize(node->next, size))
                    ref = node->next;
                if (ref != nullptr) {
                    const int dTop = std::abs(b.top - ref->box.top);
                    const int dMid = std::abs(b.top - (ref->box.bottom + ref->box.top) / 2);
                    if (dTop < dMid) {
                        if (pc >= 256 || x >= 256) {
                            EngineCharCode quote = kRightQuote;
                            for (int k = 0; k < node->cand.count && k < kMaxCandidates; ++k)
                                if (node->cand.codes[k] == kLeftQuote || node->cand.codes[k] == kRightQuote) {
                                    quote = node->cand.codes[k];
                                    break;
                                }
                            Promote(&node->cand, quote);
                        } else {
                            Promote(&node->cand, '\'');
                        }
                    } else if (code == kRightQuote || code == '\'') {
                        Promote(&node->cand, ',');
                    }
                }
            }
        } else if (code == '"') {
            if (pc >= 256) Promote(&node->cand, kRightDoubleQuote);
        } else if (code == 'J') {
            if (h < w) Promote(&node->cand, kGeu);
        } else if (code == '`') {
            if (2 * h < size && pc != 0 && prev != nullptr && FullSize(prev, size) &&
                std::abs(b.bottom - prev->box.bottom) <
                    std::abs(b.bottom - (prev->box.top + prev->box.bottom) / 2))
                Promote(&node->cand, ',');
        } else if (code == '}') {
            Promote(&node->cand, ')');
        }
        pc = TopOf(node);
    }
}

std::int16_t SpaceGapThreshold(const SpaceGap* list, int count) {
    // The sums are kept in 32 bits, where 16 bits would wrap on a long line of wide gaps.
    long c0 = 0, sum = 0, small = 0;
    for (int i = 0; i < count; ++i) {
        if (list[i].excluded != 0) continue;
        ++c0, sum += list[i].distance;
        if (list[i].distance < 2) ++small;
    }
    long m;
    if (c0 == 0)
        m = 1;
    else if (c0 == 1)
        m = sum + 1;
    else if (c0 > 10)
        m = sum / c0;
    else
        m = static_cast<long>(static_cast<float>(sum) / static_cast<float>(c0) *
                              static_cast<float>(c0 + small) / static_cast<float>(c0)) +
            1;
    const GapGroups groups = SplitGaps(list, count, m);
    const long nM = groups.middleCount, meanN = groups.nearMean, meanM = groups.middleMean;
    long result = m;
    if (meanN != 0 && meanM != 0 && meanM <= 20 * meanN) {
        const long s = meanN == 1 ? 2 : meanN;
        const long t = nM < 2 ? 3 * s / 2 : (s + 2 * meanM) / 3 + 1;
        result = t >= 2 * s ? std::min(t, 4 * s) : 2 * s;
    }
    if (small >= 1 && c0 <= 2) result += 6;
    return static_cast<std::int16_t>(std::min<long>(result, 32767));
}

std::int16_t SpaceCentreThreshold(const SpaceGap* list, int count) {
    if (count < 1) return 4;
    long n0 = 0, sum = 0;
    for (int i = 0; i < count; ++i)
        if (list[i].excluded == 0) ++n0, sum += list[i].distance;
    const long m = n0 > 0 ? sum / n0 : 1;
    const GapGroups groups = SplitGaps(list, count, m);
    const long nN = groups.nearCount, nM = groups.middleCount, meanN = groups.nearMean,
               meanM = groups.middleMean;
    long result = m;
    if (meanN != 0 && meanM != 0) {
        long t;
        if (nM < 2)
            t = 12 * meanN / 10;
        else if (nM < 2 * nN)
            t = (meanN + 2 * meanM) / 3;
        else
            t = (3 * meanM + meanN) / 4 + 5;
        result = std::min(t, 4 * meanN);
    }
    if (count <= 5) result += 3;
    return static_cast<std::int16_t>(std::min<long>(result, 32767));
}

int LineSpaceInsert(KocrLineState* c) {
    if (c->line == nullptr) return 0;
    std::vector<OcrNode*> nodes;
    for (OcrNode* n = c->line->firstChild; n != nullptr; n = n->next)
        nodes.push_back(n);
    if (nodes.size() > 128) return 1;
    if (nodes.empty()) return 1;
    const int count = static_cast<int>(nodes.size());
    std::vector<NodeKind> kinds(nodes.size());
    long wide = 0, narrow = 0, wideSum = 0, totalSum = 0;
    for (int k = 0; k < count; ++k) {
        kinds[k] = KindOf(nodes[k]);
        const int w = BoxWidth(nodes[k]->box);
        totalSum += w;
        if (kinds[k] == KIND_WIDE)
            ++wide, wideSum += w;
        else
            ++narrow;
    }
    const long meanW = wide > 0 ? wideSum / wide : totalSum / narrow;
    std::vector<SpaceGap> a(nodes.size()), b(nodes.size());
    for (int k = 1; k < count; ++k) {
        const PackedRect p = nodes[k - 1]->box, n = nodes[k]->box;
        const bool pw = kinds[k - 1] == KIND_WIDE, nw = kinds[k] == KIND_WIDE;
        const bool periodAfterWide = kinds[k] == KIND_PERIOD && pw;
        SpaceGap& ga = a[k - 1];
        ga.distance = static_cast<std::uint16_t>(std::max(0, n.left - p.right));
        if (narrow >= wide || (pw && nw))
            ga.excluded = 0;
        else if (pw != nw && !periodAfterWide)
            ga.excluded = ga.distance <= meanW / 6 ? 1 : 0;
        else
            ga.excluded = 1;
        SpaceGap& gb = b[k - 1];
        gb.distance =
            static_cast<std::uint16_t>(std::max(0, (n.right + n.left) / 2 - (p.right + p.left) / 2));
        gb.excluded = wide > narrow && !nw && (!pw || kinds[k] == KIND_PERIOD) ? 1 : 0;
    }
    const int thrA = SpaceGapThreshold(a.data(), count - 1);
    const int thrB = SpaceCentreThreshold(b.data(), count - 1);
    for (int k = 1; k < count; ++k) {
        OcrNode* prev = nodes[k - 1];
        OcrNode* node = nodes[k];
        const int da = a[k - 1].distance, db = b[k - 1].distance;
        const bool bothWide = kinds[k - 1] == KIND_WIDE && kinds[k] == KIND_WIDE;
        PackedRect box{};
        box.left = static_cast<std::int16_t>(prev->box.right + 1);
        box.right = static_cast<std::int16_t>(node->box.left - 1);
        box.bottom = std::max(node->box.bottom, prev->box.bottom);
        bool insert;
        if (bothWide) {
            insert = (db > thrB && da >= thrA) || (db + 2 >= thrB && da >= 2 * thrA);
            box.top = std::min(node->box.top, prev->box.top);
        } else {
            insert = da > thrA;
            box.top = std::max(std::min(node->box.top, prev->box.top), box.bottom);
        }
        if (!insert) continue;
        OcrNode* space = RequestCharacter(c->list, c->line, prev, node, box, 0);
        if (space == nullptr) continue;
        space->cand = CharCandidates{};
        space->cand.count = 1;
        space->cand.codes[0] = ' ';
        space->cand.distances[0] = 1849;
    }
    return 1;
}

}  // namespace ocr::kocr
