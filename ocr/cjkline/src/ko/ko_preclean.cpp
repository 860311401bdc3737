// Korean line pre-cleaning: the line's typical character size, tall nodes cut into blank-separated layers
// whose lowest true layer becomes the node's bottom (so specks under a character leave it), and small
// marks hanging below their neighbours taken out of the line. Also the ink primitives of boxes.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcharrec/box_components.h"
#include "ocrcjkline/ko_line.h"

namespace ocr::kocr {

namespace {

int Height(PackedRect b) {
    return BoxHeight(b);
}
int Width(PackedRect b) {
    return BoxWidth(b);
}

struct LayerRecord {
    PackedRect box;
    std::uint16_t nodeWord;
    PackedRect layers[5];
    BoxComponentList components{};
    int layerCount = 0;
    int chosen = 0;
    OcrNode* node = nullptr;
};

// The bottom of a record's chosen layer (the node's bottom when the first layer is chosen).
int ChosenBottom(const LayerRecord& r) {
    return r.chosen > 0 && r.chosen < r.layerCount ? r.layers[r.chosen].bottom : r.box.bottom;
}
int ChosenHeight(const LayerRecord& r) {
    return std::abs(r.box.top - ChosenBottom(r)) + 1;
}

}  // namespace

bool BoxInk(const OcrImage& image, int x, int y) {
    if (image.header == nullptr || image.bits == nullptr) return false;
    const int w = image.header->biWidth, h = std::abs(image.header->biHeight);
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    return (image.bits[y * DibStride(w, 1) + (x >> 3)] & (0x80 >> (x & 7))) == 0;
}

void BoxInkProfile(const OcrImage& image, PackedRect box, int* counts, int mode) {
    if (box.bottom > box.top) return;
    for (int y = box.bottom; y <= box.top; ++y)
        for (int x = box.left; x <= box.right; ++x)
            if (BoxInk(image, x, y)) ++counts[mode != 0 ? y - box.bottom : x - box.left];
}

void BoxInkExtents(const OcrImage& image, PackedRect box, int* out, int mode) {
    if (mode != 0) {
        const int n = box.top - box.bottom + 1;
        if (n <= 0) return;
        for (int i = 0; i < n; ++i) {
            const int y = box.bottom + i;
            int nearX = box.left, farX = box.right;
            for (int x = box.left; x <= box.right; ++x)
                if (BoxInk(image, x, y)) {
                    nearX = x;
                    break;
                }
            for (int x = box.right; x >= box.left; --x)
                if (BoxInk(image, x, y)) {
                    farX = x;
                    break;
                }
            out[i] = std::abs(farX - nearX + 1), out[n + i] = farX, out[2 * n + i] = nearX;
        }
        return;
    }
    const int n = box.right - box.left + 1;
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) {
        const int x = box.left + i;
        int nearY = box.bottom, farY = box.top;
        for (int y = box.bottom; y <= box.top; ++y)
            if (BoxInk(image, x, y)) {
                nearY = y;
                break;
            }
        for (int y = box.top; y >= box.bottom; --y)
            if (BoxInk(image, x, y)) {
                farY = y;
                break;
            }
        out[i] = std::abs(farY - nearY + 1), out[n + i] = farY, out[2 * n + i] = nearY;
    }
}

bool BoxRowBlank(const OcrImage& image, PackedRect box, int row) {
    for (int x = box.left; x <= box.right; ++x)
        if (BoxInk(image, x, row)) return false;
    return true;
}

bool BoxColumnBlank(const OcrImage& image, PackedRect box, int column) {
    for (int y = box.bottom; y <= box.top; ++y)
        if (BoxInk(image, column, y)) return false;
    return true;
}

void BoxShrinkToInk(const OcrImage& image, PackedRect* box) {
    // The far edges stop at the near ones, so a box without ink ends as one pixel, never inverted.
    while (box->left < box->right && BoxColumnBlank(image, *box, box->left))
        ++box->left;
    while (box->right > box->left && BoxColumnBlank(image, *box, box->right))
        --box->right;
    while (box->bottom < box->top && BoxRowBlank(image, *box, box->bottom))
        ++box->bottom;
    while (box->top > box->bottom && BoxRowBlank(image, *box, box->top))
        --box->top;
}

bool LineTypicalSize(const OcrNode* line, int* width, int* height) {
    if (line == nullptr || line->firstChild == nullptr) return false;
    long sum = 0, count = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        if (Height(c->box) >= 11) sum += Height(c->box), ++count;
    const long h1 = count > 0 ? sum / count : 1;
    sum = count = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int h = Height(c->box);
        if (h1 / 2 < h && h < 3 * h1) sum += h, ++count;
    }
    const long hc = count > 0 ? sum / count : h1;
    sum = count = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int w = Width(c->box);
        if (w > hc / 4 && w < 2 * hc) sum += w, ++count;
    }
    const long w1 = count > 0 ? sum / count : 3 * hc / 4;
    sum = count = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int w = Width(c->box);
        if (2 * w1 / 3 < w && w < std::min(2 * w1, 5 * h1 / 3)) sum += w, ++count;
    }
    *width = static_cast<int>(count > 0 ? sum / count : 3 * hc / 4);
    *height = static_cast<int>(hc);
    return true;
}

namespace {

int LayerHeightRefine(const std::vector<LayerRecord>& r) {
    const int n = static_cast<int>(r.size());
    if (n < 1) return 1;
    long sum = 0, count = 0;
    for (const LayerRecord& x : r)
        if (ChosenHeight(x) >= 21) sum += ChosenHeight(x), ++count;
    const long a1 = count > 0 ? sum / count : 1;
    sum = count = 0;
    for (const LayerRecord& x : r) {
        const int h = ChosenHeight(x);
        if (a1 / 2 < h && h < 2 * a1) sum += h, ++count;
    }
    const long h2 = count > 0 ? sum / count : a1;
    sum = count = 0;
    for (int i = 0; i < n; ++i) {
        const LayerRecord& x = r[i];
        if (x.layerCount > 1 && x.chosen != x.layerCount - 1) continue;
        const int h = ChosenHeight(x);
        if (!(10 * h > 11 * Width(x.box) && 8 * a1 / 10 < h && h < 15 * a1 / 10)) continue;
        if (i + 1 < n && r[i + 1].layerCount > 0) {
            const PackedRect N = r[i + 1].layers[r[i + 1].layerCount - 1];
            if (2 * Width(N) < Height(N) && Height(N) < 15 * a1 / 10 && x.box.top < N.top &&
                N.bottom < ChosenBottom(x))
                continue;
        }
        sum += h, ++count;
    }
    if (count > 0 && sum / count > h2) return static_cast<int>(sum / count);
    return static_cast<int>(h2);
}

int LayerBarShape(const OcrImage& image, PackedRect box) {
    const int h = Height(box), w = Width(box);
    if (10 * h <= 35 * w && 100 * h <= 125 * w) return 0;
    std::vector<int> ext(3 * static_cast<std::size_t>(h), 0);
    BoxInkExtents(image, box, ext.data(), 1);
    const int* right = ext.data() + h;
    const int* left = ext.data() + 2 * h;
    if (10 * h <= 35 * w) {
        for (int r = 1; r <= h - 3; ++r)
            if (std::abs(right[r] - right[r - 1]) > 2) return 0;
        if (h < 2) return 0;
        int step = -1;
        for (int r = 1; r < h; ++r)
            if (left[r - 1] - left[r] >= 5) {
                step = r;
                break;
            }
        if (step < 0) return 0;
        for (int r = step + 1; r <= h - 3; ++r)
            if (std::abs(left[r] - left[r - 1]) >= 3) return 0;
        return 2;
    }
    if (h < 2) return 1;
    for (int r = 1; r < h; ++r)
        if (std::abs(right[r] - right[r - 1]) > 4 || std::abs(left[r] - left[r - 1]) > 4) return 0;
    return 1;
}

}  // namespace

void KocrLinePreClean(OcrImage image, OcrNodeList* list, OcrNode* line) {
    if (line == nullptr || image.header == nullptr || std::abs(image.header->biHeight) > 150) return;
    int W = 0, H = 0;
    if (!LineTypicalSize(line, &W, &H)) return;
    std::vector<LayerRecord> records;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        LayerRecord r;
        r.box = c->box;
        r.nodeWord = c->tag;
        r.node = c;
        records.push_back(r);
    }
    const int n = static_cast<int>(records.size());
    // Layers of the tall nodes, from the bottom.
    for (LayerRecord& r : records) {
        const PackedRect b = r.box;
        const int h = Height(b);
        if (4 * h <= 3 * H) {
            r.layers[0] = b;
            r.layerCount = 1;
            continue;
        }
        if (h < 2) continue;
        std::vector<int> rows(static_cast<std::size_t>(h), 0);
        BoxInkProfile(image, b, rows.data(), 1);
        bool open = false;
        int start = 0;
        auto append = [&](int top, int bottom) {
            PackedRect layer{b.left, static_cast<std::int16_t>(top), b.right,
                             static_cast<std::int16_t>(bottom)};
            BoxShrinkToInk(image, &layer);
            r.layers[r.layerCount++] = layer;
        };
        for (int y = 0; y < 3 * h / 4; ++y) {
            if (rows[y] != 0) {
                if (!open) open = true, start = y;
            } else if (open) {
                if (4 * (h - y) <= 3 * std::min(W, Width(b))) break;
                append(b.bottom + y, b.bottom + start);
                open = false;
                if (r.layerCount == 5) break;
            }
        }
        if (open && r.layerCount < 5) append(b.top, b.bottom + start);
    }
    // The lowest layer holding a component of some size.
    const int minWH = std::min(W, H);
    const int T = 4 * minWH >= 110 ? 4 * minWH / 10 : 10;
    for (LayerRecord& r : records) {
        if (r.layerCount < 2) continue;
        BoxComponentsBuild(image, r.box, &r.components);
        r.chosen = r.layerCount - 1;
        for (int k = 0; k < r.layerCount; ++k) {
            bool found = false;
            for (const BoxComponent* c = r.components.head; c != nullptr && !found; c = c->next)
                found = c->top <= r.layers[k].top && c->bottom >= r.layers[k].bottom &&
                        (c->top - c->bottom + 1 > T || c->right - c->left + 1 > T);
            if (found) {
                r.chosen = k;
                break;
            }
        }
    }
    H = LayerHeightRefine(records);
    // The cut raised to the layer that gives the typical height.
    for (int i = 0; i < n; ++i) {
        LayerRecord& r = records[i];
        const int L = r.layerCount, k = r.chosen;
        if (L < 2 || k >= L - 1) continue;
        const int b = k >= 1 ? r.layers[k].bottom : r.box.bottom;
        const int d = std::abs(r.box.top - b) + 1;
        const PackedRect topLayer = r.layers[L - 1];
        const bool next = i + 1 < n;
        if (!(d > H || (10 * d > 8 * H && next && 10 * Height(topLayer) > 4 * H &&
                        10 * (topLayer.bottom - r.layers[L - 2].top) > 6 * Height(topLayer))))
            continue;
        int best = d - H, choice = k;
        for (int j = k + 1; j < L; ++j) {
            const int dj = std::abs(r.box.top + 1 - r.layers[j].bottom - H);
            if (dj < best) {
                best = dj, choice = j;
            } else if (j == L - 1 && next && records[i + 1].layerCount > 0) {
                const PackedRect P = r.layers[j];
                const PackedRect N = records[i + 1].layers[records[i + 1].layerCount - 1];
                if (10 * Height(P) > 4 * H && 10 * (P.bottom - r.layers[j - 1].top) > 6 * Height(P) &&
                    Height(N) > 2 * Width(N) && P.top < N.top && N.bottom < P.bottom &&
                    10 * Height(P) > 4 * Height(N) && r.layers[j - 1].bottom < N.bottom)
                    best = dj, choice = j;
            }
        }
        r.chosen = choice;
    }
    // A dot under a bar stays with it.
    for (LayerRecord& r : records) {
        if (r.layerCount != 2 || r.chosen <= 0) continue;
        const int T2 = H >= 40 ? H / 4 : 10;
        const PackedRect l0 = r.layers[0], l1 = r.layers[1];
        if (!(Width(l0) < T2 && Height(l0) < T2 && Width(l0) - Height(l0) <= 3)) continue;
        if (!(std::abs(Height(r.box) - H) < std::abs(Height(l1) - H))) continue;
        const bool veryNarrow =
            10 * Height(l1) > 35 * Width(l1) &&
            2 * (std::min(l0.right, l1.right) - std::max(l0.left, l1.left)) >= std::min(Width(l0), Width(l1));
        if (!veryNarrow) {
            const int centres = std::abs((l1.left + l1.right) / 2 - (l0.left + l0.right) / 2);
            if (!(100 * Height(l1) > 125 * Width(l1) && centres < l1.right - l0.right)) continue;
        }
        if (LayerBarShape(image, l1) > 0) r.chosen = 0;
    }
    // Aligned with a neighbour of the typical height.
    for (int i = 0; i < n; ++i) {
        LayerRecord& r = records[i];
        const int L = r.layerCount;
        if (L < 2) continue;
        auto adjusted = [&](int j) {
            PackedRect a = records[j].box;
            a.bottom = static_cast<std::int16_t>(
                records[j].layerCount > 0
                    ? records[j].layers[std::min(records[j].chosen, records[j].layerCount - 1)].bottom
                    : a.bottom);
            return a;
        };
        auto fits = [&](int j) {
            if (j < 0 || j >= n) return false;
            const int h = Height(adjusted(j));
            return 9 * H < 10 * h && 10 * h < 15 * H;
        };
        enum { NONE, PREVIOUS, NEXT, SECOND_NEXT } kind = NONE;
        int ref = -1;
        if (fits(i - 1)) {
            ref = i - 1, kind = PREVIOUS;
        } else if (fits(i + 1)) {
            ref = i + 1, kind = NEXT;
        } else if (fits(i - 2) && r.box.left - adjusted(i - 2).right < H) {
            ref = i - 2, kind = PREVIOUS;
        } else if (fits(i + 2) && adjusted(i + 2).left - r.box.right < H) {
            ref = i + 2, kind = SECOND_NEXT;
        }
        if (kind == NONE) continue;
        const PackedRect rb = adjusted(ref);
        const int k = r.chosen;
        const int b = r.layers[k].bottom;
        const int d = std::abs(r.box.top - b) + 1;
        if (d < H && k > 0) {
            const PackedRect lower = r.layers[k - 1];
            if (std::abs(lower.bottom - rb.bottom) < 4 && 5 * Height(lower) > H && 5 * (b - lower.top) < H)
                r.chosen = k - 1;
            continue;
        }
        if (d > H && k + 1 < L) {
            const PackedRect up = r.layers[k + 1];
            if (2 * (r.box.top - up.bottom) > H && rb.bottom - b > up.bottom - rb.bottom) {
                r.chosen = k + 1;
                continue;
            }
            bool tryNarrow = kind == NEXT;
            if (kind == SECOND_NEXT)
                tryNarrow =
                    i + 1 < n && records[i + 1].box.top < rb.bottom && 10 * (rb.right - r.box.left) < 12 * H;
            if (tryNarrow && Height(rb) > 2 * Width(rb) && up.top < rb.top && up.bottom > rb.bottom &&
                10 * Height(up) > 4 * Height(rb) && b < rb.bottom)
                r.chosen = k + 1;
        }
    }
    // The cut applied.
    for (LayerRecord& r : records) {
        if (r.layerCount < 2) continue;
        r.node->box.bottom = r.layers[r.chosen].bottom;
        BoxShrinkToInk(image, &r.node->box);
    }
    for (LayerRecord& r : records)
        BoxComponentsFree(&r.components);
    // Small marks hanging below their neighbours leave the line.
    const int T3 = 3 * H >= 110 ? 3 * H / 10 : 10;
    const int G = H >= 48 ? H / 8 : 5;
    auto small = [&](const OcrNode* x) { return 10 * Height(x->box) <= 4 * H; };
    for (OcrNode* node = line->firstChild; node != nullptr;) {
        OcrNode* following = node->next;
        const PackedRect b = node->box;
        const int h = Height(b);
        if (h >= T3) {
            node = following;
            continue;
        }
        const OcrNode* left = node->prev;
        if (left != nullptr && small(left)) {
            left = left->prev;
            if (left != nullptr && (small(left) || b.left - left->box.right > H)) left = nullptr;
        }
        const OcrNode* right = node->next;
        if (right != nullptr && small(right)) {
            right = right->next;
            if (right != nullptr && (small(right) || right->box.left - b.right > H)) right = nullptr;
        }
        bool remove = false;
        const int widthLimit = std::max(3 * h / 2, h + 3);
        if (left != nullptr) {
            if (b.top < left->box.bottom && !(left->box.bottom - b.top <= G && Width(b) <= widthLimit)) {
                remove = true;
            } else if (right != nullptr) {
                bool finalTest = true;
                if (b.top < right->box.bottom)
                    finalTest = std::abs(b.left - left->box.right) <= std::abs(right->box.left - b.right) ||
                                (right->box.bottom - b.top <= G && Width(b) <= widthLimit);
                if (!finalTest) {
                    remove = true;
                } else {
                    const int gap = right->box.left - b.right;
                    const bool stays =
                        b.top >= left->box.bottom || (gap > 3 && 15 * (b.left - left->box.right) <= 10 * gap);
                    remove = !stays;
                }
            }
        }
        if (remove) ReturnCharacter(list, node);
        node = following;
    }
}

}  // namespace ocr::kocr
