// The line and word tree of a page built without recognition, in both kernel builds: per line its box
// and words, per word its key, box and the indexes of its strokes. Boxes are the tree's own (y grows
// downward from the page's top); `height` is the page's largest y, to turn them into the point frame.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>
#include <vector>

namespace hwr {

struct TreeBox {
    int16_t left, top, right, bottom;
};
struct PageTreeWord {
    uint32_t key;
    TreeBox box;
    std::vector<uint32_t> strokes;  // each stroke's index in the page list
};
struct PageTreeLine {
    TreeBox box;
    std::vector<PageTreeWord> words;
};
struct PageWordTree {
    int16_t height = 0;
    std::vector<PageTreeLine> lines;
};

// list: a page list (strokes ended by (-1, -1), the last by (-1, 0)). separate: find the lines with the
// page line finder (else all ink is one line); kind 2 (English build only): the first line is one word.
// 0 with the tree in `out` (cleared first), 254 when the page cannot be set up, else the builder's status
// with no lines.
namespace plain {
int16_t BuildPageWordTree(HWRData* handle, point_type* list, uint32_t mode, bool separate, int kind,
                          PageWordTree* out);
}
namespace eng {
int16_t BuildPageWordTree(HWRData* handle, point_type* list, uint32_t mode, bool separate, int kind,
                          PageWordTree* out);
}

}  // namespace hwr
