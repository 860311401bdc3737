// Korean node repair on the written-back nodes, its single-node rules: a vertical stroke, dash, dot or
// colon that belongs to the previous character, '<', '{', 'C' or 'c' holding the right edge of the previous
// syllable, and three dots that make an ellipsis. (The re-segmentation of badly read runs and of touching
// syllables' borders, which cut nodes into ink pieces again, is not built yet.)
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcjkline/ko_line.h"

namespace ocr::kocr {

namespace {

constexpr EngineCharCode kEllipsis = 0xA6A1;

EngineCharCode Top(const OcrNode* n) {
    return n->cand.count > 0 ? n->cand.codes[0] : 0;
}
int D0(const OcrNode* n) {
    return n->cand.count > 0 ? n->cand.distances[0] : 0xFFFF;
}
std::uint16_t Rotate(EngineCharCode code) {
    return static_cast<std::uint16_t>((code << 8) | (code >> 8));
}

// Ink of the page at (x, row from the bottom); outside the image is paper.
bool Ink(const OcrImage& page, int x, int y) {
    if (page.header == nullptr || page.bits == nullptr) return false;
    const int w = page.header->biWidth, h = std::abs(page.header->biHeight);
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const std::int64_t stride = DibStride(w, 1);
    return (page.bits[y * stride + (x >> 3)] & (0x80 >> (x & 7))) == 0;
}

// Reads the node's box again as one cell and writes the reading into it.
void Reclassify(KocrLineState* c, OcrNode* node) {
    SegmentCell cell{};
    cell.box = node->box;
    cell.boxExtra = node->tag;
    KocrLineState local = *c;
    local.cells = &cell;
    local.segCount = 1;
    kocr::SegCellClassify(&local, 0, static_cast<int>(c->charSize), 0, 1);
    CellToNode(&cell, node);
}

bool IsStrokeCode(EngineCharCode code) {
    return code == '1' || code == 'I' || code == 'l' || code == '|' || code == '}';
}

}  // namespace

void KocrNodeRepair(KocrLineState* c) {
    if (c->line == nullptr || (c->readingDirection != 0 && c->readingDirection != 2) || c->hanziWidth == 0) return;
    const int size = static_cast<int>(c->charSize);
    for (OcrNode* n = c->line->firstChild; n != nullptr;) {
        OcrNode* p = n->prev;
        OcrNode* q = n->next;
        const EngineCharCode code = Top(n);
        bool gone = false;
        if (IsStrokeCode(code) && p != nullptr && 10 * (n->box.right - p->box.left) < 12 * size) {
            const EngineCharCode pc = Top(p);
            const int ph = BoxHeight(p->box), nh = BoxHeight(n->box);
            if (pc < 256) {
                const bool ring = (pc == '0' || pc == 'O' || pc == 'o') && n->box.top > p->box.top &&
                                  p->box.bottom > n->box.bottom + 2 && 10 * ph < 8 * nh;
                const bool seven =
                    pc == '7' && p->box.top < n->box.top && n->box.bottom < p->box.bottom && 10 * ph < 8 * nh;
                if (ring || seven) {
                    p->box = {p->box.left, n->box.top, n->box.right, n->box.bottom};
                    Reclassify(c, p);
                    gone = true;
                }
            } else {
                const std::uint16_t key = Rotate(pc);
                std::uint16_t v = 0;
                if (n->box.left - p->box.right <= 5) v = CodePairFind(key, kSyllableBarTableA, 74);
                if (v == 0) v = CodePairFind(key, kSyllableBarTableB, 89);
                if (v != 0) {
                    p->cand.codes[0] = Rotate(v);
                    p->box.right = n->box.right;
                    p->box.top = std::max(p->box.top, n->box.top);
                    p->box.bottom = std::min(p->box.bottom, n->box.bottom);
                    gone = true;
                }
            }
        } else if ((code == '-' || code == '.' || code == '`' || code == ':') && p != nullptr &&
                   n->box.left - p->box.right <= 1) {
            const int q4 = BoxHeight(p->box) / (code == ':' ? 5 : 4);
            const bool inside = code == ':' ? n->box.top <= p->box.top - q4 && p->box.bottom + q4 <= n->box.bottom
                                            : n->box.top < p->box.top - q4 && p->box.bottom + q4 < n->box.bottom;
            if (inside) {
                p->box.right = n->box.right;
                Reclassify(c, p);
                gone = true;
            }
        } else if ((code == '<' || code == '{' || ((code == 'C' || code == 'c') && D0(n) > 1850)) && p != nullptr &&
                   n->box.left - p->box.right <= 1 && Top(p) >= 256) {
            const int w = BoxWidth(n->box);
            std::vector<int> counts(static_cast<std::size_t>(w), 0);
            for (int x = 0; x < w; ++x)
                for (int y = n->box.bottom; y <= n->box.top; ++y)
                    counts[x] += Ink(c->page, n->box.left + x, y) ? 1 : 0;
            for (int k = 0; k + 1 < w; ++k)
                if (counts[k] + 3 < counts[k + 1]) {
                    p->box.right = static_cast<std::int16_t>(n->box.left + k);
                    Reclassify(c, p);
                    n->box.left = static_cast<std::int16_t>(n->box.left + k + 1);
                    Reclassify(c, n);
                    break;
                }
        }
        if (!gone && code == '.' && q != nullptr && q->next != nullptr && Top(q) == '.' && Top(q->next) == '.' &&
            std::abs(q->box.bottom - n->box.bottom) < 5 && std::abs(q->next->box.bottom - n->box.bottom) < 5) {
            OcrNode* third = q->next;
            n->cand.count = 1;
            n->cand.codes[0] = kEllipsis;
            n->box.right = third->box.right;
            OcrNode* after = third->next;
            ReturnCharacter(c->list, q);
            ReturnCharacter(c->list, third);
            n = after;
            continue;
        }
        if (gone) ReturnCharacter(c->list, n);
        n = q;
    }
}

}  // namespace ocr::kocr
