// The components of a Thai line made to match the class model before anything is classified: a component
// that spans two characters (a wide mark fused with the letters under it, a tall stroke fused with its
// neighbour) is cut on the label image, and the separate pieces of one cluster (a consonant with its
// vowel and tone marks) are merged. The label image holds one u16 a pixel of the line image (row stride
// the image width); the line record's label is the counter of labels used.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::thai {

// Cuts every component that lies over two letters or is fused with a tall neighbour. `context` and the
// flag are not read. True.
bool CutSpanningComponents(LineRecognitionContext* context, ComponentRecord* line, ComponentPool* pool,
                           int flag, std::uint16_t* labels, ocr::OcrImage image, int W, int H);
// Cuts the component at the low column nearest its middle (the middle column without one). 1 when cut; 0
// for an empty box, out of memory or no label left.
int CutComponentAtDip(ComponentRecord* component, ComponentPool* pool, std::uint16_t* labels,
                      ocr::OcrImage image, int W);
// Cuts the component where its lower outline steps down beside the tall neighbour it overlaps, or at the
// neighbour's right column. As above.
int CutComponentAtOverlap(ComponentRecord* component, const ComponentRecord* neighbour, ComponentPool* pool,
                          std::uint16_t* labels, ocr::OcrImage image);
// A new record right after the component takes its columns x + 1 .. x-max under a fresh label; both rows
// shrink to their ink. False when x is not strictly inside the component, no record can be had or every
// 16-bit label is taken.
bool SplitComponentAtColumn(ComponentPool* pool, ComponentRecord* component, int x, std::uint16_t* labels,
                            int imageWidth);
void ShrinkComponentRows(ComponentRecord* component, const std::uint16_t* labels, int imageWidth);

// Drops over-wide components (with `count` 3 or more), merges the pieces of one character and drops small
// leftovers. `italic` is the label-slant measure of the line. 1.
int MergeComponentPieces(ComponentRecord* line, ComponentPool* pool, bool italic, std::uint16_t* labels,
                         int imageWidth, int W, int H, std::uint32_t count);

}  // namespace alphaline::thai
