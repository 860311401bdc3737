// Splitting a character node at one of its strokes: the strokes written after it form a new character.
#include "segment.h"

HWR_NAMESPACE_BEGIN

#if HWR_IS_ENGLISH
void SplitCharByStrokeIndex(bList* tree, bListNode* line, bListNode* c, int16_t key) {
    bListNode* fresh = RequestCharacter(tree, line, c, c->next, TreeRect{0, 0, 0, 0});
    if (fresh == nullptr) return;
    bListNode* at = c->firstChild;
    while (at && static_cast<int16_t>(at->key) != key)
        at = at->next;
    if (at == nullptr) return;
    MoveCharacterStrokes(tree, c, at, fresh);
    SortStroke(tree, fresh, 1);
}
#endif

HWR_NAMESPACE_END
