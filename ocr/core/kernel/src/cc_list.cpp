// Run-based connected components of a 1-bit line image.
#include "ocrcore/cc_list.h"

#include <algorithm>
#include <vector>

namespace ocr {

CCCList::CCCList(const CHDBitmap* bitmap)
    : bitmap_(bitmap),
      width_(bitmap != nullptr ? bitmap->Width() : 0),
      stride_(0),
      height_(bitmap != nullptr ? bitmap->Height() : 0),
      bits_(bitmap != nullptr ? bitmap->Bits() : 0) {
    stride_ = ((bits_ * width_ + 31) / 8) & ~3;
}

bool CCCList::Extract(OcrNodeList* list) {
    OcrNode* group = grouping::RequestGroup(list, nullptr, nullptr, PackedRect{0, 0, 0, 0}, 0);
    if (group == nullptr) return false;
    OcrNode* line = grouping::RequestLine(list, group, nullptr, nullptr, PackedRect{0, 0, 0, 0}, 0);
    if (line == nullptr) return false;
    const std::size_t slots = static_cast<std::size_t>(width_ + 1) / 2 + 1;
    std::vector<CCRun> a(slots), b(slots);
    CCRun* previous = a.data();
    CCRun* current = b.data();
    int previousCount = 0;
    OcrNode* lastChar = nullptr;
    const std::uint8_t* rows = bitmap_ != nullptr ? bitmap_->bits() : nullptr;
    for (int y = 0; rows != nullptr && y < height_; ++y) {
        int currentCount = 0, previousIndex = 0;
        const std::uint8_t* row = rows + static_cast<std::size_t>(stride_) * y;
        int open = -1;
        auto close = [&](int end) {
            AddRun(open, end, y, previous, current, previousCount, &previousIndex, &currentCount, list, line,
                   &lastChar);
            open = -1;
        };
        int x = 0;
        while (x < width_) {
            const std::uint8_t byte = row[x >> 3];
            if ((x & 7) == 0 && x + 8 <= width_ && (byte == 0xFF || byte == 0x00)) {
                if (byte == 0xFF) {
                    if (open >= 0) close(x);
                } else if (open < 0) {
                    open = x;
                }
                x += 8;
                continue;
            }
            const bool white = (byte & (0x80 >> (x & 7))) != 0;
            if (!white && open < 0) open = x;
            if (white && open >= 0) close(x);
            ++x;
        }
        if (open >= 0) close(width_);
        std::swap(previous, current);
        previousCount = currentCount;
    }
    line->box.right = static_cast<std::int16_t>(width_ - 1);
    line->box.top = static_cast<std::int16_t>(height_ - 1);
    return true;
}

bool CCCList::AddRun(int start, int end, int row, CCRun* previous, CCRun* current, int previousCount,
                     int* previousIndex, int* currentCount, OcrNodeList* list, OcrNode* line,
                     OcrNode** lastChar) {
    int& index = *previousIndex;
    while (index < previousCount && previous[index].last + 1 < start)
        ++index;
    OcrNode* k = nullptr;
    for (int i = index; i < previousCount && previous[i].start <= end; ++i) {
        OcrNode* c = previous[i].owner;
        if (k == nullptr) {
            k = c;
        } else if (c != k && c != nullptr) {
            OcrNode* dissolved = k->box.bottom > c->box.bottom ? k : c;
            OcrNode* survivor = dissolved == k ? c : k;
            survivor->box.left = std::min(survivor->box.left, dissolved->box.left);
            survivor->box.right = std::max(survivor->box.right, dissolved->box.right);
            survivor->box.top = std::max(survivor->box.top, dissolved->box.top);
            survivor->box.bottom = std::min(survivor->box.bottom, dissolved->box.bottom);
            survivor->weight += dissolved->weight;
            for (int j = 0; j < previousCount; ++j)
                if (previous[j].owner == dissolved) previous[j].owner = survivor;
            for (int j = 0; j < *currentCount; ++j)
                if (current[j].owner == dissolved) current[j].owner = survivor;
            if (*lastChar == dissolved) *lastChar = dissolved->prev;
            grouping::ReturnCharacter(list, dissolved);
            k = survivor;
        }
        if (previous[i].last >= end - 1) {
            if (previous[i].last == end - 1) index = i + 1;
            break;
        }
        index = i + 1;
    }
    const auto length = static_cast<std::uint32_t>(end - start);
    if (k != nullptr) {
        k->box.top = static_cast<std::int16_t>(row);
        k->box.left = std::min<std::int16_t>(k->box.left, static_cast<std::int16_t>(start));
        k->box.right = std::max<std::int16_t>(k->box.right, static_cast<std::int16_t>(end - 1));
        k->weight += length;
    } else {
        const PackedRect box{static_cast<std::int16_t>(start), static_cast<std::int16_t>(row),
                             static_cast<std::int16_t>(end - 1), static_cast<std::int16_t>(row)};
        OcrNode* after = *lastChar;
        k = grouping::RequestCharacter(list, line, after, after != nullptr ? after->next : line->firstChild,
                                       box, static_cast<std::uint16_t>(end - 1));
        if (k == nullptr) return false;
        k->weight = length;
        *lastChar = k;
    }
    current[(*currentCount)++] =
        CCRun{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end - 1), k};
    return true;
}

}  // namespace ocr
