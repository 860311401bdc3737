// Box relations of the skew path, the merge of two components and the quicksorts that keep the skew
// path's lists in reading order.
#include <algorithm>
#include <cmath>
#include <vector>

#include "skew_page.h"

namespace ocr::skew {

namespace {

using S16 = std::int16_t;

S16 OverlapX(SkewBox a, SkewBox b) {
    return static_cast<S16>(std::min(a.right, b.right) - std::max(a.left, b.left) + 1);
}
S16 OverlapY(SkewBox a, SkewBox b) {
    return static_cast<S16>(std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1);
}

// The partition loop shared by the three sorts: `key` gives an element's key, `keep` says whether two
// elements at the cursors stay as they are, `exchange` swaps positions i and j.
template <typename T, typename Key, typename Keep>
void QuickSort(std::vector<T>& a, int lo, int hi, Key key, Keep keep) {
    const int count = static_cast<int>(a.size());
    while (lo < hi) {
        const int pivot = (key(a[lo]) + key(a[hi])) / 2;
        int i = lo, j = hi;
        while (i < j) {
            while (i < count - 1 && key(a[i]) < pivot)
                ++i;
            while (j >= 1 && key(a[j]) > pivot)
                --j;
            if (i >= j) break;
            if (!keep(a[i], a[j])) std::swap(a[i], a[j]);
            ++i;
            --j;
        }
        if (i == j) {
            QuickSort(a, lo, i - 1, key, keep);
            lo = i + 1;
        } else {
            QuickSort(a, lo, j, key, keep);
            lo = i;
        }
    }
}

}  // namespace

int BoxesIntersect(SkewBox a, SkewBox b) {
    return XRangesOverlap(a, b) && YRangesOverlap(a, b) ? 1 : 0;
}
int XRangesOverlap(SkewBox a, SkewBox b) {
    return a.right >= b.left && b.right >= a.left ? 1 : 0;
}
int YRangesOverlap(SkewBox a, SkewBox b) {
    return a.bottom >= b.top && b.bottom >= a.top ? 1 : 0;
}
int BoxContains(SkewBox a, SkewBox b) {
    return a.left <= b.left && a.right >= b.right && a.top <= b.top && a.bottom >= b.bottom ? 1 : 0;
}
int XOverlapBelow(SkewBox a, SkewBox b, int pct) {
    const int ov = OverlapX(a, b);
    if (ov < 0) return 1;
    return ov * 100 < Width(b) * pct ? 2 : 0;
}
int AxisOverlap(SkewBox a, SkewBox b, int axis) {
    return axis == 0 ? OverlapX(a, b) : OverlapY(a, b);
}
int XOverlapBothBelow(SkewBox a, SkewBox b, int pct) {
    const int ov = OverlapX(a, b);
    if (ov < 0) return 1;
    if (ov * 100 < Width(b) * pct) return 2;
    return ov * 100 >= Width(a) * pct ? 0 : 2;
}
int YOverlapBelow(SkewBox a, SkewBox b, int pct) {
    const int ov = OverlapY(a, b);
    if (ov < 0) return 1;
    return ov * 100 < Height(b) * pct ? 2 : 0;
}
int YOverlapBothBelow(SkewBox a, SkewBox b, int pct) {
    const int ov = OverlapY(a, b);
    if (ov < 0) return 1;
    if (ov * 100 < Height(b) * pct) return 2;
    return ov * 100 >= Height(a) * pct ? 0 : 2;
}
int AreaOverlapBelow(SkewBox a, SkewBox b, int pct, int both) {
    if (BoxContains(a, b)) return 0;
    const long long ox = OverlapX(a, b), oy = OverlapY(a, b);
    if (ox < 0 || oy < 0) return 1;
    const long long p = pct == 0 ? 78 : pct;
    if (ox * oy * 100 >= static_cast<long long>(Width(b)) * Height(b) * p) return 0;
    if (both == 0) return 2;
    if (ox * 100 >= Width(b) * p || oy * 100 >= Height(b) * p) return 0;
    return 2;
}
int RowDifference(SkewBox box, std::int32_t value) {
    return static_cast<S16>(static_cast<std::uint32_t>(value) >> 16) - box.bottom;
}
int AxisGap(SkewBox a, SkewBox b, int axis) {
    if (BoxesIntersect(a, b)) return -1;
    if (axis != 0) {
        if (!XRangesOverlap(a, b)) return 999;
        return std::max(a.top, b.top) - std::min(a.bottom, b.bottom);
    }
    if (!YRangesOverlap(a, b)) return 999;
    return std::max(a.left, b.left) - std::min(a.right, b.right);
}
int AxisGapKind(SkewBox a, SkewBox b, int axis, int* kind) {
    int k = 1;
    int result;
    if (BoxesIntersect(a, b)) {
        k = 0;
        result = -1;
    } else if (axis != 0) {
        if (XRangesOverlap(a, b)) k = 2;
        result = std::max(a.top, b.top) - std::min(a.bottom, b.bottom);
    } else {
        if (YRangesOverlap(a, b)) k = 2;
        result = std::max(a.left, b.left) - std::min(a.right, b.right);
    }
    if (kind != nullptr) *kind = k;
    return result;
}
int CentreGapKind(SkewBox a, SkewBox b, int axis, int* kind) {
    int k = 1;
    int result;
    if (BoxesIntersect(a, b)) {
        k = 0;
        result = -1;
    } else if (axis != 0) {
        if (XRangesOverlap(a, b)) k = 2;
        result = std::abs((a.top + a.bottom) / 2 - (b.top + b.bottom) / 2);
    } else {
        if (YRangesOverlap(a, b)) k = 2;
        result = std::abs((a.left + a.right) / 2 - (b.left + b.right) / 2);
    }
    if (kind != nullptr) *kind = k;
    return result;
}
void BoxUnion(SkewBox a, SkewBox b, SkewBox* out) {
    *out = SkewBox{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

int AngleDegrees(int dy, int dx) {
    return static_cast<int>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 /
                            3.14159265);
}

namespace {

void UnlinkComp(SkewPage* page, SkewComp* c) {
    if (c->prev != nullptr) c->prev->next = c->next;
    if (c->next != nullptr) c->next->prev = c->prev;
    if (page->components == c) page->components = c->next;
    c->prev = c->next = nullptr;
}

}  // namespace

void MergeComponents(SkewPage* page, SkewComp* a, SkewComp* b) {
    SkewBox u;
    BoxUnion(*a, *b, &u);
    static_cast<SkewBox&>(*a) = u;
    a->centreX = static_cast<S16>(a->left + (a->right - a->left + 1) / 2);
    a->topRow = a->top;
    a->baseRow = a->bottom;
    SkewComp* bp = b->prev;
    SkewComp* bn = b->next;
    UnlinkComp(page, b);
    const bool move = a->top >= b->top && !(a->top == b->top && a->left < b->left);
    if (!move || a == bp || a == bn) return;
    UnlinkComp(page, a);
    a->prev = bp;
    a->next = bn;
    if (bn != nullptr) bn->prev = a;
    if (bp != nullptr) {
        bp->next = a;
    } else {
        page->components = a;
    }
}

void SortLinesByTop(SkewPage* page, int count) {
    std::vector<SkewLine*> lines;
    for (SkewLine* l = page->lines; l != nullptr; l = l->next)
        lines.push_back(l);
    if (count > 0 && static_cast<int>(lines.size()) > count) lines.resize(static_cast<std::size_t>(count));
    if (lines.size() < 2) return;
    SkewLine* rest = lines.back()->next;
    QuickSort(
        lines, 0, static_cast<int>(lines.size()) - 1,
        [](const SkewLine* l) { return static_cast<int>(l->top); },
        [](const SkewLine* i, const SkewLine* j) { return i->top == j->top && i->left < j->left; });
    SkewLine* prev = nullptr;
    for (SkewLine* l : lines) {
        l->prev = prev;
        if (prev != nullptr) prev->next = l;
        prev = l;
    }
    prev->next = rest;
    if (rest != nullptr) rest->prev = prev;
    page->lines = lines.front();
}

void SortCharChain(SkewLine* line, int axis) {
    if (line == nullptr || (axis != 0 && axis != 1)) return;
    std::vector<SkewComp*> chain;
    for (SkewComp* c = line->firstChar; c != nullptr; c = c->nextInLine)
        chain.push_back(c);
    if (chain.size() < 2) return;
    QuickSort(
        chain, 0, static_cast<int>(chain.size()) - 1,
        [axis](const SkewComp* c) { return static_cast<int>(axis == 0 ? c->left : c->top); },
        [](const SkewComp*, const SkewComp*) { return false; });
    SkewComp* prev = nullptr;
    for (SkewComp* c : chain) {
        c->prevInLine = prev;
        if (prev != nullptr) prev->nextInLine = c;
        prev = c;
    }
    prev->nextInLine = nullptr;
    line->firstChar = chain.front();
}

int SortLineChars(SkewLine* line) {
    if (line == nullptr) return 0;
    SortCharChain(line, line->orientation == 0 ? 0 : 1);
    return 1;
}

void SortCandidates(SkewComp** array, int lo, int hi, int axis) {
    if ((axis != 0 && axis != 1) || hi <= lo) return;
    std::vector<SkewComp*> v(array, array + hi + 1);
    QuickSort(
        v, lo, hi, [axis](const SkewComp* c) { return static_cast<int>(axis == 0 ? c->left : c->top); },
        [](const SkewComp*, const SkewComp*) { return false; });
    std::copy(v.begin() + lo, v.end(), array + lo);
}

SkewComp* RightmostComp(const SkewLine* line) {
    SkewComp* best = nullptr;
    for (SkewComp* c = line->firstChar; c != nullptr; c = c->nextInLine) {
        if (best == nullptr || c->right > best->right) best = c;
    }
    return best;
}

SkewComp* LastComp(const SkewLine* line) {
    SkewComp* c = line->firstChar;
    while (c != nullptr && c->nextInLine != nullptr)
        c = c->nextInLine;
    return c;
}

}  // namespace ocr::skew
