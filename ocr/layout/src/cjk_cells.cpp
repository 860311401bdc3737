// Character cells of CJK lines: the components in one run of inked columns of a line become one cell.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cjk_steps.h"

namespace ocr::cjk {

int MergeCellsByProjection(DaContext* context) {
    OcrNodeList* list = &context->list;
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next) {
            const int left = line->box.left;
            const int width = line->box.right - left + 1;
            if (width < 1 || line->firstChild == nullptr) continue;
            auto* profile = static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(width), 2));
            if (profile == nullptr) return 0;
            std::vector<OcrNode*> chars;
            for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
                chars.push_back(c);
                const int dw = c->box.right - c->box.left;
                const int m = dw > 4 ? 2 : 0;
                const int h = c->box.top - c->box.bottom + 1;
                for (int x = c->box.left + m; x <= c->box.right - m - 1; ++x) {
                    if (x - left >= 0 && x - left < width)
                        profile[x - left] = static_cast<std::uint16_t>(profile[x - left] + h);
                }
            }
            int s = 0;
            while (s < width) {
                if (profile[s] == 0) {
                    ++s;
                    continue;
                }
                int e = s;
                while (e < width && profile[e] != 0)
                    ++e;
                bool any = false;
                PackedRect u{};
                std::uint32_t weight = 0;
                std::uint16_t orient = line->orient;
                for (OcrNode*& c : chars) {
                    if (c == nullptr) continue;
                    const int centre = ((c->box.left + c->box.right) >> 1) - left;
                    if (centre < s || centre > e) continue;
                    if (!any) {
                        u = c->box;
                        orient = c->orient;
                    } else {
                        RectUnion(u, c->box, &u);
                    }
                    any = true;
                    weight += c->weight;
                    ReturnCharacter(list, c);
                    c = nullptr;
                }
                if (any) {
                    OcrNode* cell = RequestCharacter(list, line, nullptr, line->firstChild, u, 0);
                    if (cell == nullptr) {
                        std::free(profile);
                        return 0;
                    }
                    cell->weight = weight;
                    // The cell keeps the frame of its components.
                    cell->orient = orient;
                }
                s = e;
            }
            std::free(profile);
        }
    }
    return 1;
}

}  // namespace ocr::cjk
