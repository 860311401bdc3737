// The kernel bitmap: creation, palettes, conversions, crops and bitmap files.
#include "ocrcore/hd_bitmap.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The wider vector units' version of the packing of a row, chosen where the processor has them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define HD_BITMAP_AVX2 1
#endif

namespace ocr {

namespace {

constexpr std::size_t kHeader = 40;

std::size_t HeaderBlockBytes(const foundation::tagBITMAPINFOHEADER* header) {
    return kHeader + KernelPaletteBytes(header->biBitCount) + header->biSizeImage;
}

bool WriteAll(std::FILE* file, const void* data, std::size_t size) {
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}

// Each byte with its bits in reverse order: a mask of sixteen bytes holds the first in its lowest bit, a
// 1-bit row its first pixel in the highest.
constexpr auto kByteMapReversedBits = [] {
    std::array<std::uint8_t, 256> reversed{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        for (unsigned k = 0; k < 8; ++k)
            r |= ((b >> k) & 1u) << (7 - k);
        reversed[b] = static_cast<std::uint8_t>(r);
    }
    return reversed;
}();

}  // namespace

void CHDBitmap::Adopt(std::uint8_t* block) {
    block_ = block;
    ownsBlock_ = 1;
    header_ = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    palette_ = reinterpret_cast<foundation::tagRGBQUAD*>(block + kHeader);
    bits_ = block + kHeader + KernelPaletteBytes(header_->biBitCount);
}

CHDBitmap::CHDBitmap(const OcrImage& image) {
    if (image.header == nullptr) return;
    const std::size_t bytes = HeaderBlockBytes(image.header);
    auto* block = static_cast<std::uint8_t*>(AllocZeroed(1, bytes));
    if (block == nullptr) return;
    std::memcpy(block, image.header, bytes);
    Adopt(block);
}

CHDBitmap::CHDBitmap(const CHDBitmap& other) {
    if (other.header_ == nullptr) return;
    const std::size_t bytes = HeaderBlockBytes(other.header_);
    auto* block = static_cast<std::uint8_t*>(AllocZeroed(1, bytes));
    if (block == nullptr) return;
    // Only the header and palette are copied: the copy's pixels start at zero.
    std::memcpy(block, other.header_, other.header_->biSize < kHeader ? other.header_->biSize : kHeader);
    const std::size_t paletteBytes = KernelPaletteBytes(other.header_->biBitCount);
    if (paletteBytes > 0 && other.palette_ != nullptr)
        std::memcpy(block + kHeader, other.palette_, paletteBytes);
    Adopt(block);
    if (paletteBytes == 0) palette_ = nullptr;
}

CHDBitmap::CHDBitmap(OcrImage* image) {
    ownsBlock_ = 0;
    if (image == nullptr || image->header == nullptr) return;
    header_ = image->header;
    auto* base = reinterpret_cast<std::uint8_t*>(header_);
    palette_ = reinterpret_cast<foundation::tagRGBQUAD*>(base + kHeader);
    bits_ = base + kHeader + KernelPaletteBytes(header_->biBitCount);
    // The palette size follows the bit depth, whatever the header said.
    header_->biClrUsed = header_->biBitCount <= 8 ? (1u << header_->biBitCount) : 0u;
}

CHDBitmap::CHDBitmap(OcrImage image, View)
    : header_(image.header), palette_(image.palette), bits_(image.bits), ownsBlock_(0) {}

CHDBitmap::~CHDBitmap() {
    if (block_ != nullptr && ownsBlock_ != 0) {
        header_ = nullptr;
        bits_ = nullptr;
        std::free(block_);
        block_ = nullptr;
    }
}

bool CHDBitmap::Create(int width, int height, int bits) {
    if (!CreateWithResolution(width, height, bits, 400, 400)) return false;
    InitPalette();
    return true;
}

bool CHDBitmap::CreateWithResolution(int width, int height, int bits, int xResolution, int yResolution) {
    if (width < 0 || height < 0 || bits < 1 || bits > 32) return false;
    const std::int64_t stride = DibStride(width, bits);
    const std::uint64_t bytes = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height) +
                                KernelPaletteBytes(bits) + kHeader;
    // Bitmaps over 2 GB are refused.
    if (bytes > (1ull << 31)) return false;
    auto* block = static_cast<std::uint8_t*>(AllocZeroed(1, static_cast<std::size_t>(bytes)));
    if (block == nullptr) return false;
    if (block_ != nullptr && ownsBlock_ != 0) std::free(block_);
    auto* h = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<std::uint16_t>(bits);
    h->biCompression = 0;
    h->biSizeImage = static_cast<std::uint32_t>(stride * height);
    h->biXPelsPerMeter = static_cast<std::int32_t>(xResolution * 254);
    h->biYPelsPerMeter = static_cast<std::int32_t>(yResolution * 254);
    h->biClrUsed = bits <= 8 ? (1u << bits) : 0u;
    h->biClrImportant = 0;
    Adopt(block);
    return true;
}

void CHDBitmap::InitPalette() {
    const bool wasDetached = bits_ == nullptr;
    if (wasDetached && (!ReattachBlock() || bits_ == nullptr)) return;
    // 1-bit bitmaps are black ink on white paper (entry 1 white); 8-bit ones get a grey ramp.
    if (header_->biBitCount == 1) {
        palette_[1] = foundation::tagRGBQUAD{255, 255, 255, 0};
    } else if (header_->biBitCount == 8) {
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            palette_[i] = foundation::tagRGBQUAD{v, v, v, 0};
        }
    }
    if (wasDetached) {
        header_ = nullptr;
        bits_ = nullptr;
    }
}

bool CHDBitmap::ReattachBlock() {
    if (block_ == nullptr) return header_ != nullptr;
    header_ = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block_);
    palette_ = reinterpret_cast<foundation::tagRGBQUAD*>(block_ + kHeader);
    bits_ = block_ + kHeader + KernelPaletteBytes(header_->biBitCount);
    return true;
}

void CHDBitmap::Detach() {
    header_ = nullptr;
    bits_ = nullptr;
}

bool CHDBitmap::IsTrueColour() const {
    return Bits() == 24 || Bits() == 32;
}
bool CHDBitmap::IsOneBit() const {
    return Bits() == 1;
}

int CHDBitmap::Pixel(int x, int y) const {
    const int w = Width(), h = Height(), bits = Bits();
    // Outside the bitmap a 1-bit pixel reads as white paper, any other as 0.
    if (bits_ == nullptr || y < 0 || y >= h || x < 0) return bits == 1 ? 1 : 0;
    const std::uint8_t* row = bits_ + static_cast<std::size_t>(Stride()) * y;
    if (bits == 1) return x < w ? (row[x >> 3] >> (7 - (x & 7))) & 1 : 1;
    // True-colour rows are addressed by byte: x counts colour samples.
    const int columns = bits == 24 || bits == 32 ? 3 * w : w;
    return x < columns ? row[x] : 0;
}

void CHDBitmap::SetPixel(int x, int y, int value) {
    const int w = Width(), h = Height(), bits = Bits();
    if (bits_ == nullptr || y < 0 || y >= h || x < 0) return;
    std::uint8_t* row = bits_ + static_cast<std::size_t>(Stride()) * y;
    if (bits == 1) {
        if (x >= w) return;
        const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = value != 0 ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
        return;
    }
    const int columns = bits == 24 || bits == 32 ? 3 * w : w;
    if (x < columns) row[x] = static_cast<std::uint8_t>(value);
}

bool CHDBitmap::ToOcrImage(OcrImage* out, bool binarise) const {
    if (out == nullptr || header_ == nullptr) return false;
    const int w = Width(), h = Height();
    const std::size_t stride1 = static_cast<std::size_t>(DibStride(w, 1));
    const std::size_t rows = binarise ? stride1 * static_cast<std::size_t>(h) : header_->biSizeImage;
    auto* block = static_cast<std::uint8_t*>(AllocZeroed(1, rows + 48));
    if (block == nullptr) return false;
    std::memcpy(block, header_, kHeader);
    auto* header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    auto* palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + kHeader);
    std::uint8_t* bits = block + 48;
    if (!binarise) {
        if (palette_ != nullptr && Bits() <= 8) std::memcpy(palette, palette_, 8);
        std::memcpy(bits, bits_, rows);
    } else {
        // Binarised, every non-zero pixel becomes white (bit set) and zero stays black ink.
        header->biBitCount = 1;
        header->biSizeImage = static_cast<std::uint32_t>(rows);
        header->biClrUsed = 2;
        palette[1] = foundation::tagRGBQUAD{255, 255, 255, 0};
        for (std::uint16_t y = 0; y < h; ++y)
            for (std::uint16_t x = 0; x < w; ++x)
                if (Pixel(x, y) != 0)
                    bits[stride1 * y + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
    *out = OcrImage{header, palette, bits};
    return true;
}

bool CHDBitmap::ExportCopy(OcrImage* out) const {
    if (out == nullptr || header_ == nullptr) return false;
    const std::size_t paletteBytes = KernelPaletteBytes(Bits());
    auto* block = static_cast<std::uint8_t*>(AllocZeroed(1, kHeader + paletteBytes + ImageSize()));
    if (block == nullptr) return false;
    std::memcpy(block, header_, kHeader);
    if (paletteBytes > 0 && palette_ != nullptr) std::memcpy(block + kHeader, palette_, paletteBytes);
    if (bits_ != nullptr) std::memcpy(block + kHeader + paletteBytes, bits_, ImageSize());
    out->header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    out->palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + kHeader);
    out->bits = block + kHeader + paletteBytes;
    return true;
}

namespace {

#if defined(HD_BITMAP_AVX2)
// Pixels x to w - 1 of a byte-map row packed into 1-bit bytes thirty-two at a time while all thirty-two lie
// within the row: the bytes of each eight reversed, so that a byte of the mask holds the first of them in its
// highest bit, and a byte of 2 or more (equal to its maximum with 2) a white bit. Answers the pixel it
// stopped at.
__attribute__((target("avx2"))) int PackThirtyTwos(const std::uint8_t* src, std::uint8_t* dst, int x, int w) {
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4,
                                             3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    const __m256i two = _mm256_set1_epi8(2);
    for (; x + 32 <= w; x += 32) {
        const __m256i v =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), reverse);
        const auto white =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(v, two), v)));
        std::memcpy(dst + (x >> 3), &white, sizeof white);
    }
    return x;
}
#endif

}  // namespace

bool CHDBitmap::SetFromByteMap(const std::uint8_t* bytes) {
    if (header_ == nullptr || bits_ == nullptr || bytes == nullptr) return false;
    const int w = Width(), h = Height();
    const std::size_t byteStride = static_cast<std::size_t>(Stride());
    const std::size_t stride1 = static_cast<std::size_t>(DibStride(w, 1));
    header_->biBitCount = 1;
    header_->biSizeImage = static_cast<std::uint32_t>(stride1 * static_cast<std::size_t>(h));
    header_->biClrUsed = 2;
    palette_[1] = foundation::tagRGBQUAD{255, 255, 255, 0};
    // The palette of a 1-bit bitmap is 8 bytes long: the rows start right after it.
    bits_ = reinterpret_cast<std::uint8_t*>(header_) + kHeader + 8;
    // Byte values of 2 and up become white bits, 0 and 1 black ink.
    std::vector<std::uint8_t> packed(stride1 * static_cast<std::size_t>(h), 0);
#if defined(HD_BITMAP_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = bytes + byteStride * y;
        std::uint8_t* dst = packed.data() + stride1 * y;
        int x = 0;
#if defined(HD_BITMAP_AVX2)
        if (avx2) x = PackThirtyTwos(src, dst, x, w);
#endif
#if defined(__SSE2__)
        // Sixteen at a time: a byte is 2 or more where it equals its maximum with 2.
        const __m128i two = _mm_set1_epi8(2);
        for (; x + 16 <= w; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const auto white =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, two), v)));
            dst[x >> 3] = kByteMapReversedBits[white & 0xFFu];
            dst[(x >> 3) + 1] = kByteMapReversedBits[white >> 8];
        }
#endif
        for (; x + 8 <= w; x += 8) {
            std::uint8_t b = 0;
            for (int k = 0; k < 8; ++k)
                b = static_cast<std::uint8_t>((b << 1) | (src[x + k] >= 2 ? 1 : 0));
            dst[x >> 3] = b;
        }
        for (; x < w; ++x)
            if (src[x] >= 2) dst[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
    std::memcpy(bits_, packed.data(), packed.size());
    return true;
}

bool CHDBitmap::ToGray8(CHDBitmap* destination) const {
    if (destination == nullptr || !IsTrueColour() || destination->Bits() != 8 ||
        destination->Width() != Width() || destination->Height() != Height() || destination->bits_ == nullptr)
        return false;
    const int w = Width(), h = Height(), step = Bits() / 8;
    const std::size_t srcStride = static_cast<std::size_t>(Stride());
    const std::size_t dstStride = static_cast<std::size_t>((w + 3) & ~3);
    // 24-bit engine pixels hold blue first; 32-bit pixels as the front hands them over hold red first.
    const bool redFirst = Bits() == 32;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = bits_ + srcStride * y;
        std::uint8_t* dst = destination->bits_ + dstStride * y;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = src + static_cast<std::size_t>(x) * step;
            const double r = redFirst ? p[0] : p[2], b = redFirst ? p[2] : p[0];
            // Luminance by the usual 0.299/0.587/0.114 weights, rounded.
            dst[x] = static_cast<std::uint8_t>(static_cast<int>(0.299 * r + 0.587 * p[1] + 0.114 * b + 0.5));
        }
    }
    return true;
}

CHDBitmap* CHDBitmap::Crop(PackedRect box) const {
    auto* result = new CHDBitmap();
    const int w = box.right - box.left + 1;
    const int top = box.top, bottom = box.bottom;
    const int h = (top >= bottom ? top - bottom : bottom - top) + 1;
    if (w <= 0 || !result->Create(w, h, Bits() == 0 ? 1 : Bits())) return result;
    // A box may run either way vertically: crop from its lower row.
    const int lowY = bottom <= top ? bottom : top;
    if (Bits() == 1) {
        // A 1-bit crop starts white, so the row padding is paper too.
        std::memset(result->bits_, 0xFF, result->ImageSize());
        for (int y = lowY; y < lowY + h; ++y)
            for (int x = box.left; x <= box.right; ++x)
                result->SetPixel(x - box.left, y - lowY, Pixel(x, y));
    } else if (Bits() == 8) {
        for (int y = lowY; y < lowY + h; ++y)
            for (int x = box.left; x <= box.right; ++x)
                result->SetPixel(x - box.left, y - lowY, Pixel(x, y));
    } else if (Bits() == 24) {
        for (int y = lowY; y < lowY + h; ++y)
            for (int x = box.left; x <= box.right; ++x)
                for (int k = 0; k < 3; ++k)
                    result->SetPixel(3 * (x - box.left) + k, y - lowY, Pixel(3 * x + k, y));
    }
    return result;
}

int CHDBitmap::AddWhiteBorder(CHDBitmap* result) const {
    if (result == nullptr || !IsOneBit()) return 0;
    CHDBitmap framed;
    if (!framed.Create(Width() + 10, Height() + 10, 1)) return 0;
    // A 5-pixel white margin on every side, with the ink copied in.
    std::memset(framed.bits_, 0xFF, framed.ImageSize());
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            if (Pixel(x, y) == 0) framed.SetPixel(x + 5, y + 5, 0);
    if (result->block_ != nullptr && result->ownsBlock_ != 0) std::free(result->block_);
    result->block_ = framed.block_;
    result->header_ = framed.header_;
    result->palette_ = framed.palette_;
    result->bits_ = framed.bits_;
    result->ownsBlock_ = framed.ownsBlock_;
    framed.block_ = nullptr;
    return 0;
}

bool CHDBitmap::SaveBmp(const char* path) const {
    if (path == nullptr || header_ == nullptr) return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    // The file header: 'BM', the file size and the offset of the pixel rows after header and palette.
    const std::uint32_t paletteEntries = Bits() <= 8 ? (1u << Bits()) : 0u;
    const std::uint32_t offset = 54 + 4 * paletteEntries;
    const std::uint32_t fileSize = ImageSize() + offset;
    std::uint8_t head[14] = {'B', 'M'};
    std::memcpy(head + 2, &fileSize, 4);
    std::memcpy(head + 10, &offset, 4);
    bool ok = WriteAll(file, head, 14) && WriteAll(file, header_, kHeader);
    for (std::uint32_t i = 0; ok && i < paletteEntries; ++i) {
        const foundation::tagRGBQUAD& e = palette_[i];
        const std::uint8_t entry[4] = {e.rgbBlue, e.rgbGreen, e.rgbRed, 0};
        ok = WriteAll(file, entry, 4);
    }
    ok = ok && (bits_ == nullptr || WriteAll(file, bits_, ImageSize()));
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool CHDBitmap::SaveBmpWithBoxes(const char* path, bool drawCharacters, const OcrNodeList* list) const {
    if (!IsOneBit()) return SaveBmp(path);
    CHDBitmap copy(AsImage());
    if (copy.header_ == nullptr) return false;
    // Line boxes (and character boxes when asked) are drawn as black outlines on a copy.
    auto outline = [&copy](PackedRect b) {
        for (int y = b.bottom; y <= b.top; ++y)
            for (int x = b.left; x <= b.right; ++x)
                if (y == b.bottom || y == b.top || x == b.left || x == b.right) copy.SetPixel(x, y, 0);
    };
    for (const OcrNode* g = list != nullptr ? list->firstGroup : nullptr; g != nullptr; g = g->next)
        for (const OcrNode* line = g->firstChild; line != nullptr; line = line->next) {
            outline(line->box);
            if (drawCharacters)
                for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
                    outline(c->box);
        }
    return copy.SaveBmp(path);
}

}  // namespace ocr
