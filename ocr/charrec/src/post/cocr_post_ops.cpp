// The Chinese line recognizer's own post-processing operations: the letter-shape case pass, ink runs and
// ratio word spaces, and gap and size measures of a node's children.
#include "ocrcharrec/cocr_post_ops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrcore/char_classes.h"

namespace ocr {

namespace {

int CocrPostHeight(const OcrNode* n) {
    return std::abs(n->box.top - n->box.bottom) + 1;
}
int CocrPostWidth(const OcrNode* n) {
    return n->box.right + 1 - n->box.left;
}
std::uint16_t Best(const OcrNode* n) {
    return n != nullptr && n->cand.count > 0 ? n->cand.codes[0] : 0;
}
bool Overlaps(const OcrNode* c, int x0, int x1) {
    return c->box.right >= x0 && c->box.left <= x1;
}
std::uint64_t CocrPostPack(std::uint32_t low, std::uint32_t high) {
    return static_cast<std::uint64_t>(low) | (static_cast<std::uint64_t>(high) << 32);
}

}  // namespace

int CocrLetterShapeClass(std::uint16_t code) {
    if (!IsAsciiLetter(code)) return -1;
    const char c = static_cast<char>(code);
    if (std::strchr("CILOSUVWXZcilosuvwxz", c) != nullptr) return 0;
    if (std::strchr("aemnr", c) != nullptr) return 2;
    if (c == 't') return 4;
    if (c == 'g') return 16;
    if (c == 'Q' || c == 'j') return 32;
    return 8;  // A B D E F G H J K M N P R T Y and b d f h k p q y
}

std::uint16_t CocrLetterShapeOffer(const OcrNode* node, int referenceHeight) {
    if (node == nullptr || referenceHeight == 0 || node->cand.count == 0) return 0;
    const std::uint16_t code = node->cand.codes[0];
    if (code == '0' || node->cand.rejected != 0 || node->cand.distances[0] >= 7500) return 0;
    const int cls = CocrLetterShapeClass(code);
    if (cls < 0) return 0;
    const int h = CocrPostHeight(node);
    const bool upper = code >= 'A' && code <= 'Z';
    if (cls == 0) {
        if (upper && code != 'I' && code != 'L' && 10 * h < 11 * referenceHeight)
            return static_cast<std::uint16_t>(code + 32);
        if (!upper && code != 'i' && code != 'l' && 10 * h > 12 * referenceHeight)
            return static_cast<std::uint16_t>(code - 32);
        return 0;
    }
    const std::uint16_t lower = upper ? static_cast<std::uint16_t>(code + 32) : code;
    if (lower != 'p' && lower != 'y') return 0;
    const OcrNode* beside = node->prev != nullptr && Best(node->prev) != ' '   ? node->prev
                            : node->next != nullptr && Best(node->next) != ' ' ? node->next
                                                                               : nullptr;
    // Rows count from the bottom of the page: a descender's bottom lies lower, at a smaller row.
    const bool descends = beside != nullptr && 5 * (beside->box.bottom - node->box.bottom) > h;
    return descends ? lower : static_cast<std::uint16_t>(lower - 32);
}

int CocrLetterShapeCasePass(const PostPassBuild& build, OcrNode* line, int referenceHeight) {
    if (line == nullptr || referenceHeight == 0) return 0;
    int offers = 0;
    for (OcrNode* n = line->firstChild; n != nullptr; n = n->next) {
        const std::uint16_t offer = CocrLetterShapeOffer(n, referenceHeight);
        if (offer == 0) continue;
        CandPromoteByClass(build.language, &n->cand, 0xC0, offer);
        ++offers;
    }
    return offers;
}

int CocrMeanInkRunWidth(const OcrNode* node, int x0, int x1) {
    if (node == nullptr || x1 < x0) return 0;
    std::vector<std::uint8_t> covered(static_cast<std::size_t>(x1 - x0 + 1), 0);
    for (const OcrNode* c = node->firstChild; c != nullptr; c = c->next) {
        const std::uint16_t code = Best(c);
        if (c->level == NODE_INSERTED ||
            (code != 0 && code < 128 && std::strchr("wWIiLljJ", code) != nullptr))
            continue;
        if (c->box.left < x0 || c->box.right > x1) continue;
        for (int x = c->box.left; x <= c->box.right; ++x)
            covered[static_cast<std::size_t>(x - x0)] = 1;
    }
    long sum = 0;
    int runs = 0;
    for (std::size_t x = 0; x < covered.size();) {
        if (!covered[x]) {
            ++x;
            continue;
        }
        std::size_t end = x;
        while (end < covered.size() && covered[end])
            ++end;
        sum += static_cast<long>(end - x);
        ++runs;
        x = end;
    }
    return runs == 0 ? 0 : static_cast<int>(sum / runs);
}

int CocrInsertRatioWordSpaces(OcrNodeList* list, OcrNode* line, const PostPassBuild& build) {
    if (list == nullptr || line == nullptr) return 0;
    const int G = DaNodeMeanGapWidth(line, line->box.left, line->box.right, build);
    const int K = CocrMeanInkRunWidth(line, line->box.left, line->box.right);
    // Without blank or ink runs the ratios have no measure: no space is inserted.
    if (G <= 0 || K <= 0) return 0;
    int inserted = 0;
    for (OcrNode* a = line->firstChild; a != nullptr && a->next != nullptr; a = a->next) {
        OcrNode* b = a->next;
        if (!IsAsciiLetter(Best(a)) || !IsAsciiLetter(Best(b))) continue;
        const int gap = std::max(b->box.left - a->box.right, 0);
        if (10 * gap / G < 13 || 4 * gap / K <= 1) continue;
        const PackedRect box{a->box.right, a->box.top, a->box.right, a->box.bottom};
        OcrNode* space = RequestCharacter(list, line, a, b, box, a->tag);
        if (space == nullptr) break;
        space->level = NODE_INSERTED;
        space->cand = CharCandidates{};
        space->cand.count = 1;
        space->cand.codes[0] = ' ';
        space->cand.distances[0] = 0;
        space->cand.rejected = 0;
        ++inserted;
        a = space;
    }
    return inserted;
}

int CocrGapAround(const OcrNode* node) {
    if (node == nullptr) return 0;
    int sum = 0, count = 0;
    if (node->prev != nullptr) {
        const int before = std::abs(node->box.left - node->prev->box.right);
        if (before != 0) sum += before, ++count;
    }
    if (node->next != nullptr) {
        const int after = std::abs(node->next->box.left - node->box.right);
        if (after != 0) sum += after, ++count;
    }
    return count == 0 ? CocrPostWidth(node) : sum / count;
}

bool CocrGapAfterA(const OcrNode* node, int size) {
    if (node == nullptr || node->next == nullptr) return false;
    auto isA = [](std::uint16_t c) { return c == 'a' || c == 'A'; };
    if (!isA(Best(node)) && !isA(Best(node->next))) return false;
    const int gap = node->next->box.left - node->box.right;
    return 2 * gap >= 3 * size;
}

std::uint64_t CocrWidestGap(const OcrNode* node, int x0, int x1) {
    if (node == nullptr) return 0;
    const auto left = static_cast<std::uint32_t>(static_cast<std::int32_t>(node->box.left));
    bool found = false;
    int widest = 0, from = 0, to = 0;
    for (const OcrNode* c = node->firstChild; c != nullptr; c = c->next) {
        if (!Overlaps(c, x0, x1)) continue;
        const OcrNode* nearest = nullptr;
        for (const OcrNode* d = node->firstChild; d != nullptr; d = d->next)
            if (d != c && d->box.left > c->box.left &&
                (nearest == nullptr || d->box.left - c->box.right < nearest->box.left - c->box.right))
                nearest = d;
        if (nearest == nullptr) continue;
        const int gap = nearest->box.left - c->box.right;
        if (!found || gap > widest) {
            found = true;
            widest = gap;
            from = c->box.right;
            to = nearest->box.left;
        }
    }
    if (!found) return CocrPostPack(left, left);
    return CocrPostPack(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
}

std::uint64_t CocrMeanSizeInRange(const OcrNode* node, int x0, int x1) {
    if (node == nullptr) return 0;
    const int cap = CocrPostHeight(node);
    long widths = 0, heights = 0, count = 0;
    for (const OcrNode* c = node->firstChild; c != nullptr; c = c->next) {
        if (!Overlaps(c, x0, x1)) continue;
        widths += std::min(CocrPostWidth(c), cap);
        heights += CocrPostHeight(c);
        ++count;
    }
    if (count == 0) return 0;
    return CocrPostPack(static_cast<std::uint32_t>(widths / count),
                        static_cast<std::uint32_t>(heights / count));
}

}  // namespace ocr
