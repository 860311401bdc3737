// The one-line node pool and the ink runs.
#include "line_tree.h"

#include <algorithm>
#include <stdexcept>

#include "ocrcore/packed_rect.h"

namespace ocrtool {

LineTree::LineTree(std::uint32_t kind) : nodes(ocr::kDocumentPoolCapacity) {
    ocr::bListConstructor(nodes.data(), &list, ocr::kDocumentPoolCapacity, ocr::kDocumentPoolCapacity, 64);
    ocr::OcrNode* group = ocr::RequestGroup(&list, nullptr, nullptr, ocr::PackedRect{}, 0);
    group->weight = kind;
    line = ocr::RequestLine(&list, group, nullptr, nullptr, ocr::PackedRect{}, 0);
}
ocr::OcrNode* LineTree::Add(ocr::PackedRect box) {
    ocr::OcrNode* last = line->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    ocr::OcrNode* c = ocr::RequestCharacter(&list, line, last, nullptr, box, 0);
    if (c == nullptr) throw std::runtime_error("too many characters");
    if (last == nullptr) {
        line->box = box;
    } else {
        line->box.left = std::min(line->box.left, box.left);
        line->box.right = std::max(line->box.right, box.right);
        line->box.top = std::max(line->box.top, box.top);
        line->box.bottom = std::min(line->box.bottom, box.bottom);
    }
    return c;
}

std::vector<ocr::PackedRect> InkRuns(const ocr::OcrImage& image, bool vertical) {
    const int w = image.header->biWidth;
    const int h = image.header->biHeight;
    const std::int64_t stride = ocr::DibStride(w, 1);
    auto ink = [&](int x, int y) { return ((image.bits[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1) == 0; };
    const int along = vertical ? h : w;
    const int across = vertical ? w : h;
    auto inked = [&](int i, int j) { return vertical ? ink(j, h - 1 - i) : ink(i, j); };
    std::vector<ocr::PackedRect> boxes;
    int i = 0;
    while (i < along) {
        auto any = [&](int k) {
            for (int j = 0; j < across; ++j)
                if (inked(k, j)) return true;
            return false;
        };
        while (i < along && !any(i))
            ++i;
        if (i >= along) break;
        const int s = i;
        int lo = across, hi = -1;
        while (i < along && any(i)) {
            for (int j = 0; j < across; ++j)
                if (inked(i, j)) lo = std::min(lo, j), hi = std::max(hi, j);
            ++i;
        }
        if (vertical) {
            // Rows s..i-1 from the top, columns lo..hi: in page coordinates, then turned a quarter.
            ocr::PackedRect box{static_cast<std::int16_t>(lo), static_cast<std::int16_t>(h - 1 - s),
                                static_cast<std::int16_t>(hi), static_cast<std::int16_t>(h - i)};
            ocr::deRotationRECT(&box, 3, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h));
            boxes.push_back(box);
        } else {
            boxes.push_back(ocr::PackedRect{static_cast<std::int16_t>(s), static_cast<std::int16_t>(hi),
                                            static_cast<std::int16_t>(i - 1), static_cast<std::int16_t>(lo)});
        }
    }
    return boxes;
}

}  // namespace ocrtool
