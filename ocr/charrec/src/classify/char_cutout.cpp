// Box turns, cut-out and quarter turns of 1-bit images for the three CJK builds. A made image is one block:
// the source's 40-byte header with width, height and image size replaced, its first two palette entries,
// then the rows bottom first, padded to 4 bytes, leftmost pixel in the highest bit; bits are copied with
// the source's polarity (a clear bit is ink) and the bits past the width are 0.
#include "ocrcharrec/char_cutout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ocr {

namespace {

struct Build {
    bool allOrientations;  // orientations 4-7 of RectOrient are turned
    bool flips;            // cut-out directions 4 and 5 flip before the quarter turn
    bool freeOnBadAngle;   // BitmapRotate frees the image for an angle it does not know
};
constexpr Build kChinese{true, true, false};
constexpr Build kJapanese{false, true, true};
constexpr Build kKorean{false, false, true};

constexpr std::size_t kHead = 48;  // header and two palette entries

std::int64_t RowBytes(std::int64_t width) {
    return (width + 31) / 32 * 4;
}

bool Bit(const std::uint8_t* rows, std::int64_t stride, int x, int y) {
    return ((rows[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1) != 0;
}
void SetBit(std::uint8_t* rows, std::int64_t stride, int x, int y) {
    rows[y * stride + (x >> 3)] = static_cast<std::uint8_t>(rows[y * stride + (x >> 3)] | 0x80 >> (x & 7));
}

// A new cleared block of the given size with the source's header and palette.
std::uint8_t* NewBlock(const OcrImage& source, int width, int height) {
    const std::int64_t stride = RowBytes(width);
    auto* block =
        static_cast<std::uint8_t*>(std::calloc(1, kHead + static_cast<std::size_t>(stride * height)));
    if (block == nullptr) return nullptr;
    std::memcpy(block, source.header, 40);
    std::memcpy(block + 40, source.palette, 8);
    auto* header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    header->biWidth = width;
    header->biHeight = height;
    header->biSizeImage = static_cast<std::uint32_t>(stride * height);
    header->biClrUsed = 2;
    return block;
}

void Attach(OcrImage* image, std::uint8_t* block) {
    image->header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    image->palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + 40);
    image->bits = block + kHead;
}

void CutoutRelease(OcrImage* image) {
    std::free(image->header);
    *image = OcrImage{};
}

void Orient(const Build& b, int W, int H, PackedRect* box, int orientation) {
    if (box == nullptr) return;
    const int x0 = box->left, y0 = box->top, x1 = box->right, y1 = box->bottom;
    int l = x0, t = y0, r = x1, bt = y1;
    const int o = b.allOrientations ? orientation : (orientation <= 3 ? orientation : 0);
    switch (o) {
        case 1:
            l = y1, t = W - 1 - x1, r = y0, bt = W - 1 - x0;
            break;
        case 2:
            l = W - 1 - x0, t = H - 1 - y0, r = W - 1 - x1, bt = H - 1 - y1;
            break;
        case 3:
        case 4:
        case 5:
            l = H - 1 - y1, t = x1, r = H - 1 - y0, bt = x0;
            break;
        case 6:
            l = y1, t = H - 1 - x0, r = y0, bt = H - 1 - x1;
            break;
        case 7:
            l = H - 1 - y0, t = x1, r = H - 1 - y1, bt = x0;
            break;
        default:
            break;
    }
    auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
    PackedRect out{s16(l), s16(t), s16(r), s16(bt)};
    if (out.right < out.left) std::swap(out.left, out.right);
    if (out.top < out.bottom) std::swap(out.top, out.bottom);
    *box = out;
}

int Rotate(const Build& b, OcrImage* image, int angle) {
    if (image == nullptr || image->header == nullptr) return -1;
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) {
        if (b.freeOnBadAngle) CutoutRelease(image);
        return -1;
    }
    const int W = image->header->biWidth, H = image->header->biHeight;
    const bool quarter = angle == 90 || angle == 270;
    const int nw = quarter ? H : W, nh = quarter ? W : H;
    std::uint8_t* block = NewBlock(*image, nw, nh);
    if (block == nullptr) {
        CutoutRelease(image);  // the image must not be used after a failed turn
        return -1;
    }
    const std::int64_t from = RowBytes(W), to = RowBytes(nw);
    std::uint8_t* rows = block + kHead;
    // Image coordinates with rows from the top; storage rows count from the bottom.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!Bit(image->bits, from, x, H - 1 - y)) continue;
            int nx = x, ny = y;
            if (angle == 90) nx = H - 1 - y, ny = x;
            if (angle == 180) nx = W - 1 - x, ny = H - 1 - y;
            if (angle == 270) nx = y, ny = W - 1 - x;
            SetBit(rows, to, nx, nh - 1 - ny);
        }
    CutoutRelease(image);
    Attach(image, block);
    return 1;
}

OcrImage* Flip(OcrImage* image, int mode) {
    if (image == nullptr || image->header == nullptr || (mode != 4 && mode != 5)) return nullptr;
    const int W = image->header->biWidth, H = image->header->biHeight;
    const std::int64_t stride = RowBytes(W);
    std::uint8_t* rows = image->bits;
    if (mode == 4) {
        for (int i = 0; i < H / 2; ++i)
            std::swap_ranges(rows + i * stride, rows + (i + 1) * stride, rows + (H - 1 - i) * stride);
        return image;
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W / 2; ++x) {
            const bool a = Bit(rows, stride, x, y), c = Bit(rows, stride, W - 1 - x, y);
            if (a == c) continue;
            rows[y * stride + (x >> 3)] ^= static_cast<std::uint8_t>(0x80 >> (x & 7));
            const int m = W - 1 - x;
            rows[y * stride + (m >> 3)] ^= static_cast<std::uint8_t>(0x80 >> (m & 7));
        }
    return image;
}

int Cut(const Build& b, PackedRect box, int direction, OcrImage* out, const OcrImage& image) {
    if (out == nullptr) return -1;
    *out = OcrImage{};
    if (image.header == nullptr || image.bits == nullptr || image.header->biBitCount != 1 ||
        box.right < box.left)
        return -1;
    const int W = box.right - box.left + 1;
    const int H = std::abs(box.top - box.bottom) + 1;
    const int bottom = std::min(box.top, box.bottom);
    std::uint8_t* block = NewBlock(image, W, H);
    if (block == nullptr) return -1;
    const int sw = image.header->biWidth;
    const int sh = image.header->biHeight < 0 ? -image.header->biHeight : image.header->biHeight;
    const std::int64_t from = RowBytes(sw), to = RowBytes(W);
    std::uint8_t* rows = block + kHead;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int sx = box.left + x, sy = bottom + y;
            // Outside the source the cut reads blank (a set bit), never past the image.
            const bool set = sx < 0 || sy < 0 || sx >= sw || sy >= sh || Bit(image.bits, from, sx, sy);
            if (set) SetBit(rows, to, x, y);
        }
    Attach(out, block);
    int angle = -1;
    switch (direction) {
        case 0:
            angle = 0;
            break;
        case 1:
            angle = 90;
            break;
        case 2:
            angle = 180;
            break;
        case 3:
            angle = 270;
            break;
        case 4:
        case 5:
            if (!b.flips) return 1;
            Flip(out, direction);
            angle = 270;
            break;
        default:
            return 1;
    }
    const int r = Rotate(b, out, angle);
    if (r < 0) *out = OcrImage{};
    return r;
}

}  // namespace

#define OCR_CUTOUT_DEFINE(ns, build)                                                                 \
    namespace ns {                                                                                   \
    void RectOrient(int width, int height, PackedRect* box, int orientation) {                       \
        Orient(build, width, height, box, orientation);                                              \
    }                                                                                                \
    PackedRect RectOrientNode(int width, int height, OcrNode* node, int orientation) {               \
        if (node == nullptr) return PackedRect{};                                                    \
        Orient(build, width, height, &node->box, orientation);                                       \
        return node->box;                                                                            \
    }                                                                                                \
    int CharBitmapCut(PackedRect box, std::uint16_t, int direction, OcrImage* out, OcrImage image) { \
        return Cut(build, box, direction, out, image);                                               \
    }                                                                                                \
    int BitmapRotate(OcrImage* image, int angle) {                                                   \
        return Rotate(build, image, angle);                                                          \
    }                                                                                                \
    OcrImage* BitmapFlip(int mode, OcrImage* image) {                                                \
        return Flip(image, mode);                                                                    \
    }                                                                                                \
    }

OCR_CUTOUT_DEFINE(cocr, kChinese)
OCR_CUTOUT_DEFINE(jocr, kJapanese)
OCR_CUTOUT_DEFINE(kocr, kKorean)

}  // namespace ocr
