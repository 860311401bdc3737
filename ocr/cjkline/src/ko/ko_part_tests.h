// The shape tests of the Hangul verifier's third check. Each test reads the glyph, its profiles and the
// marks of the first two checks, looks for one pattern and may write a neighbouring part code into the
// verdict; a few recount part of the column profile or store a row limit in SecondStrokeLeft, and later
// tests of the same character see those changes.
#pragma once

#include <cstdint>

#include "ko_glyph_reads.h"

namespace ocr {

struct PartScan {
    HangulReads g;
    int colPeak, colPeakX, rowPeak, rowMark;
    const std::uint8_t* e;
    int& verdict;
    int F, bandTop, bandBottom, mainLeft;
    int& secondLeft;
    int strokes;
    int r;
};

// Bars among profile[first .. end - 1] at or above the threshold (added to the counters).
void CountProfileBars(const HangulReads& g, int first, int end, int threshold, int mode, int* bars,
                      int* extra);
// Upward crossings of the threshold in profile[first .. end - 1], skipping `skip` entries after each.
void CountRisingEdges(const HangulReads& g, int first, int end, int threshold, int skip, int* count);
// The first x in first .. end - 1 of the row with ink at x and x + 1 (and x + 2 in mode 0).
void FindRunStart(const HangulReads& g, int first, int end, int row, int* x, int mode);

// The lowest ink start of column x above the final zone (rows F + 1 up to the middle of the rest), or F.
int HangulLowestInkStart(const PartScan& p, int x, bool waive);

void HangulPartTest40To48(PartScan& p);
void HangulPartTest40To50(PartScan& p);
void HangulPartTest40To54(PartScan& p);
void HangulPartTest42To47(PartScan& p);
void HangulPartTest42To41(PartScan& p);
void HangulPartTest42To43(PartScan& p);
void HangulPartTest42To51(PartScan& p);
void HangulPartTest43To44(PartScan& p);
void HangulPartTestTo41(PartScan& p);
void HangulPartTest42Or44(PartScan& p);
void HangulPartTest44To43(PartScan& p);
void HangulPartTest44Or45(PartScan& p);
void HangulPartTest45Or44(PartScan& p);
void HangulPartTest44Or47(PartScan& p);
void HangulPartTest44Or52(PartScan& p);
void HangulPartTest48Or49(PartScan& p);
void HangulPartTest48To49(PartScan& p);
void HangulPartTest42Or51(PartScan& p);
void HangulPartTest48Or40(PartScan& p);
void HangulPartTest48Or46(PartScan& p);
void HangulPartTest50To40(PartScan& p);
void HangulPartTest50To45(PartScan& p);
void HangulPartTest51To43(PartScan& p);
void HangulPartTest51To44(PartScan& p);
void HangulPartTest51To45(PartScan& p);
void HangulPartTest53Or47(PartScan& p);
void HangulPartTest54To40(PartScan& p);
void HangulPartTest54To44(PartScan& p);
void HangulPartTest54To42(PartScan& p);
void HangulPartTest55To42(PartScan& p);
void HangulPartTest55To44(PartScan& p);
void HangulPartTest56(PartScan& p);

}  // namespace ocr
