// The Chinese line recognizer's own post-processing operations beside the shared passes it runs with its
// build's settings (PostPassBuild): the letter-shape case pass, ink runs and ratio word spaces, and the gap
// and size measures of a node's children. Heights here are |top - bottom| + 1, widths right + 1 - left.
#pragma once

#include <cstdint>

#include "ocrcharrec/post_process.h"
#include "ocrcore/node_tree.h"

namespace ocr {

// The letter-shape class of a letter: 0 case twins, 2 x-height, 4 't', 8 full height or descender, 16 'g',
// 32 'Q' and 'j'; -1 for a code that is no ASCII letter.
int CocrLetterShapeClass(std::uint16_t code);

// What the letter-shape case pass offers a character against the reference letter height: the other case
// of a case twin that is too small for upper case or too tall for lower case, 'p'/'y' or 'P'/'Y' by how far
// the letter reaches below a non-space neighbour; 0 when it offers nothing.
std::uint16_t CocrLetterShapeOffer(const OcrNode* node, int referenceHeight);

// Offers each letter of the line its letter-shape case through the class-filtered promotion with the
// allowed classes 0xC0 (which admit no letter); the number of offers made. Nothing runs when the reference
// height is 0.
int CocrLetterShapeCasePass(const PostPassBuild& build, OcrNode* line, int referenceHeight);

// The mean width of the runs of columns that the node's children inside x0..x1 cover, not counting inserted
// (level-2) children and the narrow letters w W I i L l j J; 0 when there is none.
int CocrMeanInkRunWidth(const OcrNode* node, int x0, int x1);

// Between neighbouring ASCII letters whose gap g (an overlap counts as 0) has 10g / G >= 13 and 4g / K > 1,
// G the line's mean blank-column run and K its mean ink run, a space node (level 2, ' ' at distance 0, a
// zero-width box at the left letter's right edge). The number of spaces inserted; none when G or K is 0.
int CocrInsertRatioWordSpaces(OcrNodeList* list, OcrNode* line, const PostPassBuild& build);

// The mean of the gaps before and after the character (|left - predecessor's right|, |successor's left -
// right|) that are not 0; the character's width when neither is.
int CocrGapAround(const OcrNode* node);

// True when the character or its successor reads 'a' or 'A' and the gap to the successor is at least 1.5
// times `size`.
bool CocrGapAfterA(const OcrNode* node, int size);

// Of the children overlapping x0..x1, the widest gap between a child and the nearest child to its right:
// the gap's left edge (that child's right) in the low 32 bits, its right edge (the neighbour's left) in the
// high 32 bits; the node's left edge in both when there is none.
std::uint64_t CocrWidestGap(const OcrNode* node, int x0, int x1);

// Over the children overlapping x0..x1: the mean of min(width, the node's height) in the low 32 bits and
// the mean height in the high 32 bits; 0 when there is none.
std::uint64_t CocrMeanSizeInRange(const OcrNode* node, int x0, int x1);

}  // namespace ocr
