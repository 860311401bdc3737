// Quarter turns, flips, crops and box turns of the kernel rotator.
#include "ocrcore/rotate_image.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace ocr {

namespace {

// Turns, mirrors and crops 1-bit bitmaps, rotates images by a free angle and moves boxes to match
// a quarter turn. TurnQuarter and FlipOrMirror delete the bitmap they accept and return a new one,
// so callers must go on with the returned pointer only. CropAndTurn draws a crop of the rotator's
// source into the caller's bitmap and passes it through those two. The free rotation and the debug
// turn leave their input alone. Box turns and the free rotation rely on the width and height
// captured at construction.
void Consume(CHDBitmap* bitmap) {
    bitmap->Detach();
    delete bitmap;
}

// Pixels are packed with the leftmost in the highest bit: x = 10 tests mask 0x20 in byte 1.
inline bool BitSet(const std::uint8_t* row, int x) {
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}
inline void RotateSetBit(std::uint8_t* row, int x) {
    row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
}

}  // namespace

// Keeps the source pointer without copying the bitmap, so the source must outlive the crops made
// from it. A null source gives zero sizes.
CRotateImage::CRotateImage(CHDBitmap* source)
    : source_(source),
      width_(source != nullptr ? source->Width() : 0),
      stride_(0),
      height_(source != nullptr ? source->Height() : 0),
      bits_(source != nullptr ? source->Bits() : 0) {
    // Rounds a row up to whole 4-byte units: 33 pixels at 1 bit give 64 / 8 = 8 bytes. It is
    // computed in the body so that bits_ and width_ already have their values.
    stride_ = ((bits_ * width_ + 31) / 8) & ~3;
}

// A null bitmap or an unsupported angle returns null and leaves the input with the caller.
// Otherwise the input is deleted, even when its depth means that no pixels were carried across.
CHDBitmap* CRotateImage::TurnQuarter(CHDBitmap* bitmap, int angle) {
    if (bitmap == nullptr || (angle != 0 && angle != 90 && angle != 180 && angle != 270)) return nullptr;
    const int w = static_cast<std::uint16_t>(bitmap->Width());
    const int h = static_cast<std::uint16_t>(bitmap->Height());
    const bool swap = angle == 90 || angle == 270;
    auto* result = new CHDBitmap();
    result->Create(swap ? h : w, swap ? w : h, 1);
    // Only 1-bit sources are turned: the result starts all zero and only set bits are carried across.
    if (result->bits() != nullptr && bitmap->bits() != nullptr && bitmap->IsOneBit()) {
        const int srcStride = bitmap->Stride(), dstStride = result->Stride();
        if (angle == 0) {
            std::memcpy(result->bits(), bitmap->bits(), static_cast<std::size_t>(srcStride) * h);
        } else {
            for (int r = 0; r < h; ++r) {
                const std::uint8_t* row = bitmap->bits() + static_cast<std::size_t>(srcStride) * r;
                for (int x = 0; x < w; ++x) {
                    if (!BitSet(row, x)) continue;
                    // For a source 4 wide and 3 high, pixel (0, 0) lands at (0, 3) for 90 degrees,
                    // (3, 2) for 180 and (2, 0) for 270.
                    int cx, cy;
                    if (angle == 90) {
                        cx = r, cy = w - 1 - x;
                    } else if (angle == 180) {
                        cx = w - 1 - x, cy = h - 1 - r;
                    } else {
                        cx = h - 1 - r, cy = x;
                    }
                    RotateSetBit(result->bits() + static_cast<std::size_t>(dstStride) * cy, cx);
                }
            }
        }
    }
    Consume(bitmap);
    return result;
}

// The bitmap passed in is the work surface: it is recreated at the crop's size and then handed to
// the turn. Box edges are inclusive. If the crop cannot be made, the turn still runs on the bitmap
// as it stands.
CHDBitmap* CRotateImage::CropAndTurn(PackedRect box, int mode, CHDBitmap* bitmap) {
    if (bitmap == nullptr) return nullptr;
    const int w = box.right - box.left + 1;
    // Top and bottom may come in either order; 10 and 29 give lowY 10 and h 20 both ways.
    const int lowY = box.bottom <= box.top ? box.bottom : box.top;
    const int h = std::abs(box.top - box.bottom) + 1;
    if (w > 0 && bitmap->Create(w, h, 1) && source_ != nullptr && source_->bits() != nullptr) {
        for (int y = lowY; y < lowY + h; ++y)
            for (int x = box.left; x <= box.right; ++x)
                // Set bits inside the source are copied; the rest of the crop stays zero.
                if (source_->Pixel(x, y) != 0 && x >= 0 && x < width_ && y >= 0 && y < height_)
                    bitmap->SetPixel(x - box.left, y - lowY, 1);
    }
    // Modes 0 to 5 consume the bitmap and return another one, while any other mode returns the
    // same pointer.
    switch (mode) {
        case 0:
            return TurnQuarter(bitmap, 0);
        case 1:
            return TurnQuarter(bitmap, 90);
        case 2:
            return TurnQuarter(bitmap, 180);
        case 3:
            return TurnQuarter(bitmap, 270);
        case 4:
            return FlipOrMirror(1, bitmap);
        case 5: {
            // Mirrored left to right, then turned by 270 degrees.
            CHDBitmap* mirrored = FlipOrMirror(2, bitmap);
            // TurnQuarter deletes the mirrored bitmap, so it needs no clean-up here.
            return mirrored != nullptr ? TurnQuarter(mirrored, 270) : nullptr;
        }
        default:
            return bitmap;
    }
}

// Changes the input's rows in place and then copies them to the result. A null bitmap or an
// unknown mode returns null without consuming the input.
CHDBitmap* CRotateImage::FlipOrMirror(int mode, CHDBitmap* bitmap) {
    if (bitmap == nullptr || (mode != 1 && mode != 2)) return nullptr;
    const int w = bitmap->Width(), h = bitmap->Height();
    // This stride assumes one bit per pixel, so the bitmap must be 1-bit.
    const std::size_t stride = static_cast<std::size_t>(((w + 31) / 8) & ~3);
    std::uint8_t* rows = bitmap->bits();
    if (rows != nullptr) {
        // Mode 1 flips the rows top to bottom; mode 2 mirrors each row left to right.
        if (mode == 1) {
            // Going only to h / 2 swaps each pair once; with 5 rows, 0 and 4 then 1 and 3 are
            // exchanged and row 2 stays.
            for (int i = 0; i < h / 2; ++i)
                std::swap_ranges(rows + stride * i, rows + stride * (i + 1), rows + stride * (h - 1 - i));
        } else {
            for (int y = 0; y < h; ++y) {
                std::uint8_t* row = rows + stride * y;
                for (int j = 0; j < w / 2; ++j) {
                    // Both bits are read before either is written, or the second write would see
                    // the changed value. With w = 10, j = 1 pairs with pixel 8, using mask 0x40 in
                    // byte 0 and 0x80 in byte 1.
                    const bool a = BitSet(row, j), b = BitSet(row, w - 1 - j);
                    const auto ma = static_cast<std::uint8_t>(0x80 >> (j & 7));
                    const auto mb = static_cast<std::uint8_t>(0x80 >> ((w - 1 - j) & 7));
                    row[j >> 3] = b ? (row[j >> 3] | ma) : (row[j >> 3] & ~ma);
                    row[(w - 1 - j) >> 3] = a ? (row[(w - 1 - j) >> 3] | mb) : (row[(w - 1 - j) >> 3] & ~mb);
                }
            }
        }
    }
    // The result is a fresh bitmap holding the flipped rows; the input is consumed.
    auto* copy = new CHDBitmap(*bitmap);
    // This has to come before Consume, which deletes the bitmap being read.
    if (copy->bits() != nullptr && rows != nullptr) std::memcpy(copy->bits(), rows, bitmap->ImageSize());
    Consume(bitmap);
    return copy;
}

bool CRotateImage::TurnBox(PackedRect* box, int code) {
    if (box == nullptr) return true;
    // The old edges are saved first because the new box overwrites the same object. Code 2 with W
    // = 100 turns side edges 10 and 30 into 90 and 70, which the swaps at the end reorder to 70
    // and 90. An unknown code only has its edges put in order.
    const int l = box->left, t = box->top, r = box->right, b = box->bottom;
    const int W = width_, H = height_;
    switch (code) {
        case 1:
            *box = PackedRect{static_cast<std::int16_t>(b), static_cast<std::int16_t>(W - r),
                              static_cast<std::int16_t>(t), static_cast<std::int16_t>(W - l)};
            break;
        case 2:
            *box = PackedRect{static_cast<std::int16_t>(W - l), static_cast<std::int16_t>(H - t),
                              static_cast<std::int16_t>(W - r), static_cast<std::int16_t>(H - b)};
            break;
        case 3:
            *box = PackedRect{static_cast<std::int16_t>(H - b), static_cast<std::int16_t>(r),
                              static_cast<std::int16_t>(H - t), static_cast<std::int16_t>(l)};
            break;
        default:
            break;
    }
    // Keep the turned box's edges in order.
    if (box->left > box->right) std::swap(box->left, box->right);
    // Top ends up as the larger value, the order OcrImageCrop expects.
    if (box->bottom > box->top) std::swap(box->bottom, box->top);
    return true;
}

// Only this node's own box is turned; its relatives in the tree are not visited.
bool CRotateImage::TurnNodeBox(OcrNode* node, int code) {
    if (node != nullptr) TurnBox(&node->box, code);
    return true;
}

// The input must have the size captured at construction, as W and H come from there and not from
// the bitmap. The caller owns the result, which is returned even when there was nothing to draw.
CHDBitmap* CRotateImage::RotateByAngle(int direction, const CHDBitmap* bitmap, double degrees) {
    const double a = degrees / 180.0 * M_PI;
    const double s = std::sin(a), c = std::cos(a);
    const int W = width_, H = height_;
    // The rotated image is sized to hold the whole turned page.
    const int w2 = static_cast<int>(W * c + H * s), h2 = static_cast<int>(H * c + W * s);
    const int bits = bitmap != nullptr ? bitmap->Bits() : 1;
    auto* result = new CHDBitmap();
    result->Create(w2 > 0 ? w2 : 0, h2 > 0 ? h2 : 0, bits);
    if (h2 < 1 || bitmap == nullptr || result->bits() == nullptr) return result;
    const double sp = direction != 0 ? -s : s;
    const int columns = bits == 1 ? w2 : w2 * (bits / 8);
    const int sourceColumns = bits == 1 ? W : W * (bits / 8);
    const double cx = static_cast<double>(W >> 1), cy = static_cast<double>(H >> 1);
    const int outside = bits == 1 ? 1 : 0;
    auto read = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= sourceColumns || y >= H) return outside;
        return bitmap->Pixel(x, y);
    };
    // Each target pixel is turned back about the centres and blended from its four source neighbours.
    for (int j = 0; j < h2; ++j) {
        for (int i = 0; i < columns; ++i) {
            const double dy = j - (h2 >> 1), dx = i - (w2 >> 1);
            // The dy terms are cut to whole pixels, so the fractions used for blending come from
            // dx alone.
            const double x = c * dx + std::trunc(sp * dy) + cx;
            const double y = std::trunc(c * dy) - sp * dx + cy;
            // Pixels that fall off the source are white paper.
            if (x < 0 || x > sourceColumns - 1 || y < 0 || y > H - 1) {
                result->SetPixel(i, j, bits == 1 ? 1 : 255);
                continue;
            }
            const int ix = static_cast<int>(x), iy = static_cast<int>(y);
            const double fx = x - ix, fy = y - iy;
            // The weights add up to 1: fx 0.25 and fy 0.5 give 0.375, 0.125, 0.375 and 0.125. A
            // neighbour at ix + 1 or iy + 1 lies outside only when the point is exactly on the
            // last column or row, and its weight is then zero.
            const double v = read(ix, iy) * (1 - fx) * (1 - fy) + read(ix + 1, iy) * fx * (1 - fy) +
                             read(ix, iy + 1) * (1 - fx) * fy + read(ix + 1, iy + 1) * fx * fy;
            // The cast truncates, so for values 0 and 1 a blend of 0.9 becomes 0, and a pixel next
            // to black tends to turn black.
            result->SetPixel(i, j, static_cast<int>(v));
        }
    }
    return result;
}

// Uses the same mapping as the 90 degree case of TurnQuarter, but writes an 8-bit result and keeps
// the input. The image is also saved when a path is given.
CHDBitmap* CRotateImage::DebugTurn90(const CHDBitmap* bitmap, int angle, const char* path) {
    if (angle != 90 || bitmap == nullptr) return nullptr;
    const int w = bitmap->Width(), h = bitmap->Height();
    auto* result = new CHDBitmap();
    result->Create(h, w, 8);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            result->SetPixel(r, w - 1 - x, bitmap->Pixel(x, r));
    if (path != nullptr) result->SaveBmp(path);
    return result;
}

}  // namespace ocr
