// Regrouping of lines by character alignment, offered beside CJK line finding: each line's characters are
// relabelled into lines by the alignment of their centres, and lines of a group whose boxes mostly
// overlap are merged.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "cjk_steps.h"

namespace ocr::cjk {

namespace {

// A line whose weight holds this value is passed over by MergeOverlappingLines, both as the line
// that takes characters and as the one that gives them up.
constexpr std::uint32_t kNeverMerged = 9999;

inline int RegroupCentreX(const OcrNode* n) {
    return (n->box.left + n->box.right) >> 1;
}
inline int RegroupCentreY(const OcrNode* n) {
    return (n->box.bottom + n->box.top) >> 1;
}

}  // namespace

// Symmetric in a and b: the centre row of either must lie strictly inside the rows of the other. A
// box whose top is at most one above its bottom therefore is not aligned even with itself: rows 10
// to 11 give centre 10, which is not over the bottom.
int CentresAligned(const OcrNode* a, const OcrNode* b) {
    const bool close = std::abs(RegroupCentreX(a) - RegroupCentreX(b)) < 4 * (std::max(Dh(a), Dh(b)) + 1);
    if (a->box.bottom < RegroupCentreY(b) && RegroupCentreY(b) < a->box.top && close) return 1;
    return close && b->box.bottom < RegroupCentreY(a) && RegroupCentreY(a) < b->box.top ? 1 : 0;
}

// Fills labels[0..count-1], duplicates included, and puts the smallest at labels[count + 1],
// leaving labels[count] unset. For n characters the buffer needs n + 2 entries.
int CollectAlignedLabels(const OcrNode* first, const OcrNode* x, std::int32_t* labels) {
    int count = 0;
    std::int32_t smallest = 999999;
    for (const OcrNode* s = first; s != nullptr; s = s->next) {
        if (!CentresAligned(s, x)) continue;
        labels[count++] = static_cast<std::int32_t>(s->weight);
        smallest = std::min(smallest, static_cast<std::int32_t>(s->weight));
    }
    labels[count + 1] = smallest;
    return count;
}

// Each round moves out the characters that share the first one's label, so the line empties after
// as many rounds as it has labels.
void SplitLineByLabel(DaContext* context, OcrNode* line) {
    OcrNodeList* list = &context->list;
    OcrNode* group = line->parent;
    while (line->firstChild != nullptr) {
        OcrNode* piece = RequestLine(list, group, nullptr, group->firstChild, PackedRect{0, 0, 0, 0}, 0);
        if (piece == nullptr) break;
        OcrNode* first = line->firstChild;
        // The first character stays until last because its weight is what the others are compared
        // with; next is read before ChangeLine relinks c.
        for (OcrNode* c = first->next; c != nullptr;) {
            OcrNode* next = c->next;
            if (c->weight == first->weight) ChangeLine(line, c, piece);
            c = next;
        }
        ChangeLine(line, first, piece);
    }
    // When a piece could not be had, the line still holds the remaining characters and is kept.
    if (line->firstChild == nullptr) ReturnLine(list, line);
    AdjustGroupLines(list, group);
}

// Alignment carries over from neighbour to neighbour. With labels 1, 2, 3, where 2 is aligned with
// 1 and 3 but those two are not with each other, the first pass gives 1, 1, 3 and the second 1, 1,
// 1. The characters' former weights are lost.
int LabelAlignedCharacters(DaContext* context, OcrNode* line) {
    std::uint32_t n = 0;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        c->weight = ++n;
    std::unique_ptr<std::int32_t[]> labels(new (std::nothrow) std::int32_t[2 * (n + 1)]);
    if (labels == nullptr) return 0;
    for (const OcrNode* x = line->firstChild; x != nullptr; x = x->next) {
        const int count = CollectAlignedLabels(line->firstChild, x, labels.get());
        if (count == 0) continue;
        const std::int32_t smallest = labels[count + 1];
        // Every holder of a collected label changes, not just those aligned with x, so groups
        // joined earlier stay whole.
        for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
            if (std::find(labels.get(), labels.get() + count, static_cast<std::int32_t>(c->weight)) !=
                labels.get() + count)
                c->weight = static_cast<std::uint32_t>(smallest);
    }
    SplitLineByLabel(context, line);
    return 1;
}

int MergeOverlappingLines(DaContext* context, OcrNode* group) {
    OcrNodeList* list = &context->list;
    auto area = [](const OcrNode* l) {
        return static_cast<std::uint32_t>(l->box.right - l->box.left) *
               static_cast<std::uint32_t>(l->box.top - l->box.bottom);
    };
    int any = 0;
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        std::uint32_t areaL = area(l);
        bool merged = false;
        for (OcrNode* m = group->firstChild; m != nullptr;) {
            OcrNode* next = m->next;
            if (m == l || l->weight == kNeverMerged || m->weight == kNeverMerged) {
                m = next;
                continue;
            }
            const int left = std::max(l->box.left, m->box.left), right = std::min(l->box.right, m->box.right);
            const int bottom = std::max(l->box.bottom, m->box.bottom), top = std::min(l->box.top, m->box.top);
            if (right >= left && top >= bottom) {
                const std::uint32_t overlap =
                    static_cast<std::uint32_t>(right - left) * static_cast<std::uint32_t>(top - bottom);
                // Strictly over eight tenths of the smaller area: with areas 1000 and 400, an
                // overlap of 330 merges and 320 does not. A box without extent in one direction
                // has area 0 and never merges.
                if (10u * overlap > 8u * std::min(areaL, area(m))) {
                    while (m->firstChild != nullptr)
                        ChangeLine(m, m->firstChild, l);
                    ReturnLine(list, m);
                    areaL = area(l);
                    merged = true;
                    any = 1;
                }
            }
            m = next;
        }
        if (merged) SortCharacter(l, 1);
    }
    return any;
}

int RegroupLinesByAlignment(DaContext* context) {
    for (OcrNode* g = context->list.firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* l = g->firstChild; l != nullptr;) {
            OcrNode* next = l->next;
            // A failure ends the whole run, leaving groups already handled regrouped.
            if (LabelAlignedCharacters(context, l) == 0) return 0;
            l = next;
        }
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next)
            SortCharacter(l, 1);
        // Repeated because a line that has grown may now cover one it was compared with earlier;
        // each merge uses up a line, so this ends.
        while (MergeOverlappingLines(context, g) == 1) {
        }
    }
    return 1;
}

}  // namespace ocr::cjk
