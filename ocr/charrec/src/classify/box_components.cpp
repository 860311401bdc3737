// Box components: runs of ink row by row, joined across rows by eight-connectivity into components whose
// boxes grow as runs join them and which merge when a run bridges two of them.
#include "ocrcharrec/box_components.h"

#include <algorithm>
#include <new>
#include <vector>

namespace ocr {

namespace {

struct Run {
    int first, last;
    BoxComponent* component;  // null when its node could not be allocated
};

// The shared scan. `firstRow` is the field a component's first scanned row lives in, `lastRow` the one a
// joining run moves on.
class ComponentScan {
  public:
    ComponentScan(BoxComponentList* list, std::int16_t BoxComponent::*firstRow,
                  std::int16_t BoxComponent::*lastRow, bool countPixels)
        : list_(list), firstRow_(firstRow), lastRow_(lastRow), countPixels_(countPixels) {}

    bool Reserve(int width) {
        try {
            const std::size_t slots = static_cast<std::size_t>(std::max(width, 0) + 1) / 2 + 1;
            previous_.reserve(slots);
            current_.reserve(slots);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // Scans one row given as a predicate over columns left..right.
    template <typename Ink>
    void Row(int y, int left, int right, Ink ink) {
        current_.clear();
        for (int x = left; x <= right;) {
            while (x <= right && !ink(x))
                ++x;
            if (x > right) break;
            const int first = x;
            while (x <= right && ink(x))
                ++x;
            current_.push_back(Run{first, x - 1, nullptr});
        }
        for (std::size_t i = 0; i < current_.size(); ++i)
            Join(i, y);
        previous_.swap(current_);
    }

    bool complete() const { return complete_; }

  private:
    void Join(std::size_t i, int y) {
        Run& r = current_[i];
        for (const Run& p : previous_) {
            if (p.first > r.last + 1) break;
            if (!RunsTouch(r.first, r.last, p.first, p.last) || p.component == nullptr) continue;
            if (r.component == nullptr) {
                r.component = p.component;
                BoxComponent* c = r.component;
                c->*lastRow_ = static_cast<std::int16_t>(y);
                c->left = static_cast<std::int16_t>(std::min<int>(c->left, r.first));
                c->right = static_cast<std::int16_t>(std::max<int>(c->right, r.last));
                if (countPixels_) c->pixels = static_cast<std::int16_t>(c->pixels + r.last - r.first + 1);
            } else if (p.component != r.component) {
                Merge(r.component, p.component);
            }
        }
        if (r.component != nullptr) return;
        auto* c = new (std::nothrow) BoxComponent{};
        if (c == nullptr) {
            complete_ = false;
            return;
        }
        c->left = static_cast<std::int16_t>(r.first);
        c->right = static_cast<std::int16_t>(r.last);
        c->*firstRow_ = static_cast<std::int16_t>(y);
        c->*lastRow_ = static_cast<std::int16_t>(y);
        if (countPixels_) c->pixels = static_cast<std::int16_t>(r.last - r.first + 1);
        c->prev = list_->tail;
        if (list_->tail != nullptr) list_->tail->next = c;
        list_->tail = c;
        if (list_->head == nullptr) list_->head = c;
        ++list_->count;
        r.component = c;
    }

    // Absorbs `gone` into `kept`; every run of both rows that named it names `kept` afterwards, so no later
    // comparison follows the freed node.
    void Merge(BoxComponent* kept, BoxComponent* gone) {
        // Rows are scanned in order, so the first row of either build is the smaller value.
        kept->*firstRow_ = std::min(kept->*firstRow_, gone->*firstRow_);
        kept->left = std::min(kept->left, gone->left);
        kept->right = std::max(kept->right, gone->right);
        if (countPixels_) kept->pixels = static_cast<std::int16_t>(kept->pixels + gone->pixels);
        for (Run& run : previous_)
            if (run.component == gone) run.component = kept;
        for (Run& run : current_)
            if (run.component == gone) run.component = kept;
        if (gone->prev != nullptr) gone->prev->next = gone->next;
        if (gone->next != nullptr) gone->next->prev = gone->prev;
        if (list_->head == gone) list_->head = gone->next;
        if (list_->tail == gone) list_->tail = gone->prev;
        --list_->count;
        delete gone;
    }

    BoxComponentList* list_;
    std::int16_t BoxComponent::*firstRow_;
    std::int16_t BoxComponent::*lastRow_;
    bool countPixels_;
    bool complete_ = true;
    std::vector<Run> previous_, current_;
};

}  // namespace

bool RunsTouch(int a0, int a1, int b0, int b1) {
    return (a0 >= b0 && a0 <= b1) || (b0 >= a0 && b0 <= a1) || a0 == b1 + 1 || b0 == a1 + 1;
}

void BoxComponentsFree(BoxComponentList* list) {
    if (list == nullptr) return;
    for (BoxComponent* c = list->head; c != nullptr;) {
        BoxComponent* next = c->next;
        delete c;
        c = next;
    }
    *list = BoxComponentList{};
}

void BoxComponentsBuild(OcrImage image, PackedRect box, BoxComponentList* list) {
    if (list == nullptr) return;
    ComponentScan scan(list, &BoxComponent::bottom, &BoxComponent::top, false);
    if (!scan.Reserve(box.right - box.left + 1)) return;
    BoxComponentsFree(list);
    if (box.bottom > box.top || box.left > box.right || image.header == nullptr || image.bits == nullptr)
        return;
    const int width = image.header->biWidth;
    const int height = image.header->biHeight < 0 ? -image.header->biHeight : image.header->biHeight;
    const std::int64_t stride = DibStride(width, 1);
    // Pixels outside the image count as blank, so a box reaching past it reads nothing outside.
    const int left = std::max<int>(box.left, 0);
    const int right = std::min<int>(box.right, width - 1);
    for (int y = box.bottom; y <= box.top; ++y) {
        if (y < 0 || y >= height) {
            scan.Row(y, 1, 0, [](int) { return false; });
            continue;
        }
        const std::uint8_t* row = image.bits + y * stride;
        scan.Row(y, left, right, [row](int x) { return ((row[x >> 3] >> (7 - (x & 7))) & 1) == 0; });
    }
}

bool BitmapComponentsBuild(int width, int height, const std::uint8_t* pixels, BoxComponentList* list) {
    if (list == nullptr || list->count != 0) return list != nullptr;
    ComponentScan scan(list, &BoxComponent::top, &BoxComponent::bottom, true);
    if (!scan.Reserve(width)) return false;
    if (pixels == nullptr) return true;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * width;
        scan.Row(y, 0, width - 1, [row](int x) { return row[x] != 0; });
    }
    return scan.complete();
}

void ComponentListDropSmall(BoxComponentList* list, int limit) {
    if (list == nullptr) return;
    for (BoxComponent* c = list->head; c != nullptr;) {
        BoxComponent* next = c->next;
        const int w = c->right - c->left + 1;
        const int h = c->bottom > c->top ? c->bottom - c->top + 1 : c->top - c->bottom + 1;
        if (w <= limit && h <= limit) {
            if (c->prev != nullptr) c->prev->next = c->next;
            if (c->next != nullptr) c->next->prev = c->prev;
            if (list->head == c) list->head = c->next;
            if (list->tail == c) list->tail = c->prev;
            --list->count;
            delete c;
        }
        c = next;
    }
}

}  // namespace ocr
