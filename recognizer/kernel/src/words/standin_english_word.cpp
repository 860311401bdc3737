// The plain sentence path, word learning, prefix completion and the user dictionary are not built yet:
// they find no words, learn nothing and keep no user dictionary.
#include "words.h"

HWR_NAMESPACE_BEGIN

int16_t RecogSentence(HWRData*, int16_t, int16_t* out) {
    if (out) out[0] = 0;
    return 0;
}
uint16_t StringAI(HWRData*, const int16_t*) {
    return 0;
}
int16_t GetPrefixStringA(HWRData*, const uint16_t*, uint16_t*, int16_t) {
    return 0;
}
int16_t GetCorrectPrefixStringA(HWRData*, const uint16_t*, uint16_t*, int16_t, int16_t) {
    return 0;
}
int16_t UserDictRegression(HWRData*) {
    return 0;
}
int16_t UserDictAdd(HWRData*, const uint16_t*) {
    return 0;
}

HWR_NAMESPACE_END
