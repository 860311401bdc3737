// Reading pictures and writing gray PNG files.
#include "barcodetool/picture.h"

#include <png.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "foundation/ns_image_additions.h"
#include "ocrcore/jpeg_io.h"
#include "platform/image.h"
#include "platform/png_check.h"
#include "png_rows.h"

namespace barcodetool {

namespace {

// The shares of red, green and blue in a pixel's gray level.
constexpr double kRedShare = 0.299, kGreenShare = 0.587, kBlueShare = 0.114;

// The next header number of a Netpbm file, skipping white space and comments.
bool HeaderNumber(const std::string& s, size_t* pos, long* value) {
    for (;;) {
        while (*pos < s.size() && std::isspace(static_cast<unsigned char>(s[*pos])))
            ++*pos;
        if (*pos < s.size() && s[*pos] == '#') {
            while (*pos < s.size() && s[*pos] != '\n')
                ++*pos;
            continue;
        }
        break;
    }
    const size_t start = *pos;
    long v = 0;
    while (*pos < s.size() && std::isdigit(static_cast<unsigned char>(s[*pos])) && *pos - start < 9)
        v = v * 10 + (s[(*pos)++] - '0');
    if (*pos == start) return false;
    *value = v;
    return true;
}

}  // namespace

std::optional<Picture> ParseNetpbm(const std::string& s, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Picture> {
        *error = why;
        return std::nullopt;
    };
    if (s.size() < 2 || s[0] != 'P' || s[1] < '1' || s[1] > '6') return fail("not a PBM, PGM or PPM image");
    const bool bitmap = s[1] == '1' || s[1] == '4';
    const bool plain = s[1] >= '1' && s[1] <= '3';
    const bool colour = s[1] == '3' || s[1] == '6';
    const int samples = colour ? 3 : 1;
    size_t pos = 2;
    long width = 0, height = 0, maxval = 1;
    if (!HeaderNumber(s, &pos, &width) || !HeaderNumber(s, &pos, &height) ||
        (!bitmap && !HeaderNumber(s, &pos, &maxval)))
        return fail("bad PBM/PGM/PPM header");
    if (width < 1 || height < 1 || width > 65535 || height > 65535 || maxval < 1 || maxval > 255)
        return fail("unsupported PBM/PGM/PPM size or depth");
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPicturePixels)
        return fail("the image is larger than the reader takes");
    // The single white-space byte before a binary raster; a header that ends the file has no raster at all
    // (the sizes below would count from past the end).
    if (!plain && pos >= s.size()) return fail("PBM/PGM/PPM raster missing");
    if (!plain) ++pos;
    Picture p;
    p.width = static_cast<int>(width);
    p.height = static_cast<int>(height);
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    auto put = [&](size_t i, int gray) {
        const auto g = static_cast<std::uint8_t>(gray);
        p.rgb[3 * i] = p.rgb[3 * i + 1] = p.rgb[3 * i + 2] = g;
    };
    const size_t pixels = static_cast<size_t>(width) * height;
    const size_t values = pixels * static_cast<size_t>(samples);
    if (plain) {
        for (size_t i = 0; i < pixels; ++i) {
            long v = 0;
            if (bitmap) {
                while (pos < s.size() &&
                       (std::isspace(static_cast<unsigned char>(s[pos])) || s[pos] == '#')) {
                    if (s[pos] == '#')
                        while (pos < s.size() && s[pos] != '\n')
                            ++pos;
                    else
                        ++pos;
                }
                if (pos >= s.size() || (s[pos] != '0' && s[pos] != '1')) return fail("PBM raster too short");
                v = s[pos++] - '0';
                put(i, v ? 0 : 255);
            } else {
                for (int c = 0; c < samples; ++c) {
                    if (!HeaderNumber(s, &pos, &v))
                        return fail(colour ? "PPM raster too short" : "PGM raster too short");
                    const auto level = static_cast<std::uint8_t>(std::min(v, maxval) * 255 / maxval);
                    if (colour)
                        p.rgb[3 * i + static_cast<size_t>(c)] = level;
                    else
                        put(i, level);
                }
            }
        }
        return p;
    }
    if (bitmap) {
        const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
        if (s.size() - pos < rowBytes * static_cast<size_t>(height)) return fail("PBM raster too short");
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x) {
                const auto byte =
                    static_cast<unsigned char>(s[pos + static_cast<size_t>(y) * rowBytes + x / 8]);
                put(static_cast<size_t>(y * width + x), (byte >> (7 - x % 8)) & 1 ? 0 : 255);
            }
        return p;
    }
    if (s.size() - pos < values) return fail(colour ? "PPM raster too short" : "PGM raster too short");
    for (size_t i = 0; i < values; ++i) {
        const int level =
            std::min(static_cast<int>(static_cast<unsigned char>(s[pos + i])), static_cast<int>(maxval)) *
            255 / static_cast<int>(maxval);
        if (colour)
            p.rgb[i] = static_cast<std::uint8_t>(level);
        else
            put(i, level);
    }
    return p;
}

namespace {

bool IsJpeg(const std::string& b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
           static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF;
}

bool IsTiff(const std::string& b) {
    return b.size() >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                             (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}

bool IsPng(const std::string& b) {
    return b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

bool IsPngOrBmp(const std::string& b) {
    return IsPng(b) || (b.size() >= 2 && b[0] == 'B' && b[1] == 'M');
}

// The engine's JPEG decoder: an 8-bit gray or 24-bit (blue first) block, bottom row first.
std::optional<Picture> DecodeJpeg(const std::string& bytes, std::string* error) {
    ocr::OcrImage decoded;
    std::string why;
    void* block = ocr::JpegBytesToImage(&decoded, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        bytes.size(), 1, false, &why);
    if (!block) {
        *error = "not a readable JPEG image" + (why.empty() ? std::string() : ": " + why);
        return std::nullopt;
    }
    const int bits = decoded.header->biBitCount;
    Picture p;
    p.width = decoded.header->biWidth;
    p.height = decoded.header->biHeight;
    if ((bits != 8 && bits != 24) || p.width < 1 || p.height < 1) {
        std::free(block);
        *error = "not a readable JPEG image: unsupported colour layout";
        return std::nullopt;
    }
    p.rgb.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
    const size_t stride = static_cast<size_t>(ocr::DibStride(p.width, bits));
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* row = decoded.bits + stride * static_cast<size_t>(p.height - 1 - y);
        std::uint8_t* out = p.rgb.data() + 3 * static_cast<size_t>(y) * static_cast<size_t>(p.width);
        for (int x = 0; x < p.width; ++x, out += 3) {
            if (bits == 8) {
                out[0] = out[1] = out[2] = row[x];
            } else {
                out[0] = row[3 * x + 2];
                out[1] = row[3 * x + 1];
                out[2] = row[3 * x];
            }
        }
    }
    std::free(block);
    return p;
}

// PNG through libpng: every colour type and depth expanded to 8-bit red, green and blue (gray repeated),
// transparent pixels laid on white. libpng reports failures by longjmp, so nothing here needs a destructor.
struct PngBytes {
    const std::string* bytes;
    size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngBytes*>(png_get_io_ptr(png));
    if (length > source->bytes->size() - source->at) png_error(png, "the PNG data ends early");
    std::memcpy(out, source->bytes->data() + source->at, length);
    source->at += length;
}

void KeepPngError(png_structp png, png_const_charp message) {
    auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
    if (reason->empty()) *reason = message;
    png_longjmp(png, 1);
}

void DropPngWarning(png_structp, png_const_charp) {}

bool DecodePngRows(const std::string& bytes, Picture* p, std::string* reason) {
    PngBytes source{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reason, KeepPngError, DropPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width < 1 || height < 1 || static_cast<std::uint64_t>(width) * height > kMaxPicturePixels)
        png_error(png, "the image is larger than the reader takes");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Lay transparent pixels on white.
    png_color_16 white{0, 255, 255, 255, 255};
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    png_set_strip_alpha(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 3)
        png_error(png, "unexpected PNG layout");
    p->width = static_cast<int>(width);
    p->height = static_cast<int>(height);
    p->rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, p->rgb.data() + static_cast<size_t>(y) * width * 3, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::optional<Picture> DecodePng(const std::string& bytes, std::string* error) {
    Picture p;
    // A size or a length that the bytes cannot hold is refused before the rows are allocated for it.
    std::string reason =
        platform::png::check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (reason.empty() && DecodePngRows(bytes, &p, &reason)) return p;
    *error = "not a readable PNG image" + (reason.empty() ? std::string() : ": " + reason);
    return std::nullopt;
}

// BMP through the platform's image type, whose pixels come as red, green, blue and alpha
// (premultiplied), bottom row first; transparent pixels are laid on white.
std::optional<Picture> DecodePngOrBmp(const std::string& bytes, std::string* error) {
    platform::NSErrorPtr err;
    auto image = platform::Image::fromData(platform::Bytes(bytes.begin(), bytes.end()), &err);
    if (!image) {
        *error = IsPngOrBmp(bytes) && err ? "not a readable image: " + err->localizedDescription()
                                          : "not a PNG, JPEG, TIFF, BMP, PBM, PGM or PPM image";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(image->pixelsWide()) * static_cast<std::uint64_t>(image->pixelsHigh()) >
        kMaxPicturePixels) {
        *error = "the image is larger than the reader takes";
        return std::nullopt;
    }
    const auto rgba = foundation::NSImageAdditions::dataOfRGBA(*image);
    Picture p;
    p.width = image->pixelsWide();
    p.height = image->pixelsHigh();
    const size_t stride = static_cast<size_t>(p.width) * 4;
    if (!rgba || p.width < 1 || p.height < 1 || rgba->size() < stride * static_cast<size_t>(p.height)) {
        *error = "cannot convert the image";
        return std::nullopt;
    }
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    const bool alpha = image->hasAlpha();  // without it the fourth byte means nothing
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* row = rgba->data() + stride * static_cast<size_t>(p.height - 1 - y);
        std::uint8_t* out = p.rgb.data() + 3 * static_cast<size_t>(y) * static_cast<size_t>(p.width);
        for (int x = 0; x < p.width; ++x, row += 4, out += 3)
            for (int c = 0; c < 3; ++c)
                out[c] = alpha ? static_cast<std::uint8_t>(std::min(255, row[c] + 255 - row[3])) : row[c];
    }
    return p;
}

}  // namespace

#ifndef BARCODE_WITH_TIFF
std::optional<Picture> DecodeTiff(const std::string&, std::string* error) {
    *error = "TIFF images are not read by this build (it was made without libtiff)";
    return std::nullopt;
}
#endif

std::optional<Picture> DecodePicture(const std::string& bytes, std::string* error) {
    if (bytes.empty()) {
        *error = "the file is empty";
        return std::nullopt;
    }
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
        return ParseNetpbm(bytes, error);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, error);
    if (IsTiff(bytes)) return DecodeTiff(bytes, error);
    if (IsPng(bytes)) return DecodePng(bytes, error);
    return DecodePngOrBmp(bytes, error);
}

namespace {

// The bytes of a file, or of standard input for "-"; false with `error` set where they cannot be read.
bool ReadBytes(const std::string& path, std::string* bytes, std::string* error) {
    if (path == "-") {
        bytes->assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) {
            *error = "cannot read standard input";
            return false;
        }
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    // In blocks rather than a character at a time; a folder or a pipe reads as it can.
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes->append(block, static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        *error = std::string("cannot read the file: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::optional<Picture> LoadPicture(const std::string& path, std::string* error) {
    std::string bytes;
    if (!ReadBytes(path, &bytes, error)) return std::nullopt;
    return DecodePicture(bytes, error);
}

namespace {

// The gray level of a pixel: the three products from tables, the same doubles as computed in place, summed
// in that order, rounded down after adding a half.
struct GrayProducts {
    std::array<std::array<double, 256>, 3> t{};
    GrayProducts() {
        for (int v = 0; v < 256; ++v) {
            t[0][static_cast<size_t>(v)] = kRedShare * v;
            t[1][static_cast<size_t>(v)] = kGreenShare * v;
            t[2][static_cast<size_t>(v)] = kBlueShare * v;
        }
    }
    std::uint8_t operator()(const std::uint8_t* p) const {
        return static_cast<std::uint8_t>(t[0][p[0]] + t[1][p[1]] + t[2][p[2]] + 0.5);
    }
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Four pixels a step with the wider vector units: each channel's bytes spread to four numbers, made doubles,
// multiplied by its share and summed in the order above, in the same double operations (no fused
// multiply-add), so the same levels. Each step reads 16 bytes from its first pixel's; answers the pixels
// done.
__attribute__((target("avx2"))) size_t GrayFours(const std::uint8_t* rgb, std::uint8_t* out, size_t count) {
    const __m128i red = _mm_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
    const __m128i green = _mm_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1);
    const __m128i blue = _mm_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
    const __m128i lowBytes = _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256d r = _mm256_set1_pd(kRedShare), g = _mm256_set1_pd(kGreenShare),
                  b = _mm256_set1_pd(kBlueShare), half = _mm256_set1_pd(0.5);
    size_t i = 0;
    for (; 3 * i + 16 <= 3 * count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb + 3 * i));
        const __m256d sum = _mm256_add_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(r, _mm256_cvtepi32_pd(_mm_shuffle_epi8(v, red))),
                                        _mm256_mul_pd(g, _mm256_cvtepi32_pd(_mm_shuffle_epi8(v, green)))),
                          _mm256_mul_pd(b, _mm256_cvtepi32_pd(_mm_shuffle_epi8(v, blue)))),
            half);
        const int four = _mm_cvtsi128_si32(_mm_shuffle_epi8(_mm256_cvttpd_epi32(sum), lowBytes));
        std::memcpy(out + i, &four, 4);
    }
    return i;
}
#endif

}  // namespace

GrayPicture ToGray(const Picture& picture) {
    GrayPicture g;
    g.width = picture.width;
    g.height = picture.height;
    g.gray.resize(static_cast<size_t>(g.width) * g.height);
    static const GrayProducts gray;
    const std::uint8_t* rgb = picture.rgb.data();
    std::uint8_t* out = g.gray.data();
    const size_t count = g.gray.size();
    size_t i = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) i = GrayFours(rgb, out, count);
#endif
    for (; i < count; ++i)
        out[i] = gray(rgb + 3 * i);
    return g;
}

namespace {

// A pixel's three bytes as one number.
std::uint32_t Packed(const std::uint8_t* rgb) {
    return static_cast<std::uint32_t>(rgb[0]) | static_cast<std::uint32_t>(rgb[1]) << 8 |
           static_cast<std::uint32_t>(rgb[2]) << 16;
}

}  // namespace

int CountColours(const Picture& picture) {
    int colours = 0;
    std::uint32_t first = 0, second = 0;
    const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    for (size_t i = 0; i < pixels && colours <= 2; ++i) {
        const std::uint32_t c = Packed(picture.rgb.data() + 3 * i);
        if (colours >= 1 && c == first) continue;
        if (colours >= 2 && c == second) continue;
        (colours == 0 ? first : second) = c;
        ++colours;
    }
    return colours;
}

namespace {

enum class GrayPng { Read, OtherKind, Refused };

// A PNG chunk appended: its length, type, data and the CRC of type and data.
void AppendChunk(std::string* png, const char* type, const std::string& data) {
    auto number = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png->push_back(static_cast<char>(v >> shift));
    };
    const std::string body = type + data;
    number(static_cast<std::uint32_t>(data.size()));
    png->append(body);
    number(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The colours DecodePng expands each index of a palette PNG of `depth` bits to (its transparency laid on
// white, in its gamma, an index past the palette as libpng takes it): a PNG of one row of the indices 0 to
// 2^depth - 1 at the file's depth, with the file's chunks between its header and its image data (palette,
// transparency, gamma, colour space), read by DecodePngRows. False where that PNG cannot be made or read.
// `bytes` passed platform::png::check; each chunk is checked against the file's length again before it is
// copied.
bool PaletteColours(const std::string& bytes, int depth, std::array<std::uint32_t, 256>* colours) {
    constexpr size_t kSignature = 8, kChunkOverhead = 12, kHeader = 13;
    const int indices = 1 << depth;
    std::string png(bytes, 0, kSignature);
    std::string header("\0\0\0\0\0\0\0\1\0\x03\0\0\0", kHeader);
    header[2] = static_cast<char>(indices >> 8);
    header[3] = static_cast<char>(indices & 0xFF);
    header[8] = static_cast<char>(depth);
    AppendChunk(&png, "IHDR", header);
    auto be32 = [&](size_t at) {
        std::uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    for (size_t at = kSignature + kChunkOverhead + kHeader; bytes.size() - at >= kChunkOverhead;) {
        const std::uint32_t size = be32(at);
        if (size > bytes.size() - at - kChunkOverhead) return false;
        if (bytes.compare(at + 4, 4, "IDAT") == 0 || bytes.compare(at + 4, 4, "IEND") == 0) break;
        png.append(bytes, at, kChunkOverhead + size);
        at += kChunkOverhead + size;
    }
    // One row: the filter byte (none), then the indices packed at the depth, first pixel highest, as a zlib
    // stream of one stored block (header, the last block's flag, its length and the length's complement low
    // byte first, the bytes, their Adler-32).
    const auto rowBytes = static_cast<std::uint16_t>(1 + (indices * depth + 7) / 8);
    std::string packed("\x78\x01\x01", 3);
    for (const std::uint16_t v : {rowBytes, static_cast<std::uint16_t>(~rowBytes)}) {
        packed.push_back(static_cast<char>(v & 0xFF));
        packed.push_back(static_cast<char>(v >> 8));
    }
    const size_t first = packed.size();
    packed.append(rowBytes, '\0');
    for (int i = 0; i < indices; ++i) {
        const int bit = i * depth;
        packed[first + 1 + static_cast<size_t>(bit / 8)] |= static_cast<char>(i << (8 - depth - bit % 8));
    }
    const uLong check =
        adler32(adler32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(packed.data() + first), rowBytes);
    for (int shift = 24; shift >= 0; shift -= 8)
        packed.push_back(static_cast<char>(check >> shift));
    AppendChunk(&png, "IDAT", packed);
    AppendChunk(&png, "IEND", "");
    Picture expanded;
    std::string reason;
    if (!DecodePngRows(png, &expanded, &reason) || expanded.width != indices || expanded.height != 1)
        return false;
    for (size_t i = 0; i < static_cast<size_t>(indices); ++i)
        (*colours)[i] = Packed(expanded.rgb.data() + 3 * i);
    return true;
}

// The samples of a PNG of one channel of `depth` bits (at most 8), not interlaced, one byte a pixel into
// `out`: palette indices as they stand, gray levels spread to 8 bits as libpng spreads them (each level
// times 255 over its largest). False where UnfilteredPngRows leaves the file to libpng.
bool DirectSamples(const std::string& bytes, png_uint_32 width, png_uint_32 height, int depth, bool palette,
                   std::uint8_t* out) {
    const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(depth) + 7) / 8;
    if (depth == 8) return UnfilteredPngRows(bytes, height, rowBytes, 1, out);
    std::vector<std::uint8_t> packed(rowBytes * height);
    if (!UnfilteredPngRows(bytes, height, rowBytes, 1, packed.data())) return false;
    const unsigned largest = (1u << depth) - 1;
    const unsigned spread = palette ? 1 : 255 / largest;
    // The samples of every byte value, looked up: a byte's 8 / depth samples, then zeros to eight bytes.
    const int perByte = 8 / depth;
    std::array<std::array<std::uint8_t, 8>, 256> samples{};
    for (unsigned b = 0; b < 256; ++b)
        for (int k = 0; k < perByte; ++k)
            samples[b][static_cast<size_t>(k)] =
                static_cast<std::uint8_t>(((b >> (8 - depth * (k + 1))) & largest) * spread);
    for (png_uint_32 y = 0; y < height; ++y) {
        const std::uint8_t* row = packed.data() + static_cast<size_t>(y) * rowBytes;
        std::uint8_t* o = out + static_cast<size_t>(y) * width;
        // A byte's samples stored as eight bytes while they lie within the row; those past its own samples
        // are written again by the next byte's, or below.
        png_uint_32 x = 0;
        for (size_t j = 0; x + 8 <= width; ++j, x += static_cast<png_uint_32>(perByte))
            std::memcpy(o + x, samples[row[j]].data(), 8);
        for (; x < width; ++x) {
            const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(depth);
            const unsigned v = (row[bit / 8] >> (8 - depth - static_cast<int>(bit % 8))) & largest;
            o[x] = static_cast<std::uint8_t>(v * spread);
        }
    }
    return true;
}

// A PNG of 8-bit red, green and blue without transparency, not interlaced, read to `out` as ToGray and
// CountColours take the picture DecodePng gives (its rows as they stand: nothing to lay on white, and no
// gamma applied). False where UnfilteredPngRows leaves the file to libpng.
bool DirectRgb(const std::string& bytes, png_uint_32 width, png_uint_32 height, ReadingPicture* out) {
    Picture p;
    p.width = static_cast<int>(width);
    p.height = static_cast<int>(height);
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    if (!UnfilteredPngRows(bytes, height, static_cast<size_t>(width) * 3, 3, p.rgb.data())) return false;
    out->gray = ToGray(p);
    out->colours = CountColours(p);
    return true;
}

// The distinct colours of pixels given as indices into `colour`, counted to 3 as CountColours counts them.
// Sixteen pixels at once are passed over where each holds the index that first gave one of the colours found
// (only a pixel of another index can add a colour); any other sixteen are taken one at a time.
int IndexColours(const std::vector<std::uint8_t>& pixels, const std::array<std::uint32_t, 256>& colour) {
    int colours = 0;
    std::uint32_t first = 0, second = 0;
    std::uint8_t firstIndex = 0, secondIndex = 0;
    const size_t n = pixels.size();
    size_t i = 0;
    while (i < n && colours <= 2) {
#if defined(__SSE2__)
        if (colours >= 1 && i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels.data() + i));
            const __m128i seen =
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(firstIndex))),
                             _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(secondIndex))));
            if (_mm_movemask_epi8(seen) == 0xFFFF) {
                i += 16;
                continue;
            }
        }
#endif
        for (const size_t end = std::min(n, i + 16); i < end && colours <= 2; ++i) {
            const std::uint32_t c = colour[pixels[i]];
            if ((colours >= 1 && c == first) || (colours >= 2 && c == second)) continue;
            if (colours == 0) {
                first = c;
                firstIndex = secondIndex = pixels[i];
            } else {
                second = c;
                secondIndex = pixels[i];
            }
            ++colours;
        }
    }
    return colours;
}

// A PNG of palette indices or gray levels of at most 8 bits (a gray one without transparency) read as its
// indices or levels (gray ones of fewer bits spread to 8 as libpng spreads them), each then made the gray
// level that ToGray gives the colour DecodePng expands it to: PaletteColours' for an index, the level
// repeated for a gray one; a PNG of 8-bit red, green and blue without transparency read by DirectRgb. The
// rows of one not interlaced are inflated and unfiltered by UnfilteredPngRows where it takes the file, by
// libpng otherwise. OtherKind for any other PNG, Refused where libpng fails. libpng reports failures by
// longjmp: every object here with a destructor is made before the jump's return is set or within a call that
// returns before the next libpng call, and the rows are the caller's.
GrayPng DecodeGrayPngRows(const std::string& bytes, ReadingPicture* out) {
    PngBytes source{&bytes, 0};
    std::string reason;
    std::array<std::uint8_t, 256> level{};
    std::array<std::uint32_t, 256> colour{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, KeepPngError, DropPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return GrayPng::Refused;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    const bool palette = type == PNG_COLOR_TYPE_PALETTE;
    const bool direct = png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
    if (type == PNG_COLOR_TYPE_RGB && depth == 8 && !png_get_valid(png, info, PNG_INFO_tRNS) && direct &&
        width >= 1 && height >= 1 && static_cast<std::uint64_t>(width) * height <= kMaxPicturePixels) {
        const bool read = DirectRgb(bytes, width, height, out);
        png_destroy_read_struct(&png, &info, nullptr);
        return read ? GrayPng::Read : GrayPng::OtherKind;
    }
    if (!(palette || (type == PNG_COLOR_TYPE_GRAY && !png_get_valid(png, info, PNG_INFO_tRNS))) ||
        depth > 8 || width < 1 || height < 1 ||
        static_cast<std::uint64_t>(width) * height > kMaxPicturePixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return GrayPng::OtherKind;
    }
    if (palette && !PaletteColours(bytes, depth, &colour)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return GrayPng::Refused;
    }
    static const GrayProducts gray;
    for (size_t v = 0; v < 256; ++v) {
        if (!palette) colour[v] = static_cast<std::uint32_t>(v * 0x010101u);
        const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(colour[v]),
                                     static_cast<std::uint8_t>(colour[v] >> 8),
                                     static_cast<std::uint8_t>(colour[v] >> 16)};
        level[v] = gray(rgb);
    }
    GrayPicture& g = out->gray;
    g.width = static_cast<int>(width);
    g.height = static_cast<int>(height);
    g.gray.resize(static_cast<size_t>(width) * height);
    if (!direct || !DirectSamples(bytes, width, height, depth, palette, g.gray.data())) {
        if (palette)
            png_set_packing(png);
        else
            png_set_expand(png);
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != static_cast<size_t>(width))
            png_error(png, "unexpected PNG layout");
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, g.gray.data() + static_cast<size_t>(y) * width, nullptr);
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // The distinct colours of the pixels, counted to 3 as CountColours counts them, then the levels.
    out->colours = IndexColours(g.gray, colour);
    // Gray samples keep their levels (a gray colour's level is its own): the pass is left out for them.
    bool same = true;
    for (int v = 0; v < 256; ++v)
        same = same && level[static_cast<size_t>(v)] == v;
    if (!same)
        for (std::uint8_t& v : g.gray)
            v = level[v];
    return GrayPng::Read;
}

}  // namespace

std::optional<ReadingPicture> LoadReadingPicture(const std::string& path, std::string* error) {
    std::string bytes;
    if (!ReadBytes(path, &bytes, error)) return std::nullopt;
    return DecodeReadingPicture(bytes, error);
}

std::optional<ReadingPicture> DecodeReadingPicture(const std::string& bytes, std::string* error) {
    if (IsPng(bytes) &&
        platform::png::check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).empty()) {
        ReadingPicture r;
        if (DecodeGrayPngRows(bytes, &r) == GrayPng::Read) return r;
    }
    const auto picture = DecodePicture(bytes, error);
    if (!picture) return std::nullopt;
    ReadingPicture r;
    r.gray = ToGray(*picture);
    r.colours = CountColours(*picture);
    return r;
}

namespace {

// libpng reports failures by longjmp, so nothing here needs a destructor.
bool EncodeGray(FILE* file, const GrayPicture& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.gray.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteGrayPng(const GrayPicture& picture, const std::string& path, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path;
        return false;
    }
    const bool encoded = EncodeGray(file, picture);
    if (std::fclose(file) != 0 || !encoded) {
        *error = "cannot encode " + path;
        return false;
    }
    return true;
}

}  // namespace barcodetool
