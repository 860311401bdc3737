// The result filter and the user dictionary check are not built yet: the filter changes nothing and no
// user dictionary is accepted.
#include "word_strings.h"

HWR_NAMESPACE_BEGIN

void FilterResult(WordSegParam&, int, int, SegBlock*) {}
int VerifyUserDict(const uint8_t*) {
    return 0;
}

HWR_NAMESPACE_END
