// The line passes of later work are not built yet: phrase correction and English word paths leave the
// line as it is.
#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

int PhraseCorrect(HWRData*, bList*, bListNode*, uint32_t, int) {
    return 0;
}
int PhraseCorrectP(HWRData*, bList*, bListNode*, uint32_t, int, int16_t*) {
    return 0;
}
void FillEngDictPathToResultLine(LineParam&, DPPath*) {}

HWR_NAMESPACE_END
