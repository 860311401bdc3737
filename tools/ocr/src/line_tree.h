// A node pool of one group and one line for the commands that hand one image to the line driver, and the
// runs of inked columns of an image as the line's character boxes.
#pragma once

#include <cstdint>
#include <vector>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace ocrtool {

// A node pool holding one group and one line.
struct LineTree {
    std::vector<ocr::OcrNode> nodes;
    ocr::OcrNodeList list{};
    ocr::OcrNode* line = nullptr;

    explicit LineTree(std::uint32_t kind);
    // A character at the end of the line, which grows to cover it; throws std::runtime_error when the pool
    // is spent.
    ocr::OcrNode* Add(ocr::PackedRect box);
};

// Runs of inked columns (or rows) of a 1-bit image as boxes, rows counted from the bottom.
std::vector<ocr::PackedRect> InkRuns(const ocr::OcrImage& image, bool vertical);

}  // namespace ocrtool
