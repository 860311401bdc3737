// Small pictures and trees for the kernel tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ocrcore/hd_bitmap.h"
#include "ocrcore/node_tree.h"

namespace kerneltest {

// A 1-bit bitmap from rows of text, top row first: '#' is ink, anything else white.
inline void DrawRows(ocr::CHDBitmap* bitmap, const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size());
    const int w = h > 0 ? static_cast<int>(rows[0].size()) : 0;
    bitmap->Create(w, h, 1);
    std::memset(bitmap->bits(), 0xFF, bitmap->ImageSize());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
                bitmap->SetPixel(x, h - 1 - y, 0);
}

// A white 1-bit bitmap with black rectangles (left, top, right, bottom in rows from the bottom).
inline void DrawBoxes(ocr::CHDBitmap* bitmap, int w, int h, const std::vector<ocr::PackedRect>& boxes) {
    bitmap->Create(w, h, 1);
    std::memset(bitmap->bits(), 0xFF, bitmap->ImageSize());
    for (const ocr::PackedRect& b : boxes)
        for (int y = b.bottom; y <= b.top; ++y)
            for (int x = b.left; x <= b.right; ++x)
                bitmap->SetPixel(x, y, 0);
}

// A grouping pool that frees itself.
struct Pool {
    ocr::OcrNodeList list{};
    Pool() { ocr::grouping::NodePoolCreate(&list, 1000, 500); }
    ~Pool() { ocr::grouping::NodePoolFree(&list); }
    ocr::OcrNode* Group() {
        ocr::OcrNode* last = list.firstGroup;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        return ocr::grouping::RequestGroup(&list, last, nullptr, ocr::PackedRect{0, 0, 0, 0}, 0);
    }
    // A line of boxes in the given group, the characters in the order given.
    ocr::OcrNode* Line(ocr::OcrNode* group, const std::vector<ocr::PackedRect>& boxes) {
        ocr::OcrNode* last = group->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        ocr::OcrNode* line =
            ocr::grouping::RequestLine(&list, group, last, nullptr, ocr::PackedRect{0, 0, 0, 0}, 0);
        ocr::OcrNode* previous = nullptr;
        for (const ocr::PackedRect& b : boxes)
            previous = ocr::grouping::RequestCharacter(&list, line, previous, nullptr, b, 0);
        ocr::grouping::AdjustLineData(&list, line);
        return line;
    }
};

inline std::vector<ocr::PackedRect> Boxes(const ocr::OcrNode* line) {
    std::vector<ocr::PackedRect> out;
    for (const ocr::OcrNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next)
        out.push_back(c->box);
    return out;
}

inline int Lines(const ocr::OcrNodeList& list) {
    int n = 0;
    for (const ocr::OcrNode* g = list.firstGroup; g != nullptr; g = g->next)
        for (const ocr::OcrNode* l = g->firstChild; l != nullptr; l = l->next)
            ++n;
    return n;
}

}  // namespace kerneltest
