// The line-box finishing step of line finding: the first group's lines in reading order within row
// bands, written to the caller's boxes in page coordinates.
#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_nodes.h"
#include "skew_page.h"

namespace ocr {

namespace {

// Node boxes count rows up from the page bottom, so top is the larger value. With height 100, top
// 79 and bottom 60 become 20 and 39, counted down.
skew::SkewBox FromBottom(PackedRect b, int height) {
    return skew::SkewBox{b.left, static_cast<std::int16_t>(height - 1 - b.top), b.right,
                         static_cast<std::int16_t>(height - 1 - b.bottom)};
}

// Two lines share a row band unless neither overlaps the other's rows by 60 %.
bool SameBand(const OcrNode* a, const OcrNode* b, int height) {
    const skew::SkewBox x = FromBottom(a->box, height), y = FromBottom(b->box, height);
    return !(skew::YOverlapBelow(x, y, 60) != 0 && skew::YOverlapBelow(y, x, 60) != 0);
}

}  // namespace

int FinishLineBoxes(OcrNodeList* tree, std::uint16_t direction, std::int32_t lineBoxCount, LineBox* lineBoxes,
                    int pageHeight, int pageWidth, bool leftToRight) {
    if (tree == nullptr || tree->firstGroup == nullptr) return -1;
    OcrNode* group = tree->firstGroup;
    OcrNode* position = group->firstChild;
    while (position != nullptr) {
        OcrNode* pick = position;
        for (OcrNode* c = position->next; c != nullptr; c = c->next) {
            if (c->orient != position->orient || !SameBand(c, position, pageHeight)) continue;
            // Equal edges are skipped, so ties keep their order and each move puts a strictly more
            // outward line in the slot, which lets the loop end.
            if (leftToRight ? c->box.left >= pick->box.left : c->box.right <= pick->box.right) continue;
            if (pick != position && !SameBand(c, pick, pageHeight)) continue;
            pick = c;
        }
        if (pick == position) {
            position = position->next;
        } else {
            MoveLineTo(pick, group, position->prev, position);
            // The search restarts from the moved line, whose band may take in lines that the old
            // one's did not.
            position = pick;
        }
    }
    // The tree is already reordered here, even when the caller asks for no boxes.
    if (lineBoxCount < 1) return 0;
    std::int32_t k = 0;
    // With fewer lines than boxes, the remaining entries stay untouched and the result is still 0.
    for (OcrNode* line = group->firstChild; line != nullptr && k < lineBoxCount; line = line->next, ++k) {
        PackedRect box = line->box;
        // Only the local copy is turned back, so the node keeps its turned box.
        if (direction == kDirectionVertical || line->orient == 1) {
            deRotationRECT(&box, 1, static_cast<std::int16_t>(pageHeight),
                           static_cast<std::int16_t>(pageWidth));
        }
        lineBoxes[k] = LineBox{box.left, pageHeight - 1 - box.top, box.right, pageHeight - 1 - box.bottom};
    }
    return 0;
}

}  // namespace ocr
