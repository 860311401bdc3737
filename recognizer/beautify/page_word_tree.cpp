// The page's line and word tree without recognition, as hwr wordtree prints it: the tree the word-ink
// builder makes, copied out of the page's work record.
#include <hwrkernel/page_word_tree.h>

#include "word_ink_tree.h"

// Builds the page record from the points, has the tree built from the ink alone, then walks the
// first group's lines, words and strokes into plain vectors. The output holds values only, no node
// pointers, so it stays usable after the page memory is given back. Both ways out free the page,
// and lines are cleared first, so a failure leaves them empty.
HWR_NAMESPACE_BEGIN

namespace {

TreeBox box_of(const bListNode* n) {
    return {n->left, n->top, n->right, n->bottom};
}

}  // namespace

int16_t BuildPageWordTree(HWRData* handle, point_type* list, uint32_t mode, bool separate, int kind,
                          PageWordTree* out) {
    out->lines.clear();
    PageParam page{};
    if (SetParamPage(&page, handle, mode, list, 1) != 1) {
        FreeMemPage(&page);
        return 254;
    }
    GetInkInfo(&page);
#if HWR_IS_ENGLISH
    const int16_t r = Build_Blist_Without_RecogResult(handle, &page, mode, list, separate ? 1 : 0,
                                                      static_cast<int16_t>(kind));
#else
    (void)kind;
    const int16_t r = Build_Blist_Without_RecogResult(handle, &page, mode, list, separate ? 1 : 0);
#endif
    // Read before the page is freed, and set even when the build fails, so a nonzero result can
    // come with a height and no lines.
    out->height = page.maxY;
    if (r == 0 && page.tree.firstGroup)
        for (const bListNode* l = page.tree.firstGroup->firstChild; l; l = l->next) {
            PageTreeLine& line = out->lines.emplace_back();
            line.box = box_of(l);
            for (const bListNode* w = l->firstChild; w; w = w->next) {
                PageTreeWord& word = line.words.emplace_back();
                word.key = w->key;
                word.box = box_of(w);
                for (const bListNode* s = w->firstChild; s; s = s->next)
                    word.strokes.push_back(s->key);
            }
        }
    FreeMemPage(&page);
    return r;
}

HWR_NAMESPACE_END
