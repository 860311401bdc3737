// The geometry the CJK line recognizers share before classifying a box: turning a box for a page
// orientation, cutting a box out of a 1-bit image into a new 1-bit image turned for the reading direction,
// and the quarter turns and flips of such an image. Built once per CJK build, each in its namespace: the
// Japanese and Korean builds turn only orientations 0-3, the Korean cut-out has no flips, and both free
// the image on a bad angle.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/packed_rect.h"

namespace ocr {

#define OCR_CUTOUT_BUILD(ns)                                                                                 \
    namespace ns {                                                                                           \
    /* Turns the box in place for one of eight page orientations (width, height: the page's size). */        \
    void RectOrient(int width, int height, PackedRect* box, int orientation);                                \
    /* The same on a node's box; its boxExtra word stays. Returns the new box. */                            \
    PackedRect RectOrientNode(int width, int height, OcrNode* node, int orientation);                        \
    /* Cuts box out of the 1-bit image into a new block in out, turned for direction; 1, or -1 (no memory,   \
       a box with right < left, an image of another depth). On -1 out is empty. The caller frees out. */     \
    int CharBitmapCut(PackedRect box, std::uint16_t boxExtra, int direction, OcrImage* out, OcrImage image); \
    /* 0, 90, 180 or 270 degrees: the image's block is replaced by the turned one; 1, or -1. */              \
    int BitmapRotate(OcrImage* image, int angle);                                                            \
    /* 4 exchanges the rows top to bottom, 5 mirrors every row; the image, or null for another mode. */      \
    OcrImage* BitmapFlip(int mode, OcrImage* image);                                                         \
    }

OCR_CUTOUT_BUILD(cocr)
OCR_CUTOUT_BUILD(jocr)
OCR_CUTOUT_BUILD(kocr)

#undef OCR_CUTOUT_BUILD

}  // namespace ocr
