// The English build's word tree for hwr wordtree --eng.
#define HWR_ENGLISH_BUILD 1
#include "word_tree.h"

#include "beautify/word_ink_tree.h"

namespace hwrtool {
#define HWR_WORD_TREE_FN wordTreeEng
#include "word_tree.inc"
}  // namespace hwrtool
