// Line rectangles from caller character records.
#include "ocrcore/line_rects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ocrcore/grouping_glimmet.h"
#include "ocrcore/hd_bitmap.h"
#include "ocrcore/kernel_entry.h"

namespace ocr {

namespace {

constexpr std::size_t kMaxLineOutputChars = 2730;

std::uint16_t FirstCode(const OcrNode* c) {
    return c->cand.count > 0 ? c->cand.codes[0] : 0;
}

std::int16_t FlipRow(int y, int height) {
    const int v = height - 1 - y;
    return static_cast<std::int16_t>(v < 0 ? 0 : v);
}

// Reads the caller's records into lines of `group`; false when a request fails.
bool ReadRecords(OcrNodeList* list, OcrNode* group, const std::uint16_t* records, std::size_t units,
                 int height) {
    std::size_t i = 0;
    OcrNode* previousLine = nullptr;
    while (i < units && records[i] != 0xFFFE) {
        if (i + 4 > units) break;
        const PackedRect lineBox{static_cast<std::int16_t>(records[i]), FlipRow(records[i + 1], height),
                                 static_cast<std::int16_t>(records[i + 2]), FlipRow(records[i + 3], height)};
        i += 4;
        OcrNode* line = grouping::RequestLine(list, group, previousLine, nullptr, lineBox, 0);
        if (line == nullptr) return false;
        previousLine = line;
        OcrNode* previousChar = nullptr;
        while (i < units && records[i] != 0xFFFF) {
            if (i + 5 > units) return true;
            const PackedRect box{static_cast<std::int16_t>(records[i]), FlipRow(records[i + 1], height),
                                 static_cast<std::int16_t>(records[i + 2]), FlipRow(records[i + 3], height)};
            OcrNode* c = grouping::RequestCharacter(list, line, previousChar, nullptr, box, 0);
            if (c == nullptr) return false;
            c->cand.count = 1;
            c->cand.codes[0] = records[i + 4] == 9 ? 32 : records[i + 4];
            previousChar = c;
            i += 5;
        }
        ++i;  // the 0xFFFF after the line's characters
    }
    return true;
}

bool Overlaps(const OcrNode* c, const OcrNode* d) {
    return std::min(c->box.right, d->box.right) >= std::max(c->box.left, d->box.left) &&
           std::min(c->box.top, d->box.top) >= std::max(c->box.bottom, d->box.bottom);
}

int RectArea(const OcrNode* n) {
    return static_cast<std::uint16_t>(n->box.top + 1 - n->box.bottom) *
           static_cast<std::uint16_t>(n->box.right + 1 - n->box.left);
}

}  // namespace

void RelinkNode(OcrNode* node, OcrNode* newParent, OcrNode* prev, OcrNode* next) {
    if (node == nullptr) return;
    if (node->prev != nullptr) {
        node->prev->next = node->next;
    } else if (node->parent != nullptr && node->parent->firstChild == node) {
        node->parent->firstChild = node->next;
    }
    if (node->next != nullptr) node->next->prev = node->prev;
    if (newParent != nullptr && node->parent != newParent) node->parent = newParent;
    node->prev = prev;
    node->next = next;
    if (prev != nullptr) {
        prev->next = node;
    } else if (node->parent != nullptr) {
        node->parent->firstChild = node;
    }
    if (next != nullptr) next->prev = node;
}

int SplitLinesAtReturns(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    for (OcrNode* line = group != nullptr ? group->firstChild : nullptr; line != nullptr; line = line->next) {
        OcrNode* jump = nullptr;
        for (OcrNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next)
            if (c->next->box.left < c->box.left) {
                jump = c->next;
                break;
            }
        if (jump == nullptr) continue;
        OcrNode* created = grouping::RequestLine(list, group, line, line->next, jump->box, jump->tag);
        if (created == nullptr) return -1;
        OcrNode* previous = nullptr;
        while (jump != nullptr) {
            OcrNode* following = jump->next;
            RelinkNode(jump, created, previous, nullptr);
            previous = jump;
            jump = following;
        }
        grouping::AdjustLineData(list, line);
        grouping::AdjustLineData(list, created);
    }
    return 0;
}

void DropDuplicateLines(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    if (group == nullptr) return;
    OcrNode* l = group->firstChild;
    while (l != nullptr) {
        OcrNode* next = l->next;
        bool duplicate = false;
        for (const OcrNode* m = group->firstChild; m != nullptr && !duplicate && l->firstChild != nullptr;
             m = m->next) {
            if (m == l || !(l->box.left >= m->box.left && l->box.right <= m->box.right &&
                            l->box.bottom >= m->box.bottom && l->box.top <= m->box.top))
                continue;
            const OcrNode* d = m->firstChild;
            for (const OcrNode* c = l->firstChild; c != nullptr && !duplicate; c = c->next) {
                if (FirstCode(c) < 33) continue;
                for (const OcrNode* e = d; e != nullptr && e->box.left <= c->box.right; e = e->next) {
                    if (!Overlaps(c, e)) continue;
                    const int ox = std::max(
                        0, std::min(c->box.right, e->box.right) - std::max(c->box.left, e->box.left));
                    const int oy = std::max(
                        0, std::min(c->box.top, e->box.top) - std::max(c->box.bottom, e->box.bottom));
                    if (2 * (ox + 1) * (oy + 1) > std::min(RectArea(c), RectArea(e)) &&
                        FirstCode(c) == FirstCode(e)) {
                        duplicate = true;
                        break;
                    }
                }
            }
        }
        if (duplicate) {
            if (next != nullptr && next == l->next) next = l->next;
            grouping::ReturnLine(list, l);
        }
        l = next;
    }
}

void MergeSpaceRuns(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    for (OcrNode* line = group != nullptr ? group->firstChild : nullptr; line != nullptr; line = line->next)
        for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
            while (FirstCode(c) == 32 && c->next != nullptr && FirstCode(c->next) == 32) {
                OcrNode* d = c->next;
                c->box.left = std::min(c->box.left, d->box.left);
                c->box.right = std::max(c->box.right, d->box.right);
                c->box.top = std::max(c->box.top, d->box.top);
                c->box.bottom = std::min(c->box.bottom, d->box.bottom);
                grouping::ReturnCharacter(list, d);
            }
}

void DropFlatLines(OcrNodeList* list, int height) {
    OcrNode* group = list->firstGroup;
    OcrNode* line = group != nullptr ? group->firstChild : nullptr;
    while (line != nullptr) {
        OcrNode* next = line->next;
        OcrNode* c = line->firstChild;
        int remaining = 0, flat = 0;
        while (c != nullptr) {
            OcrNode* following = c->next;
            const PackedRect b = c->box;
            if (b.left == 0 && b.right == 0 && b.top == height - 1 && b.bottom == height - 1) {
                grouping::ReturnCharacter(list, c);
            } else {
                ++remaining;
                if ((b.top == 0 && b.bottom == 0) || (b.top == height - 1 && b.bottom == height - 1)) ++flat;
            }
            c = following;
        }
        if (remaining >= 2 && 10 * flat >= 9 * remaining) grouping::ReturnLine(list, line);
        line = next;
    }
}

std::int32_t LineRectsFromCharRecords(const void* image, const KernelParams* params, bool familyFlag,
                                      const std::uint16_t* records, std::size_t units,
                                      KernelLineOutput* output) {
    if (image == nullptr || params == nullptr || output == nullptr) return kKernelNoPool;
    const auto* header = static_cast<const foundation::tagBITMAPINFOHEADER*>(image);
    const int height = header->biHeight;
    const std::uint32_t modeCode = KernelModeCode(params, familyFlag);
    OcrNodeList list{};
    if (!grouping::NodePoolCreate(&list, 1000, 500)) return kKernelNothingLeft;
    auto fail = [&list](std::int32_t status) {
        grouping::NodePoolFree(&list);
        return status;
    };
    OcrNode* group = grouping::RequestGroup(&list, nullptr, nullptr, PackedRect{0, 0, 0, 0}, 0);
    if (group == nullptr) return fail(kKernelNoPool);
    if (records == nullptr || units == 0 || records[0] == 0xFFFE) return fail(kKernelEmptyList);
    if (!ReadRecords(&list, group, records, units, height)) return fail(kKernelNoPool);
    for (OcrNode* l = group->firstChild; l != nullptr;) {
        OcrNode* next = l->next;
        if (l->firstChild == nullptr) grouping::ReturnLine(&list, l);
        l = next;
    }
    if (group->firstChild == nullptr || SplitLinesAtReturns(&list) != 0) return fail(kKernelNoPool);
    DropDuplicateLines(&list);
    MergeSpaceRuns(&list);
    DropFlatLines(&list, height);
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next)
        grouping::AdjustLineData(&list, l);
    OcrImage source;
    OcrImageAttach(&source, const_cast<void*>(image));
    CHDBitmap copy(source);
    auto* grouping = new CGroupingGlimmet(&copy);
    grouping->SetParams(params);
    grouping->SetModeCode(modeCode);
    grouping->SetLanguageWord(static_cast<std::uint16_t>(params->languageWord & 0xFF00));
    const bool kept = grouping->GroupLineRects(&list);
    delete grouping;
    if (!kept) return fail(kKernelNoPool);
    MergeSpaceRuns(&list);
    auto* out = static_cast<std::uint16_t*>(AllocZeroed(1, kKernelOutputBytes));
    if (out == nullptr) return fail(kKernelNoMemory);
    std::size_t n = 0;
    const OcrNode* line = list.firstGroup != nullptr ? list.firstGroup->firstChild : nullptr;
    for (const OcrNode* c = line != nullptr ? line->firstChild : nullptr;
         c != nullptr && n < kMaxLineOutputChars; c = c->next, ++n) {
        std::uint16_t* r = out + 6 * n;
        r[0] = static_cast<std::uint16_t>(c->box.left);
        r[1] = static_cast<std::uint16_t>(height - 1 - c->box.top);
        r[2] = static_cast<std::uint16_t>(c->box.right);
        r[3] = static_cast<std::uint16_t>(height - 1 - c->box.bottom);
        r[4] = 1;
        r[5] = FirstCode(c);
    }
    out[6 * n] = 0xFFFF;
    output->format = 0x10;
    output->records = out;
    grouping::NodePoolFree(&list);
    return 1;
}

std::int32_t OcrExtractLineRects(int width, int height, int bitCount, const std::uint8_t* pixels,
                                 OcrModeMask mode, std::uint32_t flow, int familyFlag,
                                 const std::uint16_t* records, std::size_t recordUnits, std::uint16_t* out,
                                 std::uint32_t capacity) {
    if (out != nullptr && capacity > 0) out[0] = 0;
    if (pixels == nullptr || width <= 0 || height <= 0) return kKernelNoPixels;
    KernelOptionWord option = 0;
    KernelCodePageId input = 0, output = 0;
    OcrModeMaskToKernelCodes(mode, &option, &input, &output);
    if (option == 0) return kKernelNoOption;
    KernelParams params;
    BuildKernelParams(&params, option, input, output, flow);
    void* image = DibBlockFromPixels(width, height, bitCount, pixels, 0, nullptr);
    if (image == nullptr) return -1;
    KernelLineOutput lines;
    std::int32_t status =
        LineRectsFromCharRecords(image, &params, familyFlag != 0, records, recordUnits, &lines);
    if (status != 1) {
        std::free(image);
        KernelOutputFree(&lines);
        return status;
    }
    KernelResult result{};
    KernelOutputToResult(image, &status, &params, &lines, &result);
    std::free(image);
    KernelOutputFree(&lines);
    if (out != nullptr && capacity > 0) {
        std::uint32_t n = 0;
        const std::uint16_t* r = result.records;
        while (r != nullptr && r[5 * n] != 0 && 5 * n + 5 < capacity - 1 && n < kKernelMaxRecords) {
            std::memcpy(out + 5 * n, r + 5 * n, 10);
            ++n;
        }
        out[5 * n] = 0;
    }
    KernelResultFree(&result);
    return 0;
}

}  // namespace ocr
