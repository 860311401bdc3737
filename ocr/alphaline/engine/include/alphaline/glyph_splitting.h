// Splitting of glyphs that hold several touching characters: the driver over the line, the straightening of
// italic strokes, the cut columns from the column profiles, the choice among one or two cuts, the greedy
// split along many, the split at the best low-ink column and the late second splitting pass; and the
// bitmap profiles that the splitting, merging and rescoring passes share.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace ocr {
struct OcrImage;
}

namespace alphaline {

// Profiles of a glyph bitmap (0 ink, bottom row first). The counts add to their entries; the others write.
void TopInkDepths(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
void BottomInkDepths(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
void RowInkCounts(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
void ColumnInkCounts(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
void RowInkSpans(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
void ColumnInkSpans(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
// Three arrays of `width` entries one after the other: the column spans, the lowest ink row of each column
// (height - 1 without ink) and the highest (0 without ink). A width below 1 writes nothing.
void ColumnInkExtents(const std::uint8_t* bitmap, int width, int height, std::uint16_t* out);
// Whether a glyph's bitmap has an empty row between its lowest and its highest ink (a mark standing apart
// from the body); true also where the bitmap cannot tell (none, or under 3 rows).
bool BlankRowBetweenInk(const ComponentRecord* glyph);

// One trial cut of the best-column split as a build's own rules see it: the glyph (not yet cut), its
// column ink counts, the cut column (from the glyph's left column), the mode of the call (0 from the first
// splitting pass, 1 to 4 from the late pass), the stroke width measured for the glyph (-1 when none was),
// the line's italic flag, the typical size and mask the pieces are classified with, the reference distance,
// and the readings of the two pieces (null where the rule is asked before they exist).
struct ColumnCut {
    LineRecognitionContext* context;
    const ComponentRecord* glyph;
    const std::uint16_t* counts;
    int column;
    int mode;
    int strokeWidth;
    int italic;
    int W, H;
    std::uint8_t charset;
    std::uint16_t reference;
    const CandidateBlock* left;
    const CandidateBlock* right;
};

// A split a build refuses: a glyph read as one of `glyph` cut into a left piece read as one of `left` and a
// right piece read as one of `right` (code-page codes); with `wellRead` only while the glyph's best
// distance lies below 2100; with `below` only while the glyph's best distance (the call's reference
// distance with `byReference`) lies below that; with `modes` only in the modes whose bit is set (bit m for
// mode m; 0 every mode); and with `cutAfterAll` the cut is made after all where that test holds.
struct SplitRefusal {
    const char* glyph;
    const char* left;
    const char* right;
    bool wellRead;
    std::uint16_t below = 0;
    bool byReference = false;
    std::uint8_t modes = 0;
    bool (*cutAfterAll)(const ColumnCut& cut) = nullptr;
};

// A glyph of the first splitting pass that a build's own choice decides on: its gap to the nearer
// neighbour, its typed distance, whether it is wide for one character, the group's typical size (W
// raised), and the stroke width of the call (-1 until the build measures one), which the choice may update.
struct SplitChoice {
    LineRecognitionContext* context;
    ComponentRecord* glyph;
    const ocr::OcrImage* image;  // the line image, null when the caller has none
    int italic;
    int W, H;
    int gap;
    std::uint16_t typed;
    bool wide;
    int* strokeWidth;
};

// A glyph of the late splitting pass that a build's own choice decides on, with the verdict on its word
// and the word's length; the choice writes the reference distance of the split it asks for.
struct ResplitChoice {
    LineRecognitionContext* context;
    ComponentRecord* glyph;
    const ocr::OcrImage* image;
    const std::uint8_t* classType;
    int italic;
    int W, H;
    bool listed;
    int wordLength;
    std::uint16_t* reference;
};

// The splitting passes of a second-generation build: the classes that often come out of cutting a wider
// letter (one byte a class), the longest word pattern that the word check of a split is made on, the
// build's refusals besides the shared ones, and the Greek thresholds of the late pass. The members after
// those are a build's own forms of the passes (null and false: the shared forms).
struct SplitRules {
    const std::uint8_t* fragment = nullptr;
    int patternLength = 31;
    const SplitRefusal* refusals = nullptr;
    int refusalCount = 0;
    bool greekThresholds = false;
    // Word patterns fold letters with the build's word hook (`WordHooks::fold`), not ASCII only.
    bool buildFold = false;
    // The first pass takes the group's size from `EstimateGlyphSize`.
    bool glyphSizeEstimate = false;
    // The first pass shears italic glyphs upright only in the call flagged first.
    bool deslantFirstCallOnly = false;
    // The first pass's choice of glyphs to split (null: the shared choice), and the stroke width measure
    // run before a chosen glyph is split when the call has none yet.
    bool (*choose)(const SplitChoice& choice) = nullptr;
    bool (*measureStroke)(const ComponentRecord* glyph, int* strokeWidth, int italic,
                          const ocr::OcrImage* image) = nullptr;
    // After a best-column cut of a glyph with exactly two profile cuts, the piece more than 1.5 times as
    // wide as the other is cut once more.
    bool resplitWiderPiece = false;
    // The best-column split from the first pass leaves the last low-ink column untried.
    bool lastColumnUntried = false;
    // An m or w between two digits may be cut into pieces both read under 2700.
    bool digitPairs = false;
    // Only the build's own refusals apply (not the shared w, m and M ones).
    bool ownRefusalsOnly = false;
    // A trial cut retained whatever the distances say.
    bool (*retainAtOnce)(const ColumnCut& cut) = nullptr;
    // When no trial cut was retained: the column of a cut to try instead (0: none), with the last column of
    // its right piece in `end`; the pair is retained when `repeatAccepted` holds for the two readings.
    int (*repeatCut)(const ColumnCut& cut, int* end) = nullptr;
    bool (*repeatAccepted)(const ColumnCut& cut) = nullptr;
    // The late pass's choice: 0 passes the glyph over, 1 to 4 the mode of its split.
    int (*chooseResplit)(const ResplitChoice& choice) = nullptr;
    // A build whose words are not code-page text (the Thai build's 16-bit codes and clusters) checks the
    // word of a cut itself: true, with both distances scaled, when the word around the glyph with the two
    // pieces' readings in its place is confirmed by the word list. Null: the code-page word pattern.
    bool (*confirmPieces)(const LineRecognitionContext* context, const ComponentRecord* glyph,
                          std::uint16_t* distances, const std::uint16_t* classes) = nullptr;
    // Such a build also reads the late pass's words itself: from `start`, whether the word is listed, its
    // length as the choice takes it, and the record where the next word starts (null at the line's end).
    void (*readWord)(ComponentRecord* start, int italic, bool* listed, int* length,
                     ComponentRecord** next) = nullptr;
    // A best-column cut refused by the build besides its refusal table, on the pieces' best classes as
    // their zones leave them.
    bool (*refuseCut)(const ColumnCut& cut, std::uint16_t left, std::uint16_t right) = nullptr;
    // Runs after a best-column cut is made, with the glyph's best class before the cut and the two pieces.
    void (*afterCut)(const ColumnCut& cut, std::uint16_t glyphClass, ComponentRecord* left,
                     ComponentRecord* right) = nullptr;
    // The choices of the 16-bit builds (`ChooseTouchingGlyph`, `ChooseGlyphToResplit`): a class cut in
    // either pass only when it reads worse than 2500 however poorly it fits, a class that the late pass
    // cuts whenever it is 1.4 character widths wide (0xFFFF: none), and the bitmap tests of a d whose right
    // stem is broken and of a thin column in the lower part of n, U and H.
    std::uint16_t poorOnlyClass = 0xFFFF;
    std::uint16_t wideResplitClass = 0xFFFF;
    bool (*rightStemGap)(const ComponentRecord* glyph) = nullptr;
    bool (*thinMiddleColumn)(const ComponentRecord* glyph, int strokeWidth) = nullptr;
};

// The choices of the 16-bit builds' splitting passes, for `SplitRules::choose` and
// `SplitRules::chooseResplit`: the first pass takes a glyph wide for one character at once, else by its
// width against its gaps, its zone-consistent distance and a thin joint; the late pass takes a glyph by its
// distance (lowered in a listed word), width and reading, and answers the mode of its cut (1 h or b in an
// unlisted word, 2 "&", 3 in a listed word, 4 otherwise) with the distance in the choice's reference.
bool ChooseTouchingGlyph(const SplitChoice& choice);
int ChooseGlyphToResplit(const ResplitChoice& choice);

// How `DetectThinJoint` treats the region's edges and the shear of rows below the region's width: the
// Western European form stops a stroke count short of column 0 and moves a sheared row by whole columns;
// the Thai form counts up to either edge and moves each pixel in fixed point.
enum class ThinJointForm { kWestern, kThai };
// The stroke width of a glyph measured on the 1-bit line image over its box (sheared upright first when
// `italic`), and whether a column of its middle half is thin against that width. The width is written
// whenever it is measured (0 when the region holds no rows or no stroke run); the result is false, the
// width unchanged, when the work area cannot be had or there is no image.
bool DetectThinJoint(const ComponentRecord* glyph, int* strokeWidth, int italic, const ocr::OcrImage* image,
                     ThinJointForm form = ThinJointForm::kThai);

// `lineImage` is read by a build's own stroke measure; `firstCall` flags the first of repeated runs.
void SplitTouchingGlyphs(LineRecognitionContext* context, ComponentPool* pool, int unused, int italic, int W,
                         std::uint8_t charset, int wide, std::uint16_t subLanguage,
                         const ocr::OcrImage* lineImage = nullptr, bool firstCall = true);
bool DeslantGlyph(ComponentRecord* record);
bool SplitGlyph(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* record, int W, int H,
                std::uint8_t charset, int wide, std::uint16_t subLanguage, int strokeWidth = -1,
                int italic = 0);
int FindCutColumns(std::uint16_t* cuts, const ComponentRecord* record, int W, const std::uint16_t* counts,
                   const std::uint16_t* spans, int wide);
// The same with the columns nearer than `margin` to either edge left untried (W/2, or W/4 for `wide`,
// above).
int FindCutColumnsBeyond(std::uint16_t* cuts, const ComponentRecord* record, int W,
                         const std::uint16_t* counts, const std::uint16_t* spans, int margin);
int ChooseCuts(LineRecognitionContext* context, std::uint16_t* cuts, int n, const ComponentRecord* record,
               int W, int H, std::uint8_t charset);

ComponentRecord* InsertPieceRecord(ComponentPool* pool, ComponentRecord* group, ComponentRecord* record,
                                   std::uint8_t* bitmap, Box box, const CandidateBlock& block,
                                   std::uint16_t zoneFlags, std::uint8_t zoneState);

// Modes 0 (first pass) and 1 to 4 (late pass); `strokeWidth` and `italic` are read by a build's own rules.
bool SplitAtBestColumn(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* record, int W,
                       int H, const std::uint16_t* counts, std::uint16_t reference, int mode,
                       std::uint8_t charset, std::uint16_t subLanguage, int strokeWidth = -1, int italic = 0);
bool ResplitPoorGlyphs(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W,
                       int H, int italic, std::uint8_t charset, const std::uint8_t* classType,
                       std::uint16_t subLanguage, const ocr::OcrImage* lineImage = nullptr);

void BuildWordWithSplitSlot(const LineRecognitionContext* context, const ComponentRecord* record, char* text,
                            int* position, int* length, int k);
int CheckWordWithPieces(const LineRecognitionContext* context, std::uint16_t* distances,
                        const std::uint16_t* classes, int n, char* text, int position,
                        std::uint16_t subLanguage);
int CountDigitsOutside(const char* text, int position, int n);

}  // namespace alphaline
