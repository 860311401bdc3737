// The Hangul verifier: every node whose top candidate is a KS X 1001 Hangul syllable is cut again, its ink
// profiles measured, and three structural checks each measure one part of the syllable against the
// structure entry of its class (the table in kocr); a lower candidate of the same structure whose part
// fits the measurement is moved to the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ocrcjkline/ko_line.h"
#include "ocrcjkline/ko_struct_table.h"

namespace ocr {

using HangulStructEntry = std::uint8_t[6];

// One character: W x H bytes, 1 ink, row 0 the bottom row.
struct HangulGlyph {
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t resolution;
    std::uint8_t* pixels;
};

// What one verification measured, for the command line and tests.
struct HangulCheckTrace {
    int structure = 0;
    int check = 0;  // 1, 2, 3
    int part = 0;
    int expected = 0;
    int measured = 0;
    bool promoted = false;
};

// The pass over the line's nodes.
void KocrVerifyHangul(KocrLineState* state);
// The pass on one node with an explicit table (6 bytes a Hangul class); the trace, when given, collects each
// check's measurement. 0, or -1 when the cut, the glyph or the profiles failed (the pass then ends).
int KocrVerifyNode(KocrLineState* state, OcrNode* node, const std::uint8_t* table,
                   std::vector<HangulCheckTrace>* trace);
// The table the verifier reads: the one set for tests, else the mapped kocr's, else null (no check runs).
const std::uint8_t* KocrVerifierTable();
void SetKocrVerifierTable(const std::uint8_t* table);

int HangulBitmapToBytes(HangulGlyph* glyph, OcrImage bitmap);
// An 8-bit gray image (top row first, below 128 ink) cropped to its ink as glyph bytes with row 0 at the
// bottom, for rendered syllables; false when nothing is inked.
bool HangulBytesFromGray(const std::uint8_t* gray, int width, int height, std::vector<std::uint8_t>* bytes,
                         int* W, int* H);
void HangulColumnProfile(const std::uint8_t* pixels, std::uint16_t* profile, int rowStride, int* peak,
                         int* peakColumn, int columns, int rowFrom, int rowTo);
void HangulRowProfile(const std::uint8_t* pixels, std::uint16_t* profile, int rowStride, int rows, int* peak,
                      int* mark, int columns, int mode);
void HangulFindRightBar(const std::uint16_t* columnProfile, int W, int H, int* right, int* left);
bool HangulPromoteCandidate(const std::uint8_t* table, const std::uint8_t* e, OcrNode* node, int measured,
                            int part, int mode, bool fallback);

// The first check: long bar and the short strokes leaving it (sets *R; Q0, Qa, Qb in and out).
void HangulCheckBarStrokes(const std::uint8_t* pixels, const std::uint16_t* columnProfile,
                           const std::uint16_t* rowProfile, std::uint16_t* spareProfile, int W, int H,
                           int colPeak, int colPeakX, int rowPeak, int rowMark, const std::uint8_t* e, int* R,
                           int* Q0, int* Qa, int* Qb, int rowLimit, int columns);
int HangulBarDecide(const std::uint8_t* e, int A, int B, int R, bool flag);

// The second check: the vertical strokes of the vowel and the bars joined to them, as the vowel class 0-8
// in *V. For codes 33 and 41 the column profile is recounted over the rows above the final zone.
void HangulCheckVerticalVowel(const std::uint8_t* pixels, std::uint16_t* columnProfile,
                              const std::uint16_t* rowProfile, int W, int H, int M, const std::uint8_t* e,
                              int* V, int* finalZoneRows, int* mainStrokeLeft, int* secondStrokeLeft,
                              int* strokeCount);
// The third check, round r: the part verdict for byte r of the entry.
void HangulCheckPartShapes(const std::uint8_t* pixels, std::uint16_t* columnProfile,
                           const std::uint16_t* rowProfile, int W, int H, int colPeak, int colPeakX,
                           int rowPeak, int rowMark, const std::uint8_t* e, int* verdict, int* finalZoneRows,
                           int* bandTopRow, int* bandBottomRow, int* mainStrokeLeft, int* secondStrokeLeft,
                           int* strokeCount, int r);
// The three checks on one glyph of Hangul class `cls`; with a node, disagreements promote among its
// candidates, without one the checks only measure. 0, or -1 when the profiles can't be allocated.
int HangulVerifyGlyph(const HangulGlyph& glyph, const std::uint8_t* table, int cls, OcrNode* node,
                      std::vector<HangulCheckTrace>* trace);

}  // namespace ocr
