// English detail matching, the result filter and the user dictionary check are not built yet: detail
// matching and the filter change nothing, and no user dictionary is accepted.
#include "word_strings.h"

HWR_NAMESPACE_BEGIN

int EngHWR_Detail_Matching(WordSegParam&, int, int, int, const StructResult*, int, SegBlock*) {
    return 1;
}
void FilterResult(WordSegParam&, int, int, SegBlock*) {}
int VerifyUserDict(const uint8_t*) {
    return 0;
}

HWR_NAMESPACE_END
