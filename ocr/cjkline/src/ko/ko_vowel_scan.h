// The state of the Hangul verifier's second check (the vertical vowel) for one character: the glyph reads,
// the entry, the final-consonant zone, the one or two vertical strokes found, and the bar records that the
// right-, left- and two-stroke analyses fill and classify into the vowel class V (0-8).
#pragma once

#include <cstdint>

#include "ko_glyph_reads.h"

namespace ocr {

// Up to three bars: centre row, thickness in rows, length in columns; bars beyond the third are counted.
struct HangulBars {
    int count = 0;
    int c[3] = {0, 0, 0};
    int t[3] = {0, 0, 0};
    int len[3] = {0, 0, 0};
    int run = 0;
    // Stores the bar that ended just below `row`: centre row - (run + r0) / 2, thickness run.
    void record(int row, int r0, int length = 0) {
        if (count < 3) {
            c[count] = row - (run + r0) / 2;
            t[count] = run;
            len[count] = length;
        }
        ++count;
        run = 0;
    }
};

struct VowelScan {
    HangulReads g;
    // Bytes 0-4 of the structure entry: the structure code (21, 33 or 41 here), the initial consonant, the
    // vowel class and the one or two final consonants.
    int structure, initial, vowel, firstFinal, secondFinal;
    int M;      // the peak column (moved by the final-zone search)
    int V;      // the measured class
    int Z = 0;  // FinalZoneRows
    int d = 0;  // H - Z
    int edgeJump = 0;
    // The columns of the main vowel stroke (the rightmost) and of a second one left of it, and how many of
    // the two were found.
    int mainRight = 0, mainLeft = 0, secondRight = 0, secondLeft = 0, strokes = 0;
    // Derived once the strokes are known: the main stroke's span and width, the second's width, the columns
    // between the two and right of the main one, the first row of the bar scans above the final zone (b) and
    // of the left scan (q), the row the pair scan stops below, and the left scan's limit column.
    int k = 0, mainWidth = 0, secondWidth = 0, gap = 0, r = 0, b = 0, top = 0, lim = 0, q = 0;
    HangulBars bars;
};

// One row of the slant guard of the left scans: a left run that grows by 1 to 4 columns is a small step.
inline int HangulSlantStep(int thin, int prevThin, int stepBig, int* smallSteps, int* stepSum) {
    const int step = thin - prevThin;
    if (step >= 1 && step <= 4) {
        ++*smallSteps;
        *stepSum += step;
    } else if (*stepSum > 0 && thin > stepBig) {
        ++*smallSteps;
    }
    return step;
}

// The least rise or fall between neighbouring column counts that marks a stroke edge, at most 20.
int HangulEdgeJump(int H, int d);
// Two bars of a code 21 glyph closer than 1.5 stroke widths (1.2 for strokes of 10 or more) become one
// thicker bar, except for class 4; otherwise a first bar in the lowest seventh is dropped.
void HangulMergeCloseBars(VowelScan& s);

// Right of a single stroke: classes 0 and 1 (or 2).
int HangulRightBarMargin(const VowelScan& s);
void HangulScanRightBars(VowelScan& s, int* minLen, int* maxThick, int* thickRow);
void HangulClassifyRightBars(VowelScan& s, int minLen, int maxThick, int thickRow, int margin);
bool HangulRightBarsOverride(const VowelScan& s);

// Left of a single stroke: classes 2, 3 and 4.
double HangulLeftBarFactor(const VowelScan& s);
void HangulLeftSide(VowelScan& s);

// Two strokes: classes 5 to 8.
void HangulTwoStrokes(VowelScan& s);

}  // namespace ocr
