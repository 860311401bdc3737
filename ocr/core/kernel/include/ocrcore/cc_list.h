// Connected components of a 1-bit line image: runs of black pixels row by row, joined with the runs they
// touch in the previous row (diagonals included), each component one character node of a grouping list
// under one group and one line. A character's box is its component's bounding box, its weight the ink count.
#pragma once

#include <cstdint>

#include "ocrcore/hd_bitmap.h"
#include "ocrcore/node_tree.h"

namespace ocr {

struct CCRun {
    std::uint16_t start;
    std::uint16_t last;
    OcrNode* owner;
};

class CCCBase {
  public:
    virtual bool Extract(OcrNodeList*) { return false; }
    virtual ~CCCBase() = default;
};

class CCCList : public CCCBase {
  public:
    explicit CCCList(const CHDBitmap* bitmap);
    // The list must be empty with its pool created. False when the group or the line cannot be had.
    bool Extract(OcrNodeList* list) override;
    bool AddRun(int start, int end, int row, CCRun* previous, CCRun* current, int previousCount,
                int* previousIndex, int* currentCount, OcrNodeList* list, OcrNode* line, OcrNode** lastChar);

  private:
    const CHDBitmap* bitmap_;
    int width_;
    int stride_;
    int height_;
    int bits_;
};

}  // namespace ocr
