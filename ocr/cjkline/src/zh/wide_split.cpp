// Splitting written-back character nodes that are far too wide for one character of the line (touching
// characters) into their ink pieces, each read on its own.
#include <cstdlib>
#include <vector>

#include "ocrcjkline/cocr_line.h"

namespace ocr {

namespace {
constexpr int kMaxPieces = 10;  // ink pieces a wide node is split into at most
}  // namespace

void WideNodeSplitPass(CocrLineContext* c) {
    if (c->readingDirection != kReadAcross && c->readingDirection != kReadAcrossOther) return;
    const int HW = c->hanziWidth, HH = c->hanziHeight;
    if (HW == 0 || 10 * HW < 6 * HH) return;
    // The pieces are read in a copy of the context whose lattice and segment arrays describe them.
    CocrLineContext copy = *c;
    SegSize sizes[kMaxPieces];
    std::int16_t gaps[kMaxPieces] = {};
    std::uint16_t shapes[kMaxPieces];
    copy.sizes = sizes;
    copy.gaps = gaps;
    copy.shapes = shapes;
    for (OcrNode* node = c->line->firstChild; node != nullptr;) {
        OcrNode* following = node->next;
        const int w = BoxWidth(node->box), h = BoxHeight(node->box);
        if (h <= HH / 2 || w + HW / 2 < 2 * HW || 10 * w <= 13 * h) {
            node = following;
            continue;
        }
        NodePiece pieces[kMaxPieces];
        const int count = WideNodePieces(node, c, pieces, kMaxPieces);
        if (count < 2) {
            node = following;
            continue;
        }
        copy.cells = static_cast<SegmentCell*>(
            std::calloc(static_cast<std::size_t>(kSegMaxSpan) * count, sizeof(SegmentCell)));
        copy.marks = static_cast<std::uint16_t*>(
            std::calloc(static_cast<std::size_t>(kSegMaxSpan) * count, sizeof(std::uint16_t)));
        if (copy.cells == nullptr || copy.marks == nullptr) {
            std::free(copy.cells);
            std::free(copy.marks);
            return;
        }
        PackedRect boxes[10];
        for (int k = 0; k < count; ++k) {
            boxes[k] = pieces[k].box;
            copy.cells[k].box = pieces[k].box;
            copy.cells[k].boxExtra = pieces[k].boxExtra;
        }
        for (int k = 0; k < count; ++k) {
            sizes[k] = {BoxWidth(boxes[k]), BoxHeight(boxes[k])};
            gaps[k] = k + 1 < count ? static_cast<std::int16_t>(boxes[k + 1].left - boxes[k].right - 1) : 0;
            shapes[k] = SegShapeOf(boxes, count, k, c->orientation);
        }
        copy.segCount = static_cast<std::int16_t>(count);
        auto* path =
            static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(count), sizeof(std::int16_t)));
        if (path != nullptr) {
            std::uint16_t found = 0;
            SegRangeBestPath(&copy, static_cast<int>(c->charSize), path, &found, 0, count - 1, 0);
            // Every piece becomes a node of its own; the nodes added here carry boxExtra 0.
            SegCellToNode(copy.cells[0], node);
            OcrNode* previous = node;
            for (int k = 1; k < count; ++k) {
                OcrNode* added =
                    RequestCharacter(c->list, c->line, previous, previous->next, copy.cells[k].box, 0);
                if (added == nullptr) break;
                SegCellToNode(copy.cells[k], added);
                previous = added;
            }
            std::free(path);
        }
        std::free(copy.cells);
        std::free(copy.marks);
        node = following;
    }
}

}  // namespace ocr
