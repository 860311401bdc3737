// Phrase searches on stored, possibly turned images: strips and rectangles cut from the stored frame,
// turned upright, searched, and the result boxes moved back into the upright frame of the whole image.
#include "ocrcore/phrase_stored.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ocrcore/engine_services.h"
#include "ocrcore/image_turn.h"
#include "ocrcore/jpeg_io.h"
#include "ocrcore/ocr_language.h"
#include "ocrcore/phrase_entries.h"

namespace ocr {

namespace {

OcrImage* gCached = nullptr;

std::uint16_t Orientation(std::uint16_t o) {
    return o == 90 || o == 180 || o == 270 ? o : 0;
}

bool Quarter(std::uint16_t o) {
    return o == 90 || o == 270;
}

bool VerticalText(OcrModeMask mode) {
    return (mode & kModeVertical) != 0;
}

int StoredWidth(const OcrImage& image) {
    return image.header->biWidth;
}
int StoredHeight(const OcrImage& image) {
    return std::abs(image.header->biHeight);
}

// The extent of the upright image along the strip's axis.
int AxisExtent(OcrModeMask mode, std::uint16_t orientation, const OcrImage& image) {
    const bool swapped = Quarter(Orientation(orientation));
    if (VerticalText(mode)) return swapped ? StoredHeight(image) : StoredWidth(image);
    return swapped ? StoredWidth(image) : StoredHeight(image);
}

std::int16_t StoredS16(int v) {
    return static_cast<std::int16_t>(v);
}

PackedRect Clamped(PackedRect r, const OcrImage& image) {
    auto clampX = [&](std::int16_t v) { return StoredS16(std::clamp<int>(v, 0, StoredWidth(image) - 1)); };
    auto clampY = [&](std::int16_t v) { return StoredS16(std::clamp<int>(v, 0, StoredHeight(image) - 1)); };
    return PackedRect{clampX(r.left), clampY(r.top), clampX(r.right), clampY(r.bottom)};
}

// The stored rectangle turned upright into a new image: true, or false when it cannot be cut or turned.
bool UprightPiece(const OcrImage& image, std::uint16_t orientation, PackedRect stored, OcrImage* upright) {
    OcrImage piece{};
    if (OcrImageCrop(&image, &piece, Clamped(stored, image), 1) == 0) {
        OcrImageRelease(&piece);
        return false;
    }
    const int turned = OcrImageTurn(&piece, upright, Orientation(orientation));
    OcrImageRelease(&piece);
    if (turned != 1) {
        OcrImageRelease(upright);
        return false;
    }
    return true;
}

// Moves every record's box of a phrase buffer by (dx, dy).
void MoveRecords(std::uint16_t* out, std::uint32_t capacity, std::int32_t dx, std::int32_t dy) {
    if (capacity < 8) return;
    std::uint32_t k = 0;
    while (k + 4 < capacity && out[k] != 0xFFFE) {
        out[k] = static_cast<std::uint16_t>(out[k] + dx);
        out[k + 1] = static_cast<std::uint16_t>(out[k + 1] + dy);
        out[k + 2] = static_cast<std::uint16_t>(out[k + 2] + dx);
        out[k + 3] = static_cast<std::uint16_t>(out[k + 3] + dy);
        k += 4;
        while (k < capacity && out[k] != 0xFFFF)
            ++k;
        ++k;
    }
}

// Runs a search on the upright piece whose top-left lies at (dx, dy) of the upright image.
template <typename Search>
int OnPiece(const OcrImage& piece, std::int32_t dx, std::int32_t dy, Search search) {
    OcrSetPictureOffset(dx, dy);
    const int status = search(piece);
    OcrSetPictureOffset(0, 0);
    return status;
}

template <typename Query>
int WithDecoded(OcrImage* decoded, Query query) {
    if (decoded == nullptr) return -1;
    const int status = query(decoded);
    OcrImageFree(decoded);
    return status;
}

}  // namespace

StripWindow PointStripWindow(OcrModeMask mode, std::uint16_t orientation, const OcrImage& image,
                             std::int32_t x, std::int32_t y) {
    const int d = AxisExtent(mode, orientation, image);
    const bool vertical = VerticalText(mode);
    const int s = vertical ? (d / 12 < 71 ? 4 * (d / 12) : 280) : (d < 1203 ? d / 3 : 400);
    const int at = vertical ? x : y;
    StripWindow w{at - s / 2, 0};
    if (w.start < 0) {
        w.start = 0;
        w.end = s - 1;
    } else {
        w.end = at + s / 2;
        if (w.end >= d) {
            w.end = d - 1;
            w.start = d - s;
        }
    }
    return w;
}

StripWindow SpanStripWindow(OcrModeMask mode, std::uint16_t orientation, const OcrImage& image,
                            std::int32_t a, std::int32_t b) {
    const int d = AxisExtent(mode, orientation, image);
    const int h = VerticalText(mode) ? (d / 12 < 71 ? 2 * (d / 12) : 140) : (d < 1203 ? (d / 3) / 2 : 200);
    StripWindow w{std::min(a, b) - h, std::max(a, b) + h};
    if (w.start < 0) {
        w.start = 0;
    } else if (w.end >= d) {
        w.end = d - 1;
    }
    return w;
}

PackedRect StripToStoredFrame(OcrModeMask mode, std::uint16_t orientation, const OcrImage& image,
                              StripWindow strip) {
    const int w = StoredWidth(image), h = StoredHeight(image);
    const int a = strip.start, b = strip.end;
    const bool vertical = VerticalText(mode);
    switch (Orientation(orientation)) {
        case 90:
            return vertical ? PackedRect{0, StoredS16(b), StoredS16(w - 1), StoredS16(a)}
                            : PackedRect{StoredS16(a), StoredS16(h - 1), StoredS16(b), 0};
        case 180:
            return vertical ? PackedRect{StoredS16(w - 1 - b), StoredS16(h - 1), StoredS16(w - 1 - a), 0}
                            : PackedRect{0, StoredS16(b), StoredS16(w - 1), StoredS16(a)};
        case 270:
            return vertical ? PackedRect{0, StoredS16(h - 1 - a), StoredS16(w - 1), StoredS16(h - 1 - b)}
                            : PackedRect{StoredS16(w - 1 - b), StoredS16(h - 1), StoredS16(w - 1 - a), 0};
        default:
            return vertical ? PackedRect{StoredS16(a), StoredS16(h - 1), StoredS16(b), 0}
                            : PackedRect{0, StoredS16(h - 1 - a), StoredS16(w - 1), StoredS16(h - 1 - b)};
    }
}

PackedRect RectToStoredFrame(std::uint16_t orientation, const OcrImage& image, std::int32_t x0,
                             std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    const int w = StoredWidth(image), h = StoredHeight(image);
    switch (Orientation(orientation)) {
        case 90:
            return PackedRect{StoredS16(y0), StoredS16(x1), StoredS16(y1), StoredS16(x0)};
        case 180:
            return PackedRect{StoredS16(w - 1 - x1), StoredS16(y1), StoredS16(w - 1 - x0), StoredS16(y0)};
        case 270:
            return PackedRect{StoredS16(w - 1 - y1), StoredS16(h - 1 - x0), StoredS16(w - 1 - y0),
                              StoredS16(h - 1 - x1)};
        default:
            return PackedRect{StoredS16(x0), StoredS16(h - 1 - y0), StoredS16(x1), StoredS16(h - 1 - y1)};
    }
}

int OcrRecogPhraseAtPointDib(const OcrImage* image, std::uint16_t orientation, std::int32_t x, std::int32_t y,
                             std::int32_t x2, OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity,
                             std::int32_t* rect) {
    if (image == nullptr || image->header == nullptr) return -1;
    const StripWindow strip = PointStripWindow(mode, orientation, *image, x, y);
    const bool vertical = VerticalText(mode);
    OcrImage piece{};
    if (!UprightPiece(*image, orientation, StripToStoredFrame(mode, orientation, *image, strip), &piece))
        return -1;
    const std::int32_t px = vertical ? x - strip.start : x;
    const std::int32_t py = vertical ? y : y - strip.start;
    // A second point moves into the strip with the first; a smaller x2 names one point (or the marker).
    const std::int32_t px2 = vertical && x2 >= 1 ? x2 - strip.start : x2;
    const int interpolate = std::max(StoredWidth(*image), StoredHeight(*image)) < 1024 ? 1 : 0;
    const std::int32_t dx = vertical ? strip.start : 0, dy = vertical ? 0 : strip.start;
    const int status = OnPiece(piece, dx, dy, [&](const OcrImage& p) {
        return OcrRecogPhraseAtPoint(p.header->biWidth, p.header->biHeight, p.header->biBitCount, p.bits, px,
                                     px2, py, interpolate, mode, out, capacity, rect);
    });
    OcrImageRelease(&piece);
    if (status < 0) return status;
    MoveRecords(out, capacity, dx, dy);
    if (rect != nullptr) {
        rect[0] += dx;
        rect[2] += dx;
        rect[1] += dy;
        rect[3] += dy;
    }
    return status;
}

int OcrRecogPhraseInSpanDib(const OcrImage* image, std::uint16_t orientation, std::int32_t x1,
                            std::int32_t y1, std::int32_t x2, std::int32_t y2, OcrModeMask mode,
                            std::uint16_t* out, std::uint32_t capacity) {
    if (image == nullptr || image->header == nullptr) return -1;
    const bool vertical = VerticalText(mode);
    const StripWindow strip = vertical ? SpanStripWindow(mode, orientation, *image, x1, x2)
                                       : SpanStripWindow(mode, orientation, *image, y1, y2);
    OcrImage piece{};
    if (!UprightPiece(*image, orientation, StripToStoredFrame(mode, orientation, *image, strip), &piece))
        return -1;
    const std::int32_t dx = vertical ? strip.start : 0, dy = vertical ? 0 : strip.start;
    const int status = OnPiece(piece, dx, dy, [&](const OcrImage& p) {
        return OcrRecogPhraseInSpan(p.header->biWidth, p.header->biHeight, p.header->biBitCount, p.bits,
                                    x1 - dx, y1 - dy, x2 - dx, y2 - dy, 0, mode, out, capacity);
    });
    OcrImageRelease(&piece);
    if (status < 0) return status;
    MoveRecords(out, capacity, dx, dy);
    return status;
}

int OcrRecogPhraseDib(const OcrImage* image, std::uint16_t orientation, BinarizePoint leftTop,
                      BinarizePoint rightBottom, OcrModeMask mode, std::uint16_t* out,
                      std::uint32_t capacity) {
    if (image == nullptr || image->header == nullptr) return -1;
    const bool swapped = Quarter(Orientation(orientation));
    const int uprightWidth = swapped ? StoredHeight(*image) : StoredWidth(*image);
    const int uprightHeight = swapped ? StoredWidth(*image) : StoredHeight(*image);
    const std::int32_t x0 = std::clamp(std::min(leftTop.x, rightBottom.x), 0, uprightWidth - 1);
    const std::int32_t x1 = std::clamp(std::max(leftTop.x, rightBottom.x), 0, uprightWidth - 1);
    const std::int32_t y0 = std::clamp(std::min(leftTop.y, rightBottom.y), 0, uprightHeight - 1);
    const std::int32_t y1 = std::clamp(std::max(leftTop.y, rightBottom.y), 0, uprightHeight - 1);
    OcrImage piece{};
    if (!UprightPiece(*image, orientation, RectToStoredFrame(orientation, *image, x0, y0, x1, y1), &piece))
        return -1;
    const int status = OnPiece(piece, x0, y0, [&](const OcrImage& p) {
        return OcrRecogPhrase(
            p.header->biWidth, p.header->biHeight, p.header->biBitCount, p.bits, BinarizePoint{0, 0},
            BinarizePoint{p.header->biWidth - 1, p.header->biHeight - 1}, 0, mode, out, capacity);
    });
    OcrImageRelease(&piece);
    if (status < 0) return status;
    MoveRecords(out, capacity, x0, y0);
    return status;
}

int OcrRecogPhraseAtPointJpegFile(const char* path, std::uint16_t orientation, std::int32_t x, std::int32_t y,
                                  std::int32_t x2, int, OcrModeMask mode, std::uint16_t* out,
                                  std::uint32_t capacity, std::int32_t* rect) {
    if (path == nullptr) return -1;
    return WithDecoded(JpegFileToDib(path, 1, false), [&](OcrImage* image) {
        return OcrRecogPhraseAtPointDib(image, orientation, x, y, x2, mode, out, capacity, rect);
    });
}

int OcrRecogPhraseNearPointJpegFile(const char* path, std::uint16_t orientation, std::int32_t x,
                                    std::int32_t y, OcrModeMask mode, std::uint16_t* out,
                                    std::uint32_t capacity) {
    std::int32_t rect[4];
    return OcrRecogPhraseAtPointJpegFile(path, orientation, x, y, kNearPoint, 0, mode, out, capacity, rect);
}

int OcrRecogPhraseAtPointJpegBytes(const std::uint8_t* bytes, std::size_t length, std::uint16_t orientation,
                                   std::int32_t x, std::int32_t y, std::int32_t x2, int, OcrModeMask mode,
                                   std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect) {
    if (bytes == nullptr) return -1;
    return WithDecoded(JpegBytesToDib(bytes, length, 1, false), [&](OcrImage* image) {
        return OcrRecogPhraseAtPointDib(image, orientation, x, y, x2, mode, out, capacity, rect);
    });
}

int OcrRecogPhraseNearPointJpegBytes(const std::uint8_t* bytes, std::size_t length, std::uint16_t orientation,
                                     std::int32_t x, std::int32_t y, OcrModeMask mode, std::uint16_t* out,
                                     std::uint32_t capacity) {
    std::int32_t rect[4];
    return OcrRecogPhraseAtPointJpegBytes(bytes, length, orientation, x, y, kNearPoint, 0, mode, out,
                                          capacity, rect);
}

int OcrRecogPhraseAtPointGray(const std::uint8_t* gray, int width, int height, std::uint16_t orientation,
                              std::int32_t x, std::int32_t y, std::int32_t x2, OcrModeMask mode,
                              std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect) {
    return WithDecoded(GrayToDib(gray, width, height), [&](OcrImage* image) {
        return OcrRecogPhraseAtPointDib(image, orientation, x, y, x2, mode, out, capacity, rect);
    });
}

int OcrRecogPhraseNearPointCached(std::uint16_t orientation, std::int32_t x, std::int32_t y, OcrModeMask mode,
                                  std::uint16_t* out, std::uint32_t capacity) {
    if (gCached == nullptr) return -1;
    std::int32_t rect[4];
    return OcrRecogPhraseAtPointDib(gCached, orientation, x, y, kNearPoint, mode, out, capacity, rect);
}

int OcrRecogPhraseJpegFile(const char* path, std::uint16_t orientation, BinarizePoint leftTop,
                           BinarizePoint rightBottom, int, OcrModeMask mode, std::uint16_t* out,
                           std::uint32_t capacity) {
    if (path == nullptr) return -1;
    return WithDecoded(JpegFileToDib(path, 1, false), [&](OcrImage* image) {
        return OcrRecogPhraseDib(image, orientation, leftTop, rightBottom, mode, out, capacity);
    });
}

int OcrRecogPhraseJpegFileXY(const char* path, std::uint16_t orientation, std::int32_t x0, std::int32_t y0,
                             std::int32_t x1, std::int32_t y1, OcrModeMask mode, std::uint16_t* out,
                             std::uint32_t capacity) {
    return OcrRecogPhraseJpegFile(path, orientation, BinarizePoint{x0, y0}, BinarizePoint{x1, y1}, 0, mode,
                                  out, capacity);
}

int OcrRecogPhraseJpegBytes(const std::uint8_t* bytes, std::size_t length, std::uint16_t orientation,
                            std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                            OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity) {
    if (bytes == nullptr) return -1;
    return WithDecoded(JpegBytesToDib(bytes, length, 1, false), [&](OcrImage* image) {
        return OcrRecogPhraseDib(image, orientation, BinarizePoint{x0, y0}, BinarizePoint{x1, y1}, mode, out,
                                 capacity);
    });
}

int OcrRecogPhraseInSpanJpegFileEx(const char* path, std::uint16_t orientation, std::int32_t x1,
                                   std::int32_t y1, std::int32_t x2, std::int32_t y2, int, OcrModeMask mode,
                                   std::uint16_t* out, std::uint32_t capacity) {
    if (path == nullptr) return -1;
    return WithDecoded(JpegFileToDib(path, 1, false), [&](OcrImage* image) {
        return OcrRecogPhraseInSpanDib(image, orientation, x1, y1, x2, y2, mode, out, capacity);
    });
}

int OcrRecogPhraseInSpanJpegFile(const char* path, std::uint16_t orientation, std::int32_t x1,
                                 std::int32_t y1, std::int32_t x2, std::int32_t y2, OcrModeMask mode,
                                 std::uint16_t* out, std::uint32_t capacity) {
    return OcrRecogPhraseInSpanJpegFileEx(path, orientation, x1, y1, x2, y2, 0, mode, out, capacity);
}

int OcrRecogPhraseInSpanJpegBytesEx(const std::uint8_t* bytes, std::size_t length, std::uint16_t orientation,
                                    std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int,
                                    OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity) {
    if (bytes == nullptr) return -1;
    return WithDecoded(JpegBytesToDib(bytes, length, 1, false), [&](OcrImage* image) {
        return OcrRecogPhraseInSpanDib(image, orientation, x1, y1, x2, y2, mode, out, capacity);
    });
}

int OcrRecogPhraseInSpanJpegBytes(const std::uint8_t* bytes, std::size_t length, std::uint16_t orientation,
                                  std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                  OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity) {
    return OcrRecogPhraseInSpanJpegBytesEx(bytes, length, orientation, x1, y1, x2, y2, 0, mode, out,
                                           capacity);
}

int OcrCacheJpegFile(const char* path) {
    OcrReleaseCachedImage();
    if (path == nullptr) return -1;
    gCached = JpegFileToDib(path, 1, false);
    return gCached != nullptr ? 1 : -1;
}

int OcrCacheJpegBytes(const std::uint8_t* bytes, std::size_t length) {
    OcrReleaseCachedImage();
    if (bytes == nullptr) return -1;
    gCached = JpegBytesToDib(bytes, length, 1, false);
    return gCached != nullptr ? 1 : -1;
}

void OcrReleaseCachedImage() {
    if (gCached != nullptr) OcrImageFree(gCached);
    gCached = nullptr;
}

OcrImage* GrayToDib(const std::uint8_t* gray, int width, int height) {
    if (gray == nullptr || width <= 0 || height <= 0) return nullptr;
    auto* record = static_cast<OcrImage*>(std::calloc(1, sizeof(OcrImage)));
    if (record == nullptr) return nullptr;
    if (!OcrImageCreate(record, width, height, 8, 3000, 3000)) {
        OcrImageRelease(record);
        std::free(record);
        return nullptr;
    }
    const auto stride = static_cast<std::size_t>(DibStride(width, 8));
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* source = gray + static_cast<std::size_t>(r) * width;
        std::uint8_t* row = record->bits + static_cast<std::size_t>(height - 1 - r) * stride;
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<std::uint8_t>(std::max(source[x] - 16, 0));
    }
    return record;
}

}  // namespace ocr
