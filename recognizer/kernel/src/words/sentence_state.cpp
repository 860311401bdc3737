// The English sentence entry's process-wide values (sentence_state.h).
#include "sentence_state.h"

#if HWR_IS_ENGLISH
namespace hwr {
namespace eng {

int32_t bAllowDiff = 0;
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

}  // namespace eng
}  // namespace hwr
#endif
