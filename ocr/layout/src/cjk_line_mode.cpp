// Line finding for the CJK analysis codes: page components labelled into the context's tree, the passes
// in their order by text direction, and the line boxes in page coordinates.
#include <algorithm>

#include "cjk_steps.h"
#include "ocrlayout/doc_analysis.h"

namespace ocr {

namespace cjk {

namespace {

// Turns a page image into text line boxes. GetLineByMode labels and filters the components,
// records the direction in each group's weight and hands over to GetLineByDirection, whose passes
// clean, orient, chain and split the nodes in place. They share the one tree in the context, and
// passes that remove nodes can empty it, so HasGroup is asked again between them and an empty tree
// ends the run with 0. The caller then destroys the list and returns -1; on success the list stays
// in the context.
int GetLineByDirection(DaContext* context, int direction, bool korean, OcrImage image) {
    const int W = image.header->biWidth, H = image.header->biHeight;
    int a = 0, b = 0, c = 0;
    int pw = W, ph = H;
    if (direction == kDirectionHorizontal || direction == kDirectionVertical) {
        if (context->list.firstGroup->weight == kGroupVertical) {
            TurnVerticalGroups(image, context, 3);
            // The turn exchanges the page's sides, so the limits for DropHugeComponents swap too:
            // a page 1000 wide and 800 high is measured as 800 by 1000.
            pw = H;
            ph = W;
        }
    } else {
        EstimateCharSize(context, &a, &b, &c, image);
        if (!korean) {
            auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
            const std::int16_t t1 = s16(100 * a), t2 = s16(100 * b), t3 = s16(14 * std::max(a, b)),
                               t4 = s16(15 * a);
            JoinBrokenChars(context, t1, t2, t3, t4, a, b, &c);
            if (JoinCrossingPieces(context, &c) == 1) JoinBrokenChars(context, t1, t2, t3, t4, a, b, &c);
        }
    }
    // A component over two rows of horizontal Chinese or Japanese is cut between them. Not Korean: the jamo
    // of a syllable drawn as pieces one over the other look like two rows to the cut's test.
    if (direction == kDirectionHorizontal && !korean) SplitRowSpanningComponents(context, image);
    DropThinNodes(context);
    DropHugeComponents(context, pw, ph);
    if (!HasGroup(context)) return 0;
    JoinOverlappingComponents(context);
    if (!HasGroup(context)) return 0;
    int stepDirection = direction;
    if (direction == kDirectionHorizontal || direction == kDirectionVertical) {
        SetNodeOrientation(context, direction);
    } else {
        SetNodeOrientation(context, 4);
        OcrNode* group = context->list.firstGroup;
        ClassifyCharDirection(group, W, H, a, b, c);
        ResolveCharDirection(group, W, H, a, b, c);
        // Korean pages take a single direction for all nodes by majority; the others keep the
        // directions resolved per character above.
        if (korean) {
            stepDirection = MajorityDirection(context);
            SetNodeOrientation(context, stepDirection);
        }
        TurnVerticalCharacters(image, context, 3);
    }
    GetLineSteps(context, stepDirection, a, b, c, image);
    if (!HasGroup(context)) return 0;
    MergeCellsByProjection(context);
    if (!HasGroup(context)) return 0;
    SplitWideCells(context, image);
    if (!HasGroup(context)) return 0;
    DropThinNodes(context);
    return HasGroup(context) ? 1 : 0;
}

void Fail(DaContext* context) {
    bListDestructor(&context->list);
    context->list.nodes = nullptr;
}

}  // namespace

}  // namespace cjk

std::int32_t GetLineByMode(OcrImage image, DaContext* context, std::uint32_t direction,
                           std::int32_t* lineBoxCount, LineBox* lineBoxes, std::int32_t maxBoxes) {
    using namespace cjk;
    if (image.header == nullptr) return -1;
    // A null context is a size query, answered before anything is written to the outputs.
    if (context == nullptr) return kDaContextSize;
    *lineBoxCount = 0;
    if (DaContextInit(context) == 0) return -1;
    if (LabelPageComponents(context, image) == 0) {
        Fail(context);
        return -1;
    }
    const int W = image.header->biWidth, H = image.header->biHeight;
    FilterPageComponents(W, H, context);
    if (!HasGroup(context)) {
        Fail(context);
        return -1;
    }
    // Bit 0 is the Korean flag and the remaining bits the direction: 3 gives dir 2 with korean
    // set.
    const int dir = static_cast<int>(direction & ~1u);
    const bool korean = (direction & 1u) != 0;
    for (OcrNode* g = context->list.firstGroup; g != nullptr; g = g->next)
        g->weight = dir == kDirectionVertical ? kGroupVertical : kGroupHorizontal;
    if (GetLineByDirection(context, dir, korean, image) == 0) {
        Fail(context);
        return -1;
    }
    std::int32_t k = 0;
    // Lines past maxBoxes are left out without an error; the count tells how many were written.
    for (OcrNode* g = context->list.firstGroup; g != nullptr && k < maxBoxes; g = g->next) {
        for (OcrNode* l = g->firstChild; l != nullptr && k < maxBoxes; l = l->next) {
            const PackedRect b = l->box;
            // These boxes are in turned coordinates, so the pairs swap back: left 10, right 200,
            // bottom 30, top 50 becomes 30, 10, 50, 200.
            if (dir == kDirectionVertical || l->orient == 1) {
                lineBoxes[k] = LineBox{std::min(b.top, b.bottom), std::min(b.left, b.right),
                                       std::max(b.top, b.bottom), std::max(b.left, b.right)};
            } else {
                // Node boxes count rows from the bottom of the page, line boxes from the top: with
                // H 1000, top 900 and bottom 870 become 99 and 129.
                lineBoxes[k] = LineBox{b.left, H - 1 - b.top, b.right, H - 1 - b.bottom};
            }
            ++k;
        }
    }
    *lineBoxCount = k;
    return 0;
}

}  // namespace ocr
