// The plain build's word tree for hwr wordtree.
#include "word_tree.h"

#include "beautify/word_ink_tree.h"

namespace hwrtool {
#define HWR_WORD_TREE_FN wordTreePlain
#include "word_tree.inc"
}  // namespace hwrtool
