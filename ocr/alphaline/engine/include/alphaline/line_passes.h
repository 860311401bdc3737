// The passes of the line pipeline around classification: clean-up and joining of components before it,
// word spaces and trimming of joined glyphs after it.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline {

void RemoveTinyComponents(ComponentPool* pool);
void SortComponentsByX(ComponentPool* pool, ComponentRecord* group);
// Sorts a group's children by x-min and rebuilds its box from them.
void SortLineGroup(ComponentPool* pool, ComponentRecord* group);
// The alphanumeric form also drops low flat marks in the bottom six rows.
void CountAndThinComponents(ComponentPool* pool, ComponentRecord* group, std::uint32_t* count,
                            bool alphanumeric);
// How a build's line sheds the marks in a band below or above its text: whether a member's top row counts
// in the strip's row profile, and which members of a removable bottom band stay (null: a flat piece at the
// band's edge between two neighbours standing close above it).
struct OffLineMarkRules {
    bool profileSkipsTopRow = false;
    bool (*keepInBottomBand)(const ComponentRecord* member, int lineHeight) = nullptr;
};
// Strip by strip across the line, a band of small components below (above) the text, separated from it by
// more than `gapLimit / 2` (`gapLimit`) rows, is removed. False when the line has no members or the profile
// cannot be allocated (nothing is removed).
bool RemoveOffLineMarks(ComponentPool* pool, ComponentRecord* group, int gapLimit, int H,
                        const OffLineMarkRules& rules = {});
bool DetectSlantFromLabels(ComponentPool* pool, const std::uint16_t* labels, ocr::OcrImage image);
void JoinNarrowFragments(ComponentRecord* group, ComponentPool* pool, std::uint16_t* labels, int imageWidth,
                         int W, int H);
// How a stacked pair that passes the position tests is joined: only when the upper piece is not far the
// larger (the English and alphanumeric builds, the Cyrillic and Turkish ones), always (the Central European
// build), or as the size test and, for two flat pieces over a third, all three at once (the Greek build).
enum class StackedJoin { kSizeTest, kAlways, kSizeTestAndBars };

void JoinComponentParts(ComponentRecord* group, ComponentPool* pool, bool slant, std::uint16_t* labels,
                        int imageWidth, int W, int H, std::uint32_t count,
                        StackedJoin stacked = StackedJoin::kSizeTest, int narrowNum = 3, int narrowDen = 1);

// A stacked pair (one piece above the other) that the position and size tests keep apart, as a build's own
// rules see it: `a` the earlier component, `b` the later, `upper` and `lower` the two by rows, `overlap`
// the smaller right column minus the larger left column.
struct StackedPair {
    ComponentRecord* a;
    ComponentRecord* b;
    ComponentRecord* upper;
    ComponentRecord* lower;
    int overlap;
    int W, H;
};
enum class StackedVerdict { kApart, kJoin, kJoinIntoPrevious };

struct JoinOptions {
    StackedJoin stacked = StackedJoin::kSizeTest;
    int narrowNum = 3, narrowDen = 1;  // see `decideOverlapping`: the much narrower right neighbour
    bool markEveryJoin = false;        // every component that takes in another gets its merge mark
    // A build's rules for the stacked pairs kept apart: join b into a, or a into the component before it
    // (the scan then goes on from that one). Null: apart.
    StackedVerdict (*stackedRules)(const StackedPair& pair) = nullptr;
    // A build's own joins once the pairs are scanned, before the small pieces left apart are dropped: a piece
    // the pair tests keep apart (a dot set far below its letter) that the drop would take. Null: none.
    void (*beforeSmallPiecesGo)(ComponentPool* pool, ComponentRecord* group, std::uint16_t* labels,
                                int imageWidth, int W, int H) = nullptr;
};
void JoinComponentParts(ComponentRecord* group, ComponentPool* pool, bool slant, std::uint16_t* labels,
                        int imageWidth, int W, int H, std::uint32_t count, const JoinOptions& options);
bool BuildGlyphBitmaps(ComponentRecord* group, const std::uint16_t* labels, ocr::OcrImage image);

int InsertWordSpaces(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W,
                     int italic);
// Space entries beside the digit one go (the 16-bit builds): between a digit and "1" (or "1" and a digit)
// when 2 x width < H, between a digit's "." and "1" likewise, and beside "-" when width < H. `classType`
// gives a class's type (8 a digit); W is not read.
void RemoveSpacesBesideDigitOne(const Profile& profile, std::uint8_t (*classType)(int classNumber),
                                ComponentPool* pool, ComponentRecord* group, int W, int H);
void TrimJoinedGlyphs(LineRecognitionContext* context, ComponentRecord* group, int W, int H,
                      std::uint8_t mask, int italic);

// 1 when the line's strokes lean to the right.
int DetectItalicLine(const LineRecognitionContext* context, const ComponentRecord* group);
// Close calls outside listed words matched again against the second table set (English build). 0 when a
// match ran out of memory.
int ReclassifyAmbiguousGlyphs(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                              int W, int H, int italic, std::uint8_t charset, std::uint16_t subLanguage);
// Weak components at the line's ends, lone apostrophes, space entries inside numbers and punctuation.
void RemoveStrayComponents(const LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* group,
                           int W, int H);

}  // namespace alphaline
