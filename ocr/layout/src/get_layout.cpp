// GetLayout: which groups form one text block and in which order the blocks are read. Titles are marked
// by size, groups gathered into blocks, the blocks ordered by the block and section passes, and the chain
// of groups rebuilt with one group per block.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_entries.h"

namespace ocr {

namespace {

// Box edges are inclusive and top is the larger value, hence the + 1 on both sides: top 109,
// bottom 100, left 0 and right 19 give 10 * 20 = 200.
long GroupArea(const OcrNode* g) {
    return static_cast<long>(g->box.top + 1 - g->box.bottom) * (g->box.right + 1 - g->box.left);
}

// The mean is taken twice so that a few large groups do not pull it up. Sizes 20, 22 and 90
// average 44, which sets the limit at 66; the second mean then leaves out 90 and gives 21. When
// every size is over 200 the limit is 0 and so is the result.
int TypicalGroupSize(const OcrNodeList* tree) {
    long sum = 0;
    int n = 0;
    for (const OcrNode* g = tree->firstGroup; g != nullptr; g = g->next)
        if (g->charSize <= 200) {
            sum += g->charSize;
            ++n;
        }
    const long limit = n > 0 ? (3 * (sum / n)) / 2 : 0;
    sum = 0;
    n = 0;
    for (const OcrNode* g = tree->firstGroup; g != nullptr; g = g->next)
        if (g->charSize <= limit) {
            sum += g->charSize;
            ++n;
        }
    return n > 0 ? static_cast<int>(sum / n) : 0;
}

// k is the allowed ratio in tenths, applied both ways without division. With k = 15 and f at 20, g
// passes from 14 to 30.
bool SizesCompatible(const OcrNode* g, const OcrNode* f, int k) {
    return g->charSize * k >= f->charSize * 10 && g->charSize * 10 <= f->charSize * k;
}

// The first block that continues G: same orientation, close enough across, with a group of a compatible
// size; 0 when none.
std::int32_t FindBlockFor(const OcrNode* g, LayoutEntry* blocks, std::int32_t count, int k) {
    // Entries count from 1, which leaves 0 free to mean that no block was found.
    for (std::int32_t i = 1; i <= count; ++i) {
        const LayoutEntry& e = blocks[i];
        const OcrNode* first = e.firstGroup;
        if (first == nullptr || first->orient != g->orient) continue;
        const int gap = RectGap(e.box, g->box, g->orient != 0 ? 1 : 0);
        // The distance allowed scales with the block's first group alone, while the size test
        // below passes on a match with any group already in the block.
        if (gap == 999 || gap > 8 * first->charSize) continue;
        for (const OcrNode* f = first; f != nullptr; f = f->next)
            if (SizesCompatible(g, f, k)) return i;
    }
    return 0;
}

// Groups of orient 1 are turned on a copy, so tops of both orientations can be compared and the
// stored box stays as it is. Without an image header the box is returned unturned.
PackedRect PageFrameBox(const OcrNode* g, OcrImage image) {
    PackedRect r = g->box;
    if (g->orient == 1 && image.header != nullptr)
        deRotationRECT(&r, 1, static_cast<std::int16_t>(image.header->biHeight),
                       static_cast<std::int16_t>(image.header->biWidth));
    return r;
}

}  // namespace

void ClassifyTitles(OcrNodeList* tree, std::uint16_t* sizeA, std::uint16_t* sizeB, std::int16_t code) {
    OcrNode* first = tree->firstGroup;
    if (first == nullptr) return;
    if (first->next == nullptr) {
        // A lone group is text whatever its size, and the caller's two sizes stay unchanged.
        SetGroupTitleMark(first, kGroupText);
        SetGroupBlockIndex(first, 0);
        return;
    }
    const int limit = std::max(*sizeA, *sizeB);
    long titleArea = 0, textArea = 0;
    int titles = 0, texts = 0;
    for (OcrNode* g = first; g != nullptr; g = g->next) {
        SetGroupBlockIndex(g, 0);
        // A title must exceed 1.5 times the larger size: at 20, a group of 30 is text and one of
        // 31 a title.
        if (g->charSize * 10 > 15 * limit) {
            SetGroupTitleMark(g, kGroupTitle);
            titleArea += GroupArea(g) >> 3;
            ++titles;
        } else {
            SetGroupTitleMark(g, kGroupText);
            textArea += GroupArea(g) >> 3;
            ++texts;
        }
    }
    // More than nine lines is too long for a title, however large the characters.
    for (OcrNode* g = first; g != nullptr; g = g->next)
        if (GroupTitleMark(g) == kGroupTitle && ChildCount(g) > 9) SetGroupTitleMark(g, kGroupText);
    if (titleArea <= textArea && titles <= texts) return;
    *sizeA = static_cast<std::uint16_t>((3 * *sizeA) >> 1);
    *sizeB = static_cast<std::uint16_t>((3 * *sizeB) >> 1);
    // Titles outweigh text in area or number, so the bar rises, and this pass only turns titles
    // back into text. A size of 20 has become 30, so titles up to 36 are dropped with k = 12, or
    // up to 51 with k = 17. The raised sizes go back to the caller.
    const int k = code < 4 ? 12 : 17;
    const int raised = std::max(*sizeA, *sizeB);
    for (OcrNode* g = first; g != nullptr; g = g->next)
        if (GroupTitleMark(g) != kGroupText && g->charSize * 10 <= k * raised)
            SetGroupTitleMark(g, kGroupText);
}

int BuildBlocks(OcrNodeList* tree, LayoutEntry* sections, std::int32_t* sectionCount, LayoutEntry* blocks,
                std::int32_t* blockCount, std::int16_t code) {
    *sectionCount = 0;
    *blockCount = 0;
    const int k = code <= 3 ? 15 : 20;
    for (OcrNode* g = tree->firstGroup; g != nullptr;) {
        // The successor is read first because AddGroupToEntry is handed both the tree and g, whose
        // links may change.
        OcrNode* next = g->next;
        if (GroupTitleMark(g) == kGroupTitle || GroupBlockIndex(g) != 0) {
            g = next;
            continue;
        }
        const std::int32_t found = FindBlockFor(g, blocks, *blockCount, k);
        if (found != 0 && TitleBetween(tree, &blocks[found], nullptr, g) == 0) {
            AddGroupToEntry(tree, blocks, found, g);
        } else {
            LayoutEntry* last = *sectionCount > 0 ? &sections[*sectionCount] : nullptr;
            // The section must exist before its block, which takes it as parent; both counters
            // then index the newest entry.
            if (NewEntry(sections, sectionCount, nullptr, last, nullptr) != 0) return -2;
            if (NewEntry(blocks, blockCount, &sections[*sectionCount], nullptr, nullptr) != 0) return -2;
            AddGroupToEntry(tree, blocks, *blockCount, g);
        }
        g = next;
    }
    for (std::int32_t i = 1; i <= *sectionCount; ++i) {
        LayoutEntry& s = sections[i];
        if (s.firstChild == nullptr) continue;
        s.box = s.firstChild->box;
        s.tag = s.firstChild->tag;
    }
    return 0;
}

void SortGroupsByTop(OcrNodeList* tree, OcrImage image) {
    std::vector<OcrNode*> groups;
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next)
        groups.push_back(g);
    if (groups.size() < 2) return;
    // Larger tops come first, and the stable sort keeps groups with equal tops in their chain
    // order.
    std::stable_sort(groups.begin(), groups.end(), [image](const OcrNode* a, const OcrNode* b) {
        return PageFrameBox(a, image).top > PageFrameBox(b, image).top;
    });
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i]->prev = i > 0 ? groups[i - 1] : nullptr;
        groups[i]->next = i + 1 < groups.size() ? groups[i + 1] : nullptr;
    }
    tree->firstGroup = groups.front();
}

int GetLayout(OcrNodeList* tree, std::int16_t code, OcrImage image) {
    if (tree == nullptr) return -2;
    const int size = TypicalGroupSize(tree);
    if (tree->firstGroup == nullptr || size == 0) return 0;
    auto sizeA = static_cast<std::uint16_t>(size);
    auto sizeB = sizeA;
    ClassifyTitles(tree, &sizeA, &sizeB, code);
    LayoutEntry sections[kLayoutTableSlots];
    LayoutEntry blocks[kLayoutTableSlots];
    std::memset(sections, 0, sizeof(sections));
    std::memset(blocks, 0, sizeof(blocks));
    std::int32_t sectionCount = 0;
    std::int32_t blockCount = 0;
    // BuildBlocks opens blocks in chain order, so the sort has to come before it, as does
    // ClassifyTitles, which clears the block indexes and sets the marks it tests.
    SortGroupsByTop(tree, image);
    BuildBlocks(tree, sections, &sectionCount, blocks, &blockCount, code);
    OrderBlocks(tree, code, std::max(sizeA, sizeB), sections, &sectionCount, blocks, image, &blockCount);
    RelinkGroups(tree, sections, sectionCount);
    return 0;
}

}  // namespace ocr
