// The bitmap class of the line-image kernel: one DIB block in the engine-image layout (header, palette,
// bottom rows first) with the three pointers of an OcrImage. A bitmap owns its block (created, copied) or
// borrows a caller's (attached); only an owned block is freed. A bitmap without a block acts as 0 x 0: reads
// give the outside value, writes are dropped.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/packed_rect.h"

namespace ocr {

class CHDBitmap {
  public:
    CHDBitmap() = default;
    explicit CHDBitmap(const OcrImage& image);  // deep copy of the image's block
    CHDBitmap(const CHDBitmap& other);          // same header and palette, rows zero (black)
    explicit CHDBitmap(OcrImage* image);        // borrows the image's block
    struct View {};
    CHDBitmap(OcrImage image, View);  // borrows the three pointers as they are
    CHDBitmap& operator=(const CHDBitmap&) = delete;
    virtual ~CHDBitmap();

    bool Create(int width, int height, int bits);
    bool CreateWithResolution(int width, int height, int bits, int xResolution, int yResolution);
    void InitPalette();
    bool ReattachBlock();
    void Detach();
    bool IsTrueColour() const;
    bool IsOneBit() const;

    bool ToOcrImage(OcrImage* out, bool binarise) const;
    bool ExportCopy(OcrImage* out) const;
    bool SetFromByteMap(const std::uint8_t* bytes);
    bool ToGray8(CHDBitmap* destination) const;
    CHDBitmap* Crop(PackedRect box) const;
    int AddWhiteBorder(CHDBitmap* result) const;
    // False when the file cannot be opened or a write fails.
    bool SaveBmp(const char* path) const;
    bool SaveBmpWithBoxes(const char* path, bool drawCharacters, const OcrNodeList* list) const;

    int Width() const { return header_ != nullptr ? header_->biWidth : 0; }
    int Height() const { return header_ != nullptr ? header_->biHeight : 0; }
    int Bits() const { return header_ != nullptr ? header_->biBitCount : 0; }
    int Stride() const { return static_cast<int>(DibStride(Width(), Bits())); }
    std::uint32_t ImageSize() const { return header_ != nullptr ? header_->biSizeImage : 0; }
    // Pixel access: 1 bit by column (outside reads 1), 24 and 32 bits by byte column, other depths by byte.
    int Pixel(int x, int y) const;
    void SetPixel(int x, int y, int value);
    OcrImage AsImage() const { return OcrImage{header_, palette_, bits_}; }

    std::uint8_t* block() const { return block_; }
    foundation::tagBITMAPINFOHEADER* header() const { return header_; }
    foundation::tagRGBQUAD* palette() const { return palette_; }
    std::uint8_t* bits() const { return bits_; }
    bool ownsBlock() const { return ownsBlock_ != 0; }

  private:
    void Adopt(std::uint8_t* block);
    std::uint8_t* block_ = nullptr;
    foundation::tagBITMAPINFOHEADER* header_ = nullptr;
    foundation::tagRGBQUAD* palette_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    std::uint8_t ownsBlock_ = 1;
};

// Palette bytes of a depth as the kernel counts them: 4 x 2^bits up to 8 bits, none above.
inline std::size_t KernelPaletteBytes(int bits) {
    return bits >= 1 && bits <= 8 ? (4u << bits) : 0u;
}

}  // namespace ocr
