// Latin words inside Arabic lines: the word and character records of one line, the decision per word, the
// re-reading in English with its merge back, and the pixel tests that tell whether a word looks Arabic.
#pragma once
#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"

namespace ocr {

// One record layout for words and characters. A word's link is its first character record, a character's
// the previous character of its word; next is the following word, or the following character of the word.
struct ArabicBoxRecord {
    PackedRect box;
    std::uint16_t boxExtra;
    std::uint8_t keep;  // 1 keep the Arabic reading, 0 read the word again in English
    ArabicBoxRecord* link;
    ArabicBoxRecord* next;
};

// Puts the English reading in place of the Arabic line's characters that its first and last characters
// cover; false when nothing matches or a node cannot be had.
bool ArabicMergeRereadWord(OcrNodeList* list, OcrNode* arabicLine, OcrNode* englishLine);

// True when the word's pixels look like Arabic script (page image of 1 bit per pixel).
bool ArabicWordImageTest(const ArabicBoxRecord* word, OcrImage image);

// The pixel routines of the test. Pixels outside the image count as ink.
bool PixelIsBackground(int x, int y, int width, int height, int stride, const std::uint8_t* bits);
void RowInkProfile(std::uint16_t* profile, int firstRow, int endRow, int firstColumn, int endColumn,
                   int* bestRow, int* bestCount, OcrImage image);
void LongestBandRun(int x0, int x1, int row, int* longest, int* previous, int* end, int* start,
                    OcrImage image);
// factor100: the height factor in hundredths (145 or 175).
void WordCharHeight(const ArabicBoxRecord* word, int threshold, int height, int width1, int bestCount,
                    int* avgHeight, int* factor100);
bool RunIsLong(int run, int reference, bool strict, int factor100);
void RowInkExtent(PackedRect box, int row, int* leftEdge, int* rightEdge, OcrImage image);
bool ColumnStrokeEnds(PackedRect box, int x, int* count, int* first, int* second, OcrImage image);
bool BottomGapTest(PackedRect c, OcrImage image);
bool TopMarkTest(PackedRect c, OcrImage image);
bool RightTailTest(PackedRect c, OcrImage image);
bool TwoBarTest(PackedRect c, OcrImage image);
bool TwoBandTest(PackedRect c, OcrImage image);
bool LeftEdgeTest(PackedRect c, OcrImage image);

}  // namespace ocr
