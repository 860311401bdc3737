// The phrase under a point (or between two points) of a recognised text line: a window of characters from
// the pointed one, a lattice of candidate phrases over it from the phrase dictionary or the open word
// index, the cheapest ways to cut it into phrases, and up to five alternatives written best first as a
// PhraseResultBuffer (x0, y0, x1, y1, text, 0, 0xFFFF per phrase; 0xFFFE at the end).
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace langres {

// 1 when at least one phrase was written, else 0 (the output then begins with 0xFFFE).
int PhraseExtractAtPoint(ocr::OcrImage image, ocr::OcrNodeList* tree, ocr::OcrNode* line,
                         std::uint32_t modeMask, std::int16_t x, std::int16_t second, std::int16_t y,
                         int interpolated, std::uint16_t* output, std::uint32_t capacity,
                         std::int32_t* firstWordRect);

// One multi-character cell of the lattice as the dictionary fills it: candidate values (the ranks of the
// characters' chosen candidates as decimal digits) and their scores, ascending.
struct PhraseCell {
    int count = 0;
    std::uint64_t values[10] = {};
    std::uint16_t scores[10] = {};
    std::uint32_t best = 1000000;
};

// Fills the cell of the phrase of `length` characters whose characters have the given candidates (Unicode
// values and distances, best first); the phrases come from the loaded phrase file.
PhraseCell PhraseCombineCjk(const std::uint16_t (*unicode)[10], const std::uint16_t (*distances)[10],
                            const int* counts, int length);

}  // namespace langres
