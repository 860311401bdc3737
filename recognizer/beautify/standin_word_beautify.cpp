// The word normalisation of a line is not built yet: it leaves the ink, the base and half lines and the
// turning points as they are, and succeeds.
#include "word_ink_tree.h"

HWR_NAMESPACE_BEGIN

#if HWR_IS_ENGLISH
int16_t BeautifyLineInkWord_Pellam(PageParam*, HWRData*, bListNode*, point_type*, WordNormalizationState*) {
    return 0;
}
#endif

HWR_NAMESPACE_END
