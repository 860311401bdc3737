// Candidate strings, the case check and resort, and the whole-word symbol check are not built yet: a
// word gets no candidate strings, so its result lists no reading.
#include "word_stages.h"

HWR_NAMESPACE_BEGIN

int16_t GetCandidateStr(WordSegParam& param, int, int) {
    param.candidateCount = 0;
    return 0;
}
int16_t GetCandidateStrByBox(WordSegParam& param, const int16_t*, int) {
    param.candidateCount = 0;
    return 0;
}
void CheckUpperLower(WordSegParam&) {}
void ResortResult(WordSegParam&) {}
void RecogSymbol(WordSegParam&) {}

HWR_NAMESPACE_END
