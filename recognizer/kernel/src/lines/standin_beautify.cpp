// Ink beautification is not built yet: a line's strokes are written out unchanged, each at its own point
// slots, and a line without characters fails as it will then.
#include "segment.h"

HWR_NAMESPACE_BEGIN
namespace {

int16_t copy_line_ink(PageParam* page, bListNode* line, point_type* out) {
    if (line == nullptr || line->firstChild == nullptr) return -1;
    for (const bListNode* c = line->firstChild; c; c = c->next)
        for (const bListNode* s = c->firstChild; s; s = s->next) {
            const int k = static_cast<int16_t>(s->key);
            if (k < 0 || k >= page->strokeCount) continue;
            const int from = k == 0 ? 0 : page->strokeEnd[k - 1];
            for (int i = from; i < page->strokeEnd[k]; ++i)
                out[i] = page->points[i];
        }
    return 0;
}

}  // namespace

int16_t BeautifyLineInkChar(PageParam* page, bListNode* line, point_type* out) {
    return copy_line_ink(page, line, out);
}

int16_t BeautifyLineInkWord(PageParam* page, bListNode* line, point_type* out) {
    return copy_line_ink(page, line, out);
}

HWR_NAMESPACE_END
