// Hand-built document trees for the layout tests: groups of lines of characters in a document context,
// boxes in node coordinates (rows counted from the bottom, top >= bottom).
#pragma once

#include <cstdlib>
#include <vector>

#include "ocrlayout/da_context.h"

namespace ocr::testing {

class TreeBuilder {
  public:
    TreeBuilder() : context_(static_cast<DaContext*>(std::malloc(sizeof(DaContext)))) {
        DaContextInit(context_);
    }
    ~TreeBuilder() { std::free(context_); }
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    OcrNodeList* tree() { return &context_->list; }
    DaContext* context() { return context_; }

    OcrNode* Group(PackedRect box, std::uint16_t charSize = 20, std::uint16_t orient = 0) {
        OcrNode* last = tree()->firstGroup;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        OcrNode* g = RequestGroup(tree(), last, nullptr, box, 0);
        g->charSize = charSize;
        g->orient = orient;
        return g;
    }
    OcrNode* Line(OcrNode* group, PackedRect box) {
        OcrNode* last = group->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        OcrNode* l = RequestLine(tree(), group, last, nullptr, box, 0);
        l->orient = group->orient;
        return l;
    }
    OcrNode* Char(OcrNode* line, PackedRect box) {
        OcrNode* last = line->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        OcrNode* c = RequestCharacter(tree(), line, last, nullptr, box, 0);
        c->orient = line->orient;
        return c;
    }
    // A line of `count` square characters of `size` pixels, `gap` apart, from (left, top) downwards.
    OcrNode* TextLine(OcrNode* group, int left, int top, int count, int size, int gap) {
        const int right = left + count * (size + gap) - gap - 1;
        OcrNode* line = Line(group, Box(left, top, right, top - size + 1));
        for (int k = 0; k < count; ++k) {
            const int x = left + k * (size + gap);
            Char(line, Box(x, top, x + size - 1, top - size + 1));
        }
        return line;
    }
    std::vector<OcrNode*> Groups() {
        std::vector<OcrNode*> out;
        for (OcrNode* g = tree()->firstGroup; g != nullptr; g = g->next)
            out.push_back(g);
        return out;
    }
    static PackedRect Box(int left, int top, int right, int bottom) {
        return PackedRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                          static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
    }

  private:
    DaContext* context_;
};

}  // namespace ocr::testing
