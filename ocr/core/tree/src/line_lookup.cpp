// Finding a line of an analysed tree by its running index.
#include "ocrcore/line_lookup.h"

namespace ocr {

OcrNode* OcrFindLine(OcrNodeList* tree, std::uint32_t index) {
    if (tree == nullptr) return nullptr;
    std::uint32_t seen = 0;
    for (OcrNode* group = tree->firstGroup; group != nullptr; group = group->next) {
        for (OcrNode* line = group->firstChild; line != nullptr; line = line->next) {
            if (seen++ == index) return line;
        }
    }
    return nullptr;
}

}  // namespace ocr
