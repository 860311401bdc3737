// The candidate table of one decode and the vote that picks its text: per decoder one of the three passes,
// then the decoder with the largest score, then POSTNET only when it scores higher still.
#pragma once

#include <cstdint>

#include "run_decoders.h"

namespace ocr::barcode {

struct CandidateSlot {
    char text[kBarcodeResultSize];
    std::uint32_t score;
};

struct CandidateTable {
    CandidateSlot pass[3][kBarcodeRunDecoderCount];
    CandidateSlot postnet;
};

// The pass (0, 1 or 2) whose slot stands for decoder `d`.
int ChoosePass(const CandidateTable& table, int d);

// Copies the winning text into `result` and answers its score; 0 (result untouched) when nothing scored.
std::int32_t VoteOnCandidates(const CandidateTable& table, char* result);

}  // namespace ocr::barcode
