// Sizes and gaps of a node's children and of every character of a node list, and blank tests of 1-bit
// bitmaps.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrcharrec/post_process.h"

namespace ocr {

namespace {

// A 1-bit bitmap's pixel is ink where its bit is clear; outside the bitmap is paper.
bool GeometryInk(const OcrImage& image, int x, int y) {
    const int w = image.header->biWidth;
    const int h = image.header->biHeight;
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const std::uint8_t* row = image.bits + static_cast<std::int64_t>(y) * DibStride(w, 1);
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) == 0;
}

// A size as one word: width in the low half, height in the high half.
std::uint64_t GeometryPack(std::uint32_t width, std::uint32_t height) {
    return static_cast<std::uint64_t>(width) | (static_cast<std::uint64_t>(height) << 32);
}

// Every character of every line of every group, with a per-character visitor.
template <typename Visit>
void ForEachLine(const OcrNodeList* list, Visit visit) {
    for (OcrNode* g = FirstGroup(list); g != nullptr; g = g->next)
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next)
            visit(line);
}

bool Excluded(std::uint16_t code, const char* codes) {
    return code < 128 && std::strchr(codes, static_cast<char>(code)) != nullptr && code != 0;
}

}  // namespace

bool BitmapColumnBlank(OcrImage bitmap, PackedRect box, int x) {
    if (bitmap.header == nullptr) return true;
    for (int y = box.bottom; y <= box.top; ++y)
        if (GeometryInk(bitmap, x, y)) return false;
    return true;
}

bool BitmapRowBlank(OcrImage bitmap, PackedRect box, int y) {
    if (bitmap.header == nullptr) return true;
    for (int x = box.left; x <= box.right; ++x)
        if (GeometryInk(bitmap, x, y)) return false;
    return true;
}

int DaNodeMeanGapWidth(const OcrNode* node, int x0, int x1) {
    return DaNodeMeanGapWidth(node, x0, x1, PostPassDriverBuild(1));
}

// The mean width of the blank column runs between x0 and x1 that no child covers (inserted children count
// only in the builds that say so), every run, even an empty one at the end, in the mean.
int DaNodeMeanGapWidth(const OcrNode* node, int x0, int x1, const PostPassBuild& build) {
    if (node == nullptr || x1 < x0) return 0;
    const int n = static_cast<std::uint16_t>(x1 - x0 + 1);
    auto* cover =
        static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(std::uint16_t)));
    if (cover == nullptr) return 0;
    for (const OcrNode* c = node->firstChild; c != nullptr; c = c->next) {
        if (c->box.left < x0 || c->box.right > x1 || c->box.right <= c->box.left) continue;
        if (c->level == NODE_INSERTED && !build.gapsCountInserted) continue;
        for (int x = c->box.left; x < c->box.right; ++x)
            if (x - x0 < n) ++cover[x - x0];
    }
    long sum = 0;
    std::uint16_t steps = 0;
    int i = 0;
    do {
        while (i < n && cover[i] != 0)
            ++i;
        int run = 0;
        while (i < n && cover[i] == 0)
            ++run, ++i;
        sum += run;
        ++steps;
    } while (i < n);
    std::free(cover);
    return steps == 0 ? 0 : static_cast<int>(sum / steps);
}

std::uint64_t DaNodeMeanCharSize(const OcrNode* node) {
    return DaNodeMeanCharSize(node, PostPassDriverBuild(1));
}

// The mean width and height of the children, a width counted at most as the node's own height.
std::uint64_t DaNodeMeanCharSize(const OcrNode* node, const PostPassBuild& build) {
    if (node == nullptr || node->firstChild == nullptr) return GeometryPack(1, 1);
    long widths = 0, heights = 0, count = 0;
    const int cap = PostPassSpan(build, node->box);
    for (const OcrNode* c = node->firstChild; c != nullptr; c = c->next) {
        widths += std::min(c->box.right - c->box.left, cap) + 1;
        heights += PostPassSpan(build, c->box) + 1;
        ++count;
    }
    return GeometryPack(static_cast<std::uint32_t>(widths / count),
                        static_cast<std::uint32_t>(heights / count));
}

std::uint64_t DaNodeMaxCharSize(const OcrNode* node, int x0, int x1) {
    return DaNodeMaxCharSize(node, x0, x1, PostPassDriverBuild(1));
}

// The largest width and height of the children centred between x0 and x1, widths capped as above.
std::uint64_t DaNodeMaxCharSize(const OcrNode* node, int x0, int x1, const PostPassBuild& build) {
    if (node == nullptr) return 0;
    int width = 0, height = 0;
    const int cap = PostPassSpan(build, node->box);
    for (const OcrNode* c = node->firstChild; c != nullptr; c = c->next) {
        const int centre = static_cast<std::uint16_t>((c->box.left + c->box.right) / 2);
        if (centre < x0 || centre > x1) continue;
        height = std::max(height, PostPassSpan(build, c->box) + 1);
        width = std::max(width, std::min(c->box.right - c->box.left, cap) + 1);
    }
    return GeometryPack(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

// A 1-bit bitmap in one block: the header, the two-entry palette (0 black, 1 white) and the rows, which the
// caller fills.
int BitmapCreate1Bit(OcrImage* bitmap, int width, int height) {
    if (bitmap == nullptr || width <= 0 || height <= 0) return 0;
    const std::int64_t stride = DibStride(width, 1);
    const std::size_t size = 40 + 8 + static_cast<std::size_t>(stride * height);
    auto* block = static_cast<std::uint8_t*>(std::malloc(size));
    if (block == nullptr) return 0;
    std::memset(block, 0, 48);
    auto* h = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 1;
    h->biCompression = 0;
    h->biSizeImage = static_cast<std::uint32_t>(stride * height);
    h->biXPelsPerMeter = 101600;
    h->biYPelsPerMeter = 101600;
    h->biClrUsed = 2;
    std::uint8_t* palette = block + 40;
    palette[4] = palette[5] = palette[6] = 0xFF;
    bitmap->header = h;
    bitmap->palette = reinterpret_cast<foundation::tagRGBQUAD*>(palette);
    bitmap->bits = block + 48;
    return 1;
}

// The mean width of the page's characters; spaces, narrow marks and narrow letters would pull it down and are
// left out.
int DaDocMeanCharWidth(const OcrNodeList* list) {
    long sum = 0, count = 0;
    ForEachLine(list, [&](const OcrNode* line) {
        for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
            if (c->cand.codes[0] == ' ' || Excluded(c->cand.codes[0], "!\"'*,.1:;[]`fijl{|}")) continue;
            sum += c->box.right + 1 - c->box.left;
            ++count;
        }
    });
    return count == 0 ? -1 : static_cast<int>(sum / count);
}

// The mean height of the page's characters, spaces and short marks left out.
int DaDocMeanCharHeight(const OcrNodeList* list) {
    long sum = 0, count = 0;
    ForEachLine(list, [&](const OcrNode* line) {
        for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
            if (c->cand.codes[0] == ' ' || Excluded(c->cand.codes[0], "\"'*+,-.:;=^_`~")) continue;
            sum += c->box.top + 1 - c->box.bottom;
            ++count;
        }
    });
    return count == 0 ? -1 : static_cast<int>(sum / count);
}

// The mean gap between neighbouring characters along their lines (an overlap counts as 0), spaces, marks and
// thin letters left out.
int DaDocMeanCharGap(const OcrNodeList* list, int vertical) {
    long sum = 0, count = 0;
    auto counted = [](const OcrNode* c) {
        return c->cand.codes[0] != ' ' && !Excluded(c->cand.codes[0], "\"'*+,-.:;=^_`ijl~");
    };
    ForEachLine(list, [&](const OcrNode* line) {
        for (const OcrNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
            if (!counted(c) || !counted(c->next)) continue;
            const int gap = vertical ? c->next->box.top - c->box.bottom : c->next->box.left - c->box.right;
            sum += std::max(gap, 0);
            ++count;
        }
    });
    return count == 0 ? -1 : static_cast<int>(sum / count);
}

void DaDocSortLines(OcrNodeList* list, int direction) {
    DaDocSortLines(list, direction, PostPassDriverBuild(1));
}

void DaDocSortLines(OcrNodeList* list, int direction, const PostPassBuild& build) {
    for (OcrNode* g = FirstGroup(list); g != nullptr; g = g->next) {
        int order = 1;
        if ((direction == 2 || direction == 3) && g->weight == kGroupHorizontal) order = 0;
        if ((direction == 1 || direction == 2) && g->weight == kGroupVertical) order = 0;
        for (OcrNode* line = g->firstChild; line != nullptr && line->weight != 0x7FFFFFFF; line = line->next)
            if (build.sortLinesByRight)
                linetree::SortCharacterByRight(list, line, order == 1);
            else
                SortCharacter(line, order);
    }
}

}  // namespace ocr
