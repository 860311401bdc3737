// The English sentence entry's process-wide values (sentence_state.h).
#include "sentence_state.h"

#include <algorithm>

#if HWR_IS_ENGLISH
namespace hwr {
namespace eng {

int32_t bAllowDiff = 0;
int32_t bSentenceRunning = 0;
int32_t bWordAlone = 0;
int32_t bItalicLine = 0;
int32_t Avg_Stroke_Width = 0;
int32_t Avg_Stroke_Height = 0;
int16_t CurrCharIndex = 0;
int16_t CurrChar_StrokeIndexBeg = 0;
int16_t RectTop_Word = 0;
int16_t RectBottom_Word = 0;
int16_t* pBaseLine_Char = nullptr;
int16_t* pHalfLine_Char = nullptr;
int16_t* pUpDownPoint = nullptr;
int32_t LineEntryCapacity = 0;
int32_t UpDownPointCapacity = 0;

int UpDownPointRoom(int strokes, int points) {
    return std::max(std::max(strokes, 1) * 10, points + 1);
}

int CurrentWordMidZone() {
    if (pBaseLine_Char == nullptr || pHalfLine_Char == nullptr || CurrCharIndex < 0 ||
        CurrCharIndex >= LineEntryCapacity)
        return 0;
    const int16_t* b = pBaseLine_Char + CurrCharIndex * kLineEntryWords;
    const int16_t* h = pHalfLine_Char + CurrCharIndex * kLineEntryWords;
    // A word whose fit found no line keeps its entry's zeros.
    if ((b[0] == 0 && b[1] == 0) || (h[0] == 0 && h[1] == 0)) return 0;
    return std::max((b[1] + b[3]) / 2 - (h[1] + h[3]) / 2, 0);
}

}  // namespace eng
}  // namespace hwr
#endif
