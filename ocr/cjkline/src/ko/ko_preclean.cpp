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

// Each tall node cut, from the bottom, into at most five layers of ink separated by blank rows; a short node
// is one layer.
void CutIntoLayers(const OcrImage& image, std::vector<LayerRecord>& records, int typicalWidth,
                   int typicalHeight) {
    for (LayerRecord& record : records) {
        const PackedRect box = record.box;
        const int height = Height(box);
        if (4 * height <= 3 * typicalHeight) {
            record.layers[0] = box;
            record.layerCount = 1;
            continue;
        }
        if (height < 2) continue;
        std::vector<int> rows(static_cast<std::size_t>(height), 0);
        BoxInkProfile(image, box, rows.data(), 1);
        bool open = false;
        int start = 0;
        auto append = [&](int top, int bottom) {
            PackedRect layer{box.left, static_cast<std::int16_t>(top), box.right,
                             static_cast<std::int16_t>(bottom)};
            BoxShrinkToInk(image, &layer);
            record.layers[record.layerCount++] = layer;
        };
        // Ink runs upward from the bottom until the rows left are no taller than the node is wide.
        for (int y = 0; y < 3 * height / 4; ++y) {
            if (rows[y] != 0) {
                if (!open) open = true, start = y;
            } else if (open) {
                if (4 * (height - y) <= 3 * std::min(typicalWidth, Width(box))) break;
                append(box.bottom + y, box.bottom + start);
                open = false;
                if (record.layerCount == 5) break;
            }
        }
        if (open && record.layerCount < 5) append(box.top, box.bottom + start);
    }
}

// The lowest layer of each cut node that holds a component of some size: the node's true bottom.
void ChooseLowestTrueLayers(const OcrImage& image, std::vector<LayerRecord>& records, int typicalWidth,
                            int typicalHeight) {
    const int smallerSide = std::min(typicalWidth, typicalHeight);
    const int componentMin = 4 * smallerSide >= 110 ? 4 * smallerSide / 10 : 10;
    for (LayerRecord& record : records) {
        if (record.layerCount < 2) continue;
        BoxComponentsBuild(image, record.box, &record.components);
        record.chosen = record.layerCount - 1;
        for (int k = 0; k < record.layerCount; ++k) {
            bool found = false;
            for (const BoxComponent* component = record.components.head; component != nullptr && !found;
                 component = component->next)
                found = component->top <= record.layers[k].top &&
                        component->bottom >= record.layers[k].bottom &&
                        (component->top - component->bottom + 1 > componentMin ||
                         component->right - component->left + 1 > componentMin);
            if (found) {
                record.chosen = k;
                break;
            }
        }
    }
}

// A node still taller than the line's characters has its cut raised to the layer that gives the typical
// height.
void RaiseCutsToTypicalHeight(std::vector<LayerRecord>& records, int typicalHeight) {
    const int n = static_cast<int>(records.size());
    for (int i = 0; i < n; ++i) {
        LayerRecord& record = records[i];
        const int layerCount = record.layerCount, chosen = record.chosen;
        if (layerCount < 2 || chosen >= layerCount - 1) continue;
        const int cutBottom = chosen >= 1 ? record.layers[chosen].bottom : record.box.bottom;
        const int cutHeight = std::abs(record.box.top - cutBottom) + 1;
        const PackedRect topLayer = record.layers[layerCount - 1];
        const bool hasNext = i + 1 < n;
        // Only a node taller than typical, or nearly so with a tall top layer of its own, is raised.
        if (!(cutHeight > typicalHeight ||
              (10 * cutHeight > 8 * typicalHeight && hasNext && 10 * Height(topLayer) > 4 * typicalHeight &&
               10 * (topLayer.bottom - record.layers[layerCount - 2].top) > 6 * Height(topLayer))))
            continue;
        // The layer whose bottom gives the height nearest the typical one; the top layer also when the next
        // node's top layer stands inside it as a tall stroke.
        int best = cutHeight - typicalHeight, choice = chosen;
        for (int j = chosen + 1; j < layerCount; ++j) {
            const int distance = std::abs(record.box.top + 1 - record.layers[j].bottom - typicalHeight);
            if (distance < best) {
                best = distance, choice = j;
            } else if (j == layerCount - 1 && hasNext && records[i + 1].layerCount > 0) {
                const PackedRect layer = record.layers[j];
                const PackedRect nextTop = records[i + 1].layers[records[i + 1].layerCount - 1];
                if (10 * Height(layer) > 4 * typicalHeight &&
                    10 * (layer.bottom - record.layers[j - 1].top) > 6 * Height(layer) &&
                    Height(nextTop) > 2 * Width(nextTop) && layer.top < nextTop.top &&
                    nextTop.bottom < layer.bottom && 10 * Height(layer) > 4 * Height(nextTop) &&
                    record.layers[j - 1].bottom < nextTop.bottom)
                    best = distance, choice = j;
            }
        }
        record.chosen = choice;
    }
}

// A dot under a bar stays with it: the cut falls back to the lowest layer.
void KeepDotsUnderBars(const OcrImage& image, std::vector<LayerRecord>& records, int typicalHeight) {
    for (LayerRecord& record : records) {
        if (record.layerCount != 2 || record.chosen <= 0) continue;
        const int dotLimit = typicalHeight >= 40 ? typicalHeight / 4 : 10;
        const PackedRect dot = record.layers[0], bar = record.layers[1];
        if (!(Width(dot) < dotLimit && Height(dot) < dotLimit && Width(dot) - Height(dot) <= 3)) continue;
        // Only where the whole node is nearer the typical height than the bar alone.
        if (!(std::abs(Height(record.box) - typicalHeight) < std::abs(Height(bar) - typicalHeight))) continue;
        // A very narrow bar above the dot, or a tall one with the dot left of its right edge.
        const bool veryNarrow = 10 * Height(bar) > 35 * Width(bar) &&
                                2 * (std::min(dot.right, bar.right) - std::max(dot.left, bar.left)) >=
                                    std::min(Width(dot), Width(bar));
        if (!veryNarrow) {
            const int centres = std::abs((bar.left + bar.right) / 2 - (dot.left + dot.right) / 2);
            if (!(100 * Height(bar) > 125 * Width(bar) && centres < bar.right - dot.right)) continue;
        }
        if (LayerBarShape(image, bar) > 0) record.chosen = 0;
    }
}

// A node beside a neighbour of the typical height moves its cut a layer towards the neighbour's bottom.
void AlignWithNeighbours(std::vector<LayerRecord>& records, int typicalHeight) {
    const int n = static_cast<int>(records.size());
    for (int i = 0; i < n; ++i) {
        LayerRecord& record = records[i];
        const int layerCount = record.layerCount;
        if (layerCount < 2) continue;
        // A node's box with its chosen cut, and whether its height is about the typical one.
        auto adjusted = [&](int j) {
            PackedRect box = records[j].box;
            box.bottom = static_cast<std::int16_t>(
                records[j].layerCount > 0
                    ? records[j].layers[std::min(records[j].chosen, records[j].layerCount - 1)].bottom
                    : box.bottom);
            return box;
        };
        auto fits = [&](int j) {
            if (j < 0 || j >= n) return false;
            const int h = Height(adjusted(j));
            return 9 * typicalHeight < 10 * h && 10 * h < 15 * typicalHeight;
        };
        // The neighbour to align with: the previous or next node, else the one beyond within a character's
        // gap.
        enum { NONE, PREVIOUS, NEXT, SECOND_NEXT } kind = NONE;
        int refIndex = -1;
        if (fits(i - 1)) {
            refIndex = i - 1, kind = PREVIOUS;
        } else if (fits(i + 1)) {
            refIndex = i + 1, kind = NEXT;
        } else if (fits(i - 2) && record.box.left - adjusted(i - 2).right < typicalHeight) {
            refIndex = i - 2, kind = PREVIOUS;
        } else if (fits(i + 2) && adjusted(i + 2).left - record.box.right < typicalHeight) {
            refIndex = i + 2, kind = SECOND_NEXT;
        }
        if (kind == NONE) continue;
        const PackedRect refBox = adjusted(refIndex);
        const int chosen = record.chosen;
        const int cutBottom = record.layers[chosen].bottom;
        const int cutHeight = std::abs(record.box.top - cutBottom) + 1;
        // Too short: the cut drops a layer when the lower layer's bottom meets the neighbour's.
        if (cutHeight < typicalHeight && chosen > 0) {
            const PackedRect lower = record.layers[chosen - 1];
            if (std::abs(lower.bottom - refBox.bottom) < 4 && 5 * Height(lower) > typicalHeight &&
                5 * (cutBottom - lower.top) < typicalHeight)
                record.chosen = chosen - 1;
            continue;
        }
        // Too tall: the cut rises a layer when that brings it nearer the neighbour's bottom, or when a narrow
        // neighbour stands inside the upper layer.
        if (cutHeight > typicalHeight && chosen + 1 < layerCount) {
            const PackedRect upper = record.layers[chosen + 1];
            if (2 * (record.box.top - upper.bottom) > typicalHeight &&
                refBox.bottom - cutBottom > upper.bottom - refBox.bottom) {
                record.chosen = chosen + 1;
                continue;
            }
            bool tryNarrow = kind == NEXT;
            if (kind == SECOND_NEXT)
                tryNarrow = i + 1 < n && records[i + 1].box.top < refBox.bottom &&
                            10 * (refBox.right - record.box.left) < 12 * typicalHeight;
            if (tryNarrow && Height(refBox) > 2 * Width(refBox) && upper.top < refBox.top &&
                upper.bottom > refBox.bottom && 10 * Height(upper) > 4 * Height(refBox) &&
                cutBottom < refBox.bottom)
                record.chosen = chosen + 1;
        }
    }
}

// The chosen cut applied to each cut node, and the components freed.
void ApplyCuts(const OcrImage& image, std::vector<LayerRecord>& records) {
    for (LayerRecord& r : records) {
        if (r.layerCount < 2) continue;
        r.node->box.bottom = r.layers[r.chosen].bottom;
        BoxShrinkToInk(image, &r.node->box);
    }
    for (LayerRecord& r : records)
        BoxComponentsFree(&r.components);
}

// Small marks hanging below their neighbours leave the line.
void RemoveHangingMarks(OcrNodeList* list, OcrNode* line, int typicalHeight) {
    const int markHeight = 3 * typicalHeight >= 110 ? 3 * typicalHeight / 10 : 10;
    const int overlapSlack = typicalHeight >= 48 ? typicalHeight / 8 : 5;
    auto small = [&](const OcrNode* x) { return 10 * Height(x->box) <= 4 * typicalHeight; };
    for (OcrNode* node = line->firstChild; node != nullptr;) {
        OcrNode* following = node->next;
        const PackedRect box = node->box;
        const int height = Height(box);
        if (height >= markHeight) {
            node = following;
            continue;
        }
        // The neighbours on each side, stepping over one small node within a character's gap.
        const OcrNode* left = node->prev;
        if (left != nullptr && small(left)) {
            left = left->prev;
            if (left != nullptr && (small(left) || box.left - left->box.right > typicalHeight))
                left = nullptr;
        }
        const OcrNode* right = node->next;
        if (right != nullptr && small(right)) {
            right = right->next;
            if (right != nullptr && (small(right) || right->box.left - box.right > typicalHeight))
                right = nullptr;
        }
        // A mark whose top is below the left neighbour's bottom leaves, unless only just and narrow;
        // with both neighbours it leaves when it stands nearer the right one or below both.
        bool remove = false;
        const int widthLimit = std::max(3 * height / 2, height + 3);
        if (left != nullptr) {
            if (box.top < left->box.bottom &&
                !(left->box.bottom - box.top <= overlapSlack && Width(box) <= widthLimit)) {
                remove = true;
            } else if (right != nullptr) {
                bool finalTest = true;
                if (box.top < right->box.bottom)
                    finalTest =
                        std::abs(box.left - left->box.right) <= std::abs(right->box.left - box.right) ||
                        (right->box.bottom - box.top <= overlapSlack && Width(box) <= widthLimit);
                if (!finalTest) {
                    remove = true;
                } else {
                    const int gap = right->box.left - box.right;
                    const bool stays = box.top >= left->box.bottom ||
                                       (gap > 3 && 15 * (box.left - left->box.right) <= 10 * gap);
                    remove = !stays;
                }
            }
        }
        if (remove) ReturnCharacter(list, node);
        node = following;
    }
}

}  // namespace

void KocrLinePreClean(OcrImage image, OcrNodeList* list, OcrNode* line) {
    if (line == nullptr || image.header == nullptr || std::abs(image.header->biHeight) > 150) return;
    int typicalWidth = 0, typicalHeight = 0;
    if (!LineTypicalSize(line, &typicalWidth, &typicalHeight)) return;
    std::vector<LayerRecord> records;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        LayerRecord r;
        r.box = c->box;
        r.nodeWord = c->tag;
        r.node = c;
        records.push_back(r);
    }
    CutIntoLayers(image, records, typicalWidth, typicalHeight);
    ChooseLowestTrueLayers(image, records, typicalWidth, typicalHeight);
    // The typical height again, over the nodes' chosen bottoms.
    typicalHeight = LayerHeightRefine(records);
    RaiseCutsToTypicalHeight(records, typicalHeight);
    KeepDotsUnderBars(image, records, typicalHeight);
    AlignWithNeighbours(records, typicalHeight);
    ApplyCuts(image, records);
    RemoveHangingMarks(list, line, typicalHeight);
}

}  // namespace ocr::kocr
