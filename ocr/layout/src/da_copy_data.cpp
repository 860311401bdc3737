// The result record of document analysis: one block entry per group of the laid-out tree, in page
// coordinates with rows from the top, with the mean character size of each block and the masks that say
// which parts of a block's box hold ink of another block.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrlayout/da_result.h"
#include "ocrlayout/doc_analysis.h"

namespace ocr {

namespace {

constexpr std::uint32_t kMaskBufferStep = 100;

bool GroupIsEmpty(const OcrNode* g) {
    return g->box.left == g->box.right || g->box.top == g->box.bottom || g->firstChild == nullptr;
}

void TurnGroupToPage(OcrNode* group, std::int16_t height, std::int16_t width) {
    NodeRotateBox(group, 1, height, width);
    for (OcrNode* line = group->firstChild; line != nullptr; line = line->next) {
        NodeRotateBox(line, 1, height, width);
        for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
            NodeRotateBox(c, 1, height, width);
    }
}

bool AppendMask(DaMaskWork& work, PackedRect box, std::uint16_t kind, std::uint16_t owner) {
    DaMaskWorkRecord* cursor = work.records + work.count;
    cursor->box = box;
    cursor->kind = kind;
    cursor->owner = owner;
    return DaMaskBufferGrow(&work.count, &work.capacity, &work.records, &cursor) == 0;
}

}  // namespace

int DaBlockCharSize(const OcrNode* group, DaBlockEntry* entry) {
    long lineSum = 0;
    int lines = 0;
    for (const OcrNode* line = group->firstChild; line != nullptr; line = line->next) {
        long sum = 0;
        int count = 0;
        for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
            const int w = static_cast<std::int16_t>(c->box.right - c->box.left);
            const int h = static_cast<std::int16_t>(c->box.top - c->box.bottom);
            const int size = std::max(w, h) + 1;
            if (size < 16) continue;
            sum += size;
            ++count;
        }
        if (count == 0) continue;
        lineSum += sum / count;
        ++lines;
    }
    entry->charSize = lines > 0 ? static_cast<std::uint16_t>(lineSum / lines) : group->charSize;
    return 1;
}

int DaMaskBufferGrow(std::uint32_t* count, std::uint32_t* capacity, DaMaskWorkRecord** buffer,
                     DaMaskWorkRecord** cursor) {
    ++*count;
    if (*count >= *capacity) {
        const std::uint32_t grown = *capacity + kMaskBufferStep;
        auto* bigger = static_cast<DaMaskWorkRecord*>(
            std::realloc(*buffer, std::size_t{grown} * sizeof(DaMaskWorkRecord)));
        if (bigger == nullptr) return -2;
        std::memset(bigger + *capacity, 0, std::size_t{kMaskBufferStep} * sizeof(DaMaskWorkRecord));
        *buffer = bigger;
        *capacity = grown;
    }
    *cursor = *buffer + *count;
    return 0;
}

int DaCollectIntrusions(const OcrNode* from, const OcrNode* into, std::uint16_t owner, PackedRect overlap,
                        std::uint32_t* pairCount, DaMaskWork* work) {
    for (const OcrNode* line = from->firstChild; line != nullptr; line = line->next) {
        if (!RectIntersects(line->box, overlap)) continue;
        const OcrNode* met = nullptr;
        for (const OcrNode* other = into->firstChild; other != nullptr && met == nullptr; other = other->next)
            if (RectIntersects(other->box, line->box)) met = other;
        PackedRect piece{};
        if (met == nullptr) {
            NodeBoxIntersectRect(line, overlap, &piece);
            if (!AppendMask(*work, piece, 0, owner)) return -2;
            ++*pairCount;
            continue;
        }
        for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
            if (!RectIntersects(c->box, overlap)) continue;
            NodeBoxIntersectRect(c, overlap, &piece);
            if (!AppendMask(*work, piece, 0, owner)) return -2;
            ++*pairCount;
        }
    }
    return 0;
}

int DaAddKeepMasks(std::uint32_t first, std::uint32_t last, std::uint32_t* pairCount, DaMaskWork* work) {
    // Records are addressed by position: the buffer moves when it grows.
    for (std::uint32_t r = first; r <= last && last >= first; ++r) {
        int met = 0;
        for (std::uint32_t s = first; s <= last; ++s) {
            const DaMaskWorkRecord& a = work->records[r];
            const DaMaskWorkRecord& b = work->records[s];
            if (s != r && b.owner != a.owner && RectIntersects(a.box, b.box)) ++met;
        }
        if (met < 5) continue;
        for (std::uint32_t s = first; s <= last; ++s) {
            const DaMaskWorkRecord a = work->records[r];
            const DaMaskWorkRecord b = work->records[s];
            if (s == r || b.owner == a.owner || !RectIntersects(a.box, b.box)) continue;
            if (!AppendMask(*work, b.box, 1, a.owner)) return -2;
            ++*pairCount;
        }
    }
    return 0;
}

int DaBuildBlockMasks(OcrNodeList* tree, DaResult* result) {
    DaMaskWork work{};
    work.capacity = kMaskBufferStep;
    work.records = static_cast<DaMaskWorkRecord*>(AllocZeroed(1, work.capacity * sizeof(DaMaskWorkRecord)));
    if (work.records == nullptr) return -2;
    std::vector<const OcrNode*> groups;
    for (const OcrNode* g = tree->firstGroup; g != nullptr; g = g->next)
        groups.push_back(g);
    if (groups.size() < 2 || groups.size() != result->blockCount) {
        std::free(work.records);
        return 0;
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        for (std::size_t j = i + 1; j < groups.size(); ++j) {
            PackedRect overlap{};
            if (!NodeBoxIntersect(groups[i], groups[j], &overlap)) continue;
            if (!DaMaskRectUsable(overlap)) continue;
            const std::uint32_t first = work.count;
            std::uint32_t pair = 0;
            const bool grown = DaCollectIntrusions(groups[i], groups[j], static_cast<std::uint16_t>(j),
                                                   overlap, &pair, &work) == 0 &&
                               DaCollectIntrusions(groups[j], groups[i], static_cast<std::uint16_t>(i),
                                                   overlap, &pair, &work) == 0 &&
                               (pair == 0 || DaAddKeepMasks(first, first + pair - 1, &pair, &work) == 0);
            if (!grown) {
                std::free(work.records);
                return 0;
            }
        }
    }
    if (work.count == 0) {
        std::free(work.records);
        return 0;
    }
    auto* masks = static_cast<DaMaskRect*>(AllocZeroed(1, std::size_t{work.count} * sizeof(DaMaskRect)));
    if (masks == nullptr) {
        std::free(work.records);
        return -2;
    }
    std::uint32_t written = 0;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const PackedRect g = groups[k]->box;
        DaBlockEntry& entry = result->blocks[k];
        entry.firstMask = static_cast<std::int16_t>(written);
        for (std::uint32_t n = 0; n < work.count; ++n) {
            const DaMaskWorkRecord& rec = work.records[n];
            if (rec.owner != k) continue;
            DaMaskRect& m = masks[written++];
            m.left = static_cast<std::int16_t>(std::max(rec.box.left, g.left) - g.left);
            m.right = static_cast<std::int16_t>(std::min(rec.box.right, g.right) - g.left);
            m.top = static_cast<std::int16_t>(g.top - std::min(rec.box.top, g.top));
            m.bottom = static_cast<std::int16_t>(g.top - std::max(rec.box.bottom, g.bottom));
            m.kind = rec.kind;
        }
        entry.endMask = static_cast<std::int16_t>(written);
    }
    result->masks = masks;
    std::free(work.records);
    return 0;
}

int DaCopyData(OcrNodeList* tree, DaResult* result, OcrImage image) {
    if (tree == nullptr || result == nullptr) return -2;
    const int width = image.header != nullptr ? image.header->biWidth : 0;
    const int height = image.header != nullptr ? image.header->biHeight : 0;
    for (OcrNode* g = tree->firstGroup; g != nullptr;) {
        OcrNode* next = g->next;
        if (GroupIsEmpty(g)) ReturnGroup(tree, g);
        g = next;
    }
    result->blockCount = static_cast<std::uint16_t>(tree->groupCount);
    result->blocks = nullptr;
    result->masks = nullptr;
    auto* blocks =
        static_cast<DaBlockEntry*>(AllocZeroed(1, std::size_t{result->blockCount} * sizeof(DaBlockEntry)));
    if (blocks == nullptr) return -2;
    result->blocks = blocks;
    std::size_t k = 0;
    for (OcrNode* g = tree->firstGroup; g != nullptr && k < result->blockCount; g = g->next, ++k) {
        DaBlockEntry& e = blocks[k];
        e.flags = g->orient == 0 ? 0u : 0x100001u;
        e.zero = 0;
        e.firstMask = -1;
        e.endMask = -1;
        if (g->orient == 1)
            TurnGroupToPage(g, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width));
        e.left = g->box.left;
        e.right = g->box.right;
        e.top = static_cast<std::int16_t>(height - 1 - g->box.top);
        e.bottom = static_cast<std::int16_t>(height - 1 - g->box.bottom);
        DaBlockCharSize(g, &e);
    }
    DaBuildBlockMasks(tree, result);
    return 0;
}

}  // namespace ocr
