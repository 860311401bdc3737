// Words and lines at a point: the character classes of the phrase entries, the word cutter over a line's
// character records, and the two finders of the text line under a point of the analysed page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"

namespace ocr {

// A word's box with rows counted from the bottom: x0 smallest left, y0 largest row, x1 largest right, y1
// smallest row.
struct WordBox {
    std::int16_t x0 = 30000;
    std::int16_t y0 = 0;
    std::int16_t x1 = 0;
    std::int16_t y1 = 30000;
};

int IsWordLetter(std::uint16_t code, std::uint32_t language);
int IsPhraseSymbol(std::uint16_t code, std::uint32_t language);
int IsCjkOrKana(std::uint16_t code);
int IsChineseNumeral(std::uint16_t code);
int PointInBox(PackedRect box, int x, int y);
int IsColonOrFullStop(std::uint16_t code);

// The end of a line's records: a left of -1 or a negative count word.
inline bool IsRecordListEnd(const OcrCharResult& r) {
    return r.left == -1 || static_cast<std::int16_t>(r.count) < 0;
}

// Cuts the next word from `start`; writes at most `textCapacity` - 1 codes and a terminating 0. Returns
// the word's length (0 when the records end before a letter).
int NextWord(int height, std::uint32_t language, int maxGap, const OcrCharResult* records, int start,
             std::uint16_t* text, std::size_t textCapacity, WordBox* box, int* first, int* next);

// Index of the line under (x, y) (rows from the top), counting every line group by group; -1 without a
// tree, -3 when none holds the point. The near form also takes points within one line height of a line.
int LineAtPoint(const OcrNodeList* tree, int x, int y, const foundation::tagBITMAPINFOHEADER* header);
int LineNearPoint(const OcrNodeList* tree, int x, int y, const foundation::tagBITMAPINFOHEADER* header);
// The line of that numbering, or null.
OcrNode* LineOfIndex(const OcrNodeList* tree, int index);

}  // namespace ocr
