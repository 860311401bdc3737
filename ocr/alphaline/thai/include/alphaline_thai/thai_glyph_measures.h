// The measuring kit of the Thai shape rules: a component's glyph copied into a buffer (x to the right from
// its left column, y down from its top row), its 8-connected pieces, the distances of a piece's ink from
// each side, its runs and crossings, closed holes, notches in an edge, and the tall right stroke that tells
// U+0E1B, U+0E1D and U+0E1F from U+0E1A, U+0E1C and U+0E1E. Nothing here changes the component.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::thai {

// One connected piece: its box in buffer coordinates, its label and pixel count, in creation order.
struct GlyphPiece {
    std::int16_t left, top, right, bottom;
    std::uint16_t label;
    std::uint16_t pixels;
    GlyphPiece* previous;
    GlyphPiece* next;
};

// Sides of a piece.
enum PieceSide { kTopSide = 0, kLeftSide = 1, kBottomSide = 2, kRightSide = 3 };

// The region x0..x1, y0..y1 of the glyph as 1 (ink) and 0 (background), reversed with `invert`; row 0 is
// row y0. Labels are 16 bits, so a buffer holds any number of pieces. Null when out of memory; std::free.
std::uint16_t* CopyComponentBitmap(const ComponentRecord* component, int x0, int y0, int x1, int y1,
                                   bool invert);
// Labels the nonzero units into 8-connected pieces (labels from 1, never reused) in place; the number of
// pieces, with the list (creation order) in `list`. 0 and an empty list out of memory or for no rows.
int LabelGlyphPieces(std::uint16_t* buffer, int width, int height, GlyphPiece** list);
void FreeGlyphPieces(GlyphPiece* list);

// Per column (top, bottom) or row (left, right) of the piece's box, the distance of its first ink from
// that side (the box's extent where there is none). The buffer has the component's width. Null when out
// of memory; std::free.
std::int16_t* PieceEdgeProfile(const std::uint16_t* labels, const ComponentRecord* component,
                               const GlyphPiece& piece, int side);
// The first `maximumRuns` runs of the piece met from the side, per column (top, bottom) or row (left,
// right) of its box: with N entries a side, run k starts (its smaller buffer coordinate) at 2kN and ends
// at 2kN + N. A missing first run reads 0, a missing later run -1. Null when out of memory; std::free.
std::int16_t* PieceRunProfile(const std::uint16_t* labels, const ComponentRecord* component,
                              const GlyphPiece& piece, int side, int maximumRuns);
// Per column of the piece's box, the number of separate vertical runs of its label.
std::int16_t* PieceCrossingCounts(const std::uint16_t* labels, const ComponentRecord* component,
                                  const GlyphPiece& piece);
// 1 when the region holds a background piece off its border at least `minimum` wide and high; its box
// (left, top, right, bottom in glyph coordinates) into `box` when given.
int FindHoleInRegion(const ComponentRecord* component, int x0, int y0, int x1, int y1, int minimum, int* box);
// Flattens one-entry dips of exactly 2 (p[i-1] = p[i+1] = p[i] + 2) for i from max(first, 1) while
// i < end, in place and in order, as the notch search does before it looks.
void SmoothProfileDips(std::int16_t* profile, int first, int end);
// The index where an edge that moved into the glyph by at least `depth` turns back (one-entry dips of 2
// smoothed first), 0 without one, -1 out of memory.
int FindProfileNotch(const std::uint16_t* labels, const ComponentRecord* component, const GlyphPiece& piece,
                     int side, int from, int to, int depth);
// U+0E1A/U+0E1B, U+0E1C/U+0E1D, U+0E1E/U+0E1F by whether the piece's right stroke rises above its body;
// any other code unchanged.
std::uint16_t DecideAscenderVariant(const std::uint16_t* labels, const ComponentRecord* component,
                                    const GlyphPiece& piece, std::uint16_t code);

}  // namespace alphaline::thai
