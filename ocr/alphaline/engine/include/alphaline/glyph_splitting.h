// Splitting of glyphs that hold several touching characters: the driver over the line, the straightening of
// italic strokes, the cut columns from the column profiles, the choice among one or two cuts, the greedy
// split along many, the split at the best low-ink column and the late second splitting pass; and the
// bitmap profiles that the splitting, merging and rescoring passes share.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline {

// Profiles of a glyph bitmap (0 ink, bottom row first). The counts add to their entries; the others write.
void TopInkDepths(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
void BottomInkDepths(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
void RowInkCounts(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
void ColumnInkCounts(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
void RowInkSpans(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
void ColumnInkSpans(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);

// A split a build refuses: a glyph read as one of `glyph` cut into a left piece read as one of `left` and a
// right piece read as one of `right` (code-page codes); with `wellRead` only while the glyph's best
// distance lies below 2100.
struct SplitRefusal {
    const char* glyph;
    const char* left;
    const char* right;
    bool wellRead;
};

// The splitting passes of a second-generation build: the classes that often come out of cutting a wider
// letter (one byte a class), the longest word pattern that the word check of a split is made on, the
// build's refusals besides the shared ones, and the Greek thresholds of the late pass.
struct SplitRules {
    const std::uint8_t* fragment = nullptr;
    int patternLength = 31;
    const SplitRefusal* refusals = nullptr;
    int refusalCount = 0;
    bool greekThresholds = false;
};

void SplitTouchingGlyphs(LineRecognitionContext* context, ComponentPool* pool, int unused, int italic, int W,
                         std::uint8_t charset, int wide, std::uint16_t subLanguage);
bool DeslantGlyph(ComponentRecord* record);
bool SplitGlyph(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* record, int W, int H,
                std::uint8_t charset, int wide, std::uint16_t subLanguage);
int FindCutColumns(std::uint16_t* cuts, const ComponentRecord* record, int W, const std::uint16_t* counts,
                   const std::uint16_t* spans, int wide);
int ChooseCuts(LineRecognitionContext* context, std::uint16_t* cuts, int n, const ComponentRecord* record,
               int W, int H, std::uint8_t charset);

struct CandidateBlock;
ComponentRecord* InsertPieceRecord(ComponentPool* pool, ComponentRecord* group, ComponentRecord* record,
                                   std::uint8_t* bitmap, Box box, const CandidateBlock& block,
                                   std::uint16_t zoneFlags, std::uint8_t zoneState);

bool SplitAtBestColumn(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* record, int W,
                       int H, const std::uint16_t* counts, std::uint16_t reference, int mode,
                       std::uint8_t charset, std::uint16_t subLanguage);
bool ResplitPoorGlyphs(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W,
                       int H, int italic, std::uint8_t charset, const std::uint8_t* classType,
                       std::uint16_t subLanguage);

void BuildWordWithSplitSlot(const LineRecognitionContext* context, const ComponentRecord* record, char* text,
                            int* position, int* length, int k);
int CheckWordWithPieces(const LineRecognitionContext* context, std::uint16_t* distances,
                        const std::uint16_t* classes, int n, char* text, int position,
                        std::uint16_t subLanguage);
int CountDigitsOutside(const char* text, int position, int n);

}  // namespace alphaline
