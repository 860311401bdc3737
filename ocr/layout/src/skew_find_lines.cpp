// The skew path's driver: the page's byte image, components, character size, line growing and
// refinement, and the transfer of the found lines into the layout tree.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ocrlayout/doc_analysis.h"
#include "skew_page.h"

namespace ocr {

namespace skew {

// Clears the struct without freeing anything, so a page that already owns lines, pixels or a pool
// must go through SkewPageRelease first. The null pointers left here let SkewPageRelease run on a
// page whose later allocations failed.
void SkewPageReset(SkewPage* page, int width, int height) {
    std::memset(page, 0, sizeof(*page));
    page->width = static_cast<std::uint16_t>(width & 0xFFFF);
    page->height = static_cast<std::uint16_t>(height & 0xFFFF);
}

// Expands the one-bit image to one byte per pixel, top row first. The buffer belongs to the
// caller, and null means that memory ran out.
std::uint8_t* SkewPageMakeByteImage(SkewPage* page, const std::uint8_t* bits, int stride) {
    const std::size_t w = page->width, h = page->height;
    // A request for zero bytes may return null, which the caller would take for lack of memory, so
    // an empty page still asks for one byte.
    auto* pixels = static_cast<std::uint8_t*>(std::malloc(w * h > 0 ? w * h : 1));
    if (pixels == nullptr || h < 1) return pixels;
    for (std::size_t r = 0; r < h; ++r) {
        // Bitmap rows are read from the last stored one upward: with 100 rows, output row 0 comes
        // from stored row 99.
        const std::uint8_t* row = bits + (h - 1 - r) * static_cast<std::size_t>(stride);
        std::uint8_t* out = pixels + r * w;
        for (std::size_t x = 0; x < w; ++x) {
            // The highest bit of a byte is its leftmost pixel: x = 10 tests byte 1 with mask 0x20.
            // A set bit means background, which holds once NormalizeBinaryPalette has run.
            out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? kBackground : kInkUntouched;
        }
    }
    return pixels;
}

// Unlinks and frees the line but leaves its components' owner pointers alone, so a line that is
// still in use must be emptied or moved first.
int SkewLineRemove(SkewPage* page, SkewLine* line) {
    if (line == nullptr) return 0;
    if (line->prev != nullptr) line->prev->next = line->next;
    if (line->next != nullptr) line->next->prev = line->prev;
    if (page->lines == line) {
        page->lines = line->next;
        if (page->lines != nullptr) page->lines->prev = nullptr;
    }
    std::free(line);
    return 1;
}

// Walks to the tail, so list order is creation order. The zeroed line has no components yet, and a
// failed allocation leaves the list unchanged.
SkewLine* SkewLineAppend(SkewPage* page) {
    auto* line = static_cast<SkewLine*>(std::calloc(1, sizeof(SkewLine)));
    if (line == nullptr) return nullptr;
    if (page->lines == nullptr) {
        page->lines = line;
    } else {
        SkewLine* last = page->lines;
        while (last->next != nullptr)
            last = last->next;
        last->next = line;
        line->prev = last;
    }
    return line;
}

// Every removal moves the list head on, which ends the loop. All pointers are cleared, so a second
// call does nothing.
void SkewPageRelease(SkewPage* page) {
    while (page->lines != nullptr)
        SkewLineRemove(page, page->lines);
    std::free(page->pixels);
    page->pixels = nullptr;
    std::free(page->compPool);
    page->compPool = nullptr;
    page->components = nullptr;
}

namespace {

// Converts rows counted from the top into rows counted from the bottom: at height 100, top 10 and
// bottom 20 become 89 and 79, so top is then the larger number.
PackedRect FromTop(const SkewBox& b, int height) {
    return PackedRect{b.left, static_cast<std::int16_t>(height - 1 - b.top), b.right,
                      static_cast<std::int16_t>(height - 1 - b.bottom)};
}

// Returns -1 when the header, context or group is unavailable, 1 when a line or character node
// cannot be had, which leaves a partial tree, and otherwise 0.
int SkewBuildLayoutTree(SkewPage* page, OcrImage image, DaContext* context, std::int32_t* lineBoxCount,
                        LineBox* lineBoxes, std::int32_t maxBoxes) {
    *lineBoxCount = 0;
    if (maxBoxes > 0) std::memset(lineBoxes, 0, sizeof(LineBox) * static_cast<std::size_t>(maxBoxes));
    if (image.header == nullptr) return -1;
    const int height = image.header->biHeight;
    // Set up before the test for lines, so a page without text still hands back an initialised
    // context.
    if (DaContextInit(context) == 0) return -1;
    if (page->lines == nullptr) return 0;
    OcrNodeList* list = &context->list;
    // The group must exist before its lines, but its box is known only after them, so it starts
    // empty and is filled in at the end.
    OcrNode* group = RequestGroup(list, nullptr, nullptr, PackedRect{0, 0, 0, 0}, 0);
    if (group == nullptr) return -1;
    int result = 0;
    std::int32_t written = 0;
    OcrNode* prevLine = nullptr;
    bool haveBox = false;
    PackedRect groupBox{0, 0, 0, 0};
    // Lines beyond maxBoxes get no node either, which keeps the tree in step with the box array.
    for (SkewLine* line = page->lines; line != nullptr && written < maxBoxes; line = line->next) {
        const PackedRect lineBox = FromTop(*line, height);
        OcrNode* node = RequestLine(list, group, prevLine, nullptr, lineBox, 0);
        if (node == nullptr) {
            result = 1;
            break;
        }
        prevLine = node;
        // The caller's boxes keep rows counted from the top, unlike the boxes in the tree.
        lineBoxes[written] = LineBox{line->left, line->top, line->right, line->bottom};
        SetNodeSizeOrientWord(node,
                              static_cast<std::uint16_t>(line->bodyHeight + line->ascent + line->descent));
        OcrNode* prevChar = nullptr;
        bool complete = true;
        for (SkewComp* c = line->firstChar; c != nullptr; c = c->nextInLine) {
            OcrNode* ch = RequestCharacter(list, node, prevChar, nullptr, FromTop(*c, height), 0);
            if (ch == nullptr) {
                complete = false;
                break;
            }
            prevChar = ch;
        }
        if (!complete) {
            // A line cut short keeps its node and the characters made so far, but is left out of
            // the count and the group box.
            result = 1;
            break;
        }
        ++written;
        if (!haveBox) {
            groupBox = lineBox;
            haveBox = true;
        } else {
            groupBox.left = std::min(groupBox.left, lineBox.left);
            // Rows count from the bottom here, so the union takes the smallest bottom and the
            // largest top.
            groupBox.bottom = std::min(groupBox.bottom, lineBox.bottom);
            groupBox.right = std::max(groupBox.right, lineBox.right);
            groupBox.top = std::max(groupBox.top, lineBox.top);
        }
    }
    *lineBoxCount = written;
    group->box = groupBox;
    SetNodeSizeOrientWord(group, 0);
    return result;
}

}  // namespace

}  // namespace skew

// Makes index 0 black and index 1 white by inverting the caller's own pixels when entry 0 is
// brighter in all three channels. A second call then finds nothing to do.
void NormalizeBinaryPalette(OcrImage image) {
    if (image.header == nullptr || image.palette == nullptr || image.bits == nullptr) return;
    const auto& p0 = image.palette[0];
    const auto& p1 = image.palette[1];
    if (!(p0.rgbBlue > p1.rgbBlue && p0.rgbGreen > p1.rgbGreen && p0.rgbRed > p1.rgbRed)) return;
    // Rows are padded to 32 bits: a width of 33 takes 2 words, or 8 bytes.
    const std::size_t words = static_cast<std::size_t>((image.header->biWidth + 31) / 32);
    const std::size_t rows = static_cast<std::size_t>(std::abs(image.header->biHeight));
    auto* bits = image.bits;
    for (std::size_t i = 0; i < words * rows * 4; ++i)
        bits[i] = static_cast<std::uint8_t>(~bits[i]);
    image.palette[0].rgbBlue = image.palette[0].rgbGreen = image.palette[0].rgbRed = 0;
    image.palette[1].rgbBlue = image.palette[1].rgbGreen = image.palette[1].rgbRed = 255;
}

// A null context asks for the context size. A negative tree result replaces the code from the
// earlier steps; a partial tree does not.
std::int32_t SkewFindLines(OcrImage image, DaContext* context, std::uint16_t code, std::int32_t* lineBoxCount,
                           LineBox* lineBoxes, std::int32_t maxBoxes) {
    using namespace skew;
    if (context == nullptr) return kDaContextSize;
    if (image.header == nullptr || image.header->biBitCount != 1) return -12;
    NormalizeBinaryPalette(image);
    SkewPage page;
    SkewPageReset(&page, image.header->biWidth, image.header->biHeight);
    std::int32_t result = 0;
    SizeStats stats;
    page.pixels = SkewPageMakeByteImage(&page, image.bits, static_cast<int>(DibStride(page.width, 1)));
    if (page.pixels == nullptr) {
        result = -2;
    } else if ((page.compPool = static_cast<SkewComp*>(std::calloc(kCompPoolSize, sizeof(SkewComp)))) ==
               nullptr) {
        result = -2;
    } else {
        TraceComponents(&page);
        std::int32_t total = 0, small = 0, peaks[2] = {0, 0};
        // The count limit shrinks the pool to the components it keeps: no room is left to cut one in two.
        const int room = page.compCount > kMaxComponents ? 0 : kCompPoolSize;
        // A blank page is a valid result with no lines, not an error.
        if (page.components == nullptr) {
            result = 0;
        } else if (LimitComponentCount(&page) != 0) {
            result = -2;
        } else if (SkewEstimateCharSize(&page, &stats, &total, &small, peaks) == 0) {
            result = -2;
        } else {
            // Growing works with one and a half times the estimate, so 20 becomes 30; SeedReach
            // takes its sizes from this value.
            page.charHeight = static_cast<std::int16_t>(page.charHeight * 3 / 2);
            if (code == kArabicCode) {
                MergeArabicPieces(&page);
            } else {
                SplitLineSpanningComponents(&page, room);
            }
            for (SkewComp* c = page.components; c != nullptr; c = c->next)
                c->orientation = 0;
            if (code == kArabicCode) {
                // The factor is in tenths and doubled: a seed of size 30 that is not big reaches 2
                // * 45 = 90 pixels.
                GrowLinesRtl(&page, 15);
            } else {
                GrowLinesLtr(&page, 15);
            }
            if (page.lines != nullptr) RefineLines(&page, &stats, code);
        }
    }
    // Runs after failures too, so the count and boxes are set in every case, and before the
    // release, because it reads the lines and components.
    const int tree = SkewBuildLayoutTree(&page, image, context, lineBoxCount, lineBoxes, maxBoxes);
    SkewPageRelease(&page);
    return tree < 0 ? -1 : result;
}

}  // namespace ocr
