// The phrase under a point (or between two points) of a recognised text line: a window of characters from
// the pointed one, a lattice of candidate phrases over it from the phrase dictionary or the open word
// index, the cheapest ways to cut it into phrases, and up to five alternatives written best first as a
// PhraseResultBuffer (x0, y0, x1, y1, text, 0, 0xFFFF per phrase; 0xFFFE at the end).
#pragma once

#include <cstdint>

#include "langres/u16_string.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace langres {

// 1 when at least one phrase was written, else 0 (the output then begins with 0xFFFE).
int PhraseExtractAtPoint(ocr::OcrImage image, ocr::OcrNodeList* tree, ocr::OcrNode* line,
                         std::uint32_t modeMask, std::int16_t x, std::int16_t second, std::int16_t y,
                         int interpolated, std::uint16_t* output, std::uint32_t capacity,
                         std::int32_t* firstWordRect);

// One multi-character cell of the lattice: candidate values (the ranks of the characters' chosen candidates
// as decimal digits, first character first) and their scores, ascending.
struct PhraseLatticeCell {
    int count = 0;
    std::uint64_t values[10] = {};
    std::uint16_t scores[10] = {};
    std::uint32_t best = 1000000;
};

// The cell of the phrase of `length` characters whose characters have the given candidates (Unicode values
// and distances, best first). The phrases come from the loaded phrase file (PhraseCombineCjk) or from the
// open word index (PhraseCombineIndex); for Japanese (language id 3) base forms of inflected words join
// them. `previous` is the first candidate of the character before the first (0: none) and `pair` the cell
// of the first two characters, which the Japanese pass consults for longer cells.
PhraseLatticeCell PhraseCombineCjk(const std::uint16_t (*unicode)[10], const std::uint16_t (*distances)[10],
                                   const int* counts, int length, int languageId = 1, U16 previous = 0,
                                   const PhraseLatticeCell* pair = nullptr);
PhraseLatticeCell PhraseCombineIndex(const std::uint16_t (*unicode)[10], const std::uint16_t (*distances)[10],
                                     const int* counts, int length, int languageId = 1, U16 previous = 0,
                                     const PhraseLatticeCell* pair = nullptr);
// A Thai word: the characters' candidates run together, looked up in the Thai word list.
PhraseLatticeCell PhraseCombineThai(const std::uint16_t (*unicode)[10], const std::uint16_t (*distances)[10],
                                    const int* counts, int length);

// Whether the engine code is one of the common Chinese surnames of the script (language id 1 traditional,
// 2 simplified).
bool IsChineseSurname(std::uint16_t engineCode, int languageId);

// Whether the loaded phrase file holds the zero-terminated phrase (a single CJK character always counts).
bool PhraseFileHasPhrase(const U16* phrase);
// A typical width of the gaps between characters, from the mean of the narrow and of the wide gaps.
int TypicalGapWidth(const int* values, int count);

}  // namespace langres
