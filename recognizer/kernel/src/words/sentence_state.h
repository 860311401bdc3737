// The values the English sentence entry keeps for the word recogniser while a sentence is recognised:
// whether a sentence is running, the sentence's mean stroke size, the current word's index, first
// stroke and box, and the per-sentence tables of base lines, half lines and turning points that the
// line normalisation fills. Process-wide, English build only.
#pragma once

#include "../build.h"

#include <cstdint>

#if HWR_IS_ENGLISH
namespace hwr {
namespace eng {

extern int32_t bAllowDiff;
// 1 while the sentence entry runs. Its page services read words through the word API before the sentence
// mode is set, and those words are read as the word API reads a word alone (word_driver.cpp).
extern int32_t bSentenceRunning;
// 1 while a word read on its own through the word API is read in the sentence mode (word_driver.cpp);
// the confusable-letter retry of the path string cost is left out for it.
extern int32_t bWordAlone;
extern int32_t bItalicLine;
extern int32_t Avg_Stroke_Width;
extern int32_t Avg_Stroke_Height;
extern int16_t CurrCharIndex;
extern int16_t CurrChar_StrokeIndexBeg;
extern int16_t RectTop_Word;
extern int16_t RectBottom_Word;
// Five 16-bit values per word: a line as (x0, y0, x1, y1) and one spare value.
extern int16_t* pBaseLine_Char;
extern int16_t* pHalfLine_Char;
// Eight 16-bit values per turning point: word 2 the word index, word 3 the sentence stroke index, words
// 6 and 7 the point; the list ends at an entry whose point is (0, 0).
extern int16_t* pUpDownPoint;

// Entries the three tables have room for, so that readers stay inside them.
extern int32_t LineEntryCapacity;
extern int32_t UpDownPointCapacity;

inline constexpr int kLineEntryWords = 5;
inline constexpr int kUpDownEntryWords = 8;

// Turning points the sentence table makes room for: ten a stroke, and never fewer than the ink has
// points, since each turning point is a point of the ink. A word written in one cursive stroke has
// two for every down stroke of its letters.
int UpDownPointRoom(int strokes, int points);

// The current word's middle zone (base line less half line, each the mean of its two ends), or 0
// while either line is not there.
int CurrentWordMidZone();

}  // namespace eng
}  // namespace hwr
#endif
