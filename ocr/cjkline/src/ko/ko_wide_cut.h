// Whether a new reading of a stretch of a Korean line cuts a letter, digit or mark out of a character that
// read as a wide one (a syllable, a Hanja, a wide symbol). A syllable of a face never trained (a pen or
// brush hand) reads above 1850 while it reads right, so the refinement and the node repair take it for a
// bad reading and let the range split choose over its pieces; the split counts a cell once a piece, and a
// stroke that reaches past the syllable's body (the bar of ㅡ left of ㄷ in 드) or a vowel set apart (ㅣ of
// 지) reads better alone. Neither then takes the new reading. Letters and marks that read as a syllable
// together (7 and [ as 기) are still joined, and wide characters split into wide ones (two syllables read
// as one) still split.
#pragma once

#include "ocrcore/packed_rect.h"
#include "ocrcore/recog_records.h"

namespace ocr::kocr {

// The cut (its box and top code, 0 when unread) against one character of the old reading.
inline bool CutsMarkOutOfWide(const PackedRect& cut, EngineCharCode cutCode, const PackedRect& old,
                              EngineCharCode oldCode) {
    if (cutCode >= 256 || oldCode < 256) return false;
    const int mid = (cut.left + cut.right) / 2;
    return old.left <= mid && mid <= old.right;
}

}  // namespace ocr::kocr
