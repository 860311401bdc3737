// JPEG decoding into DIB blocks and encoding out of them, on libjpeg. The library reports errors through
// JpegErrorExit, which jumps back into the routine that set the recovery point: those routines keep only
// plain data in their frames, and what they change after setjmp and read after the jump is volatile.
#include "ocrcore/jpeg_io.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/stat.h>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace ocr {

namespace {

// A stream whose data ends (or turns to garbage) before this share of its rows is read is refused: the
// library would go on to decode the missing rows as grey, at the full cost of the size its header claims.
constexpr double kMinRowShareOfCutStream = 0.9;
// An arithmetic-coded scan may end its data early by right: the decoder reads zeros after it, and a page
// that is white below some line is coded so. A scan whose data ends before this share of its rows, with
// more than kMaxPixelsPastArithmeticData pixels still to come, is a small file claiming a large image.
constexpr double kMinRowShareOfArithmeticData = 0.01;
constexpr std::uint64_t kMaxPixelsPastArithmeticData = 16'000'000;

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
    char* message;
};

// The share of the image's rows whose data the decoder has read so far, the row of blocks it is in counted
// (the decoder reads a little ahead, so data that ends with the last row's is noticed in that row).
double RowShareRead(const jpeg_decompress_struct& cinfo) {
    if (cinfo.total_iMCU_rows == 0) return 0.0;
    // A progressive stream past its first scan holds every row, at a lower quality.
    if (cinfo.progressive_mode && cinfo.input_scan_number > 1) return 1.0;
    const double rows = std::min<double>(cinfo.input_iMCU_row + 1.0, cinfo.total_iMCU_rows);
    return rows / static_cast<double>(cinfo.total_iMCU_rows);
}

}  // namespace

void JpegErrorExit(j_common_ptr context) {
    auto* error = reinterpret_cast<JpegError*>(context->err);
    (*context->err->format_message)(context, error->message);
    std::longjmp(error->recovery, 1);
}

namespace {

constexpr const char* kOnlyRgbOrGray = "JPEG can save only RGB or GreyScale images";

// Ends the decoding, through the recovery point, when the stream's data has ended (or turned to garbage,
// `what` says how) before kMinRowShareOfCutStream of its rows were read.
void RefuseIfCut(j_common_ptr context, const char* what) {
    auto* error = reinterpret_cast<JpegError*>(context->err);
    const auto& cinfo = *reinterpret_cast<j_decompress_ptr>(context);
    const double share = RowShareRead(cinfo);
    if (share >= kMinRowShareOfCutStream) return;
    std::snprintf(error->message, 200, "the JPEG data ends after %.1f%% of its %u rows (%s)", 100.0 * share,
                  static_cast<unsigned>(cinfo.image_height), what);
    std::longjmp(error->recovery, 1);
}

// The library's warnings that the data ended early or is damaged; the others are counted as the library
// counts them.
void JpegEmitMessage(j_common_ptr context, int level) {
    if (level >= 0) return;
    ++context->err->num_warnings;
    const int code = context->err->msg_code;
    const bool cut = code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC ||
                     code == JWRN_EXTRANEOUS_DATA || code == JWRN_ARITH_BAD_CODE;
    if (!cut || !context->is_decompressor) return;
    char reason[JMSG_LENGTH_MAX];
    (*context->err->format_message)(context, reason);
    RefuseIfCut(context, reason);
}

// Called as the rows are decoded. An arithmetic-coded scan that meets a marker (other than a restart) says
// nothing and decodes the rest from zeros; where that happens tells how much of the image its data holds.
void JpegProgress(j_common_ptr context) {
    const auto& cinfo = *reinterpret_cast<j_decompress_ptr>(context);
    const int marker = cinfo.unread_marker;
    const bool restart = marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
    if (!cinfo.arith_code || marker == 0 || restart || cinfo.total_iMCU_rows == 0) return;
    const double share = RowShareRead(cinfo);
    const std::uint64_t left =
        static_cast<std::uint64_t>((1.0 - share) * cinfo.image_height) * cinfo.image_width;
    if (share >= kMinRowShareOfArithmeticData || left <= kMaxPixelsPastArithmeticData) return;
    auto* error = reinterpret_cast<JpegError*>(context->err);
    std::snprintf(
        error->message, 200,
        "the arithmetic-coded data ends after %.2f%% of the %u x %u pixels it claims; the other %llu "
        "would be made from nothing",
        100.0 * share, static_cast<unsigned>(cinfo.image_width), static_cast<unsigned>(cinfo.image_height),
        static_cast<unsigned long long>(left));
    std::longjmp(error->recovery, 1);
}

// Whether a header's size is refused before anything is allocated for it, with the reason in `message`.
// Every 8 x 8 block of a Huffman-coded stream costs at least one bit, so such a stream of `length` bytes
// holds at most 512 pixels a byte; an arithmetic-coded one can be smaller, and only the page limit holds.
bool RefusedSize(const jpeg_decompress_struct& cinfo, std::uint64_t length, char (&message)[200]) {
    const unsigned long long w = cinfo.image_width, h = cinfo.image_height;
    if (w * h > kMaxPagePixels) {
        std::snprintf(message, sizeof message,
                      "the JPEG image is %llu x %llu pixels, more than the limit of %llu megapixels", w, h,
                      static_cast<unsigned long long>(kMaxPagePixels / 1'000'000));
        return true;
    }
    if (!cinfo.arith_code && w * h / 512 > length) {
        std::snprintf(message, sizeof message,
                      "the JPEG data holds %llu bytes, too few for a %llu x %llu image",
                      static_cast<unsigned long long>(length), w, h);
        return true;
    }
    return false;
}

std::uint64_t FileLength(std::FILE* file) {
    struct stat st {};
    return fstat(fileno(file), &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Decodes from a file or from bytes into a fresh block; fills `record` and answers the block, or null with
// the reason in `why` when it is given.
void* Decode(std::FILE* file, const std::uint8_t* bytes, std::size_t length, int scaleDenominator, bool gray,
             OcrImage* record, std::string* why) {
    jpeg_decompress_struct cinfo;
    JpegError error;
    DibInfo info;
    std::uint8_t* volatile block = nullptr;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegEmitMessage;
    error.message = info.message;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = JpegProgress;
    if (setjmp(error.recovery) != 0) {
        jpeg_destroy_decompress(&cinfo);
        std::free(block);
        if (why != nullptr) *why = info.message;
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    if (file != nullptr) {
        jpeg_stdio_src(&cinfo, file);
    } else {
        jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(length));
    }
    jpeg_read_header(&cinfo, TRUE);
    if (RefusedSize(cinfo, file != nullptr ? FileLength(file) : length, info.message)) {
        jpeg_destroy_decompress(&cinfo);
        if (why != nullptr) *why = info.message;
        return nullptr;
    }
    cinfo.scale_num = 1;
    // A scale denominator above 1 decodes straight to a reduced image.
    cinfo.scale_denom = static_cast<unsigned int>(scaleDenominator > 0 ? scaleDenominator : 1);
    if (gray) cinfo.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&cinfo);

    const int components = cinfo.output_components;
    const int requestedBits = gray ? 8 : 8 * components;
    block = static_cast<std::uint8_t*>(DibInfoInit(static_cast<int>(cinfo.output_width),
                                                   static_cast<int>(cinfo.output_height), requestedBits, 1,
                                                   &info));
    if (block == nullptr) {
        jpeg_destroy_decompress(&cinfo);
        if (why != nullptr) *why = "no memory for the decoded image";
        return nullptr;
    }
    // Only the header, the palette and the rows' padding are cleared here: the rows are written as they are
    // decoded, so a stream refused early never touches the pages of the rows it did not reach.
    std::memset(block, 0, DibTotalBytes(info) - info.header.biSizeImage);
    std::memcpy(block, &info.header, sizeof(info.header));
    // A paletted result gets a grey ramp.
    if (info.header.biClrUsed > 0) {
        auto* palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + 40);
        for (std::uint32_t i = 0; i < info.header.biClrUsed; ++i) {
            const auto v = static_cast<std::uint8_t>(i * (255 / (info.header.biClrUsed - 1)));
            palette[i] = foundation::tagRGBQUAD{v, v, v, 0};
        }
    }

    const std::size_t sampleBytes =
        static_cast<std::size_t>(cinfo.output_width) * static_cast<std::size_t>(components);
    JSAMPARRAY samples = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                    static_cast<JDIMENSION>(sampleBytes), 1);
    std::uint8_t* pixels = DibPixelData(block, info);
    const std::size_t stride = static_cast<std::size_t>(info.stride);
    const std::size_t copyBytes = sampleBytes < stride ? sampleBytes : stride;
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION row = cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, samples, 1);
        // JPEG rows come top first; DIB rows are stored bottom first.
        std::uint8_t* out = pixels + (cinfo.output_height - 1 - row) * stride;
        const std::uint8_t* in = samples[0];
        // Four-component samples are scaled by their fourth channel into three-byte pixels, blue first.
        std::size_t written = copyBytes;
        if (components == 4) {
            std::size_t x = 0;
            for (; x < cinfo.output_width && 3 * x + 2 < stride; ++x, in += 4) {
                out[3 * x] = static_cast<std::uint8_t>(in[2] * in[3] / 255);
                out[3 * x + 1] = static_cast<std::uint8_t>(in[1] * in[3] / 255);
                out[3 * x + 2] = static_cast<std::uint8_t>(in[0] * in[3] / 255);
            }
            written = 3 * x;
        } else {
            std::memcpy(out, in, copyBytes);
        }
        std::memset(out + written, 0, stride - written);
    }
    jpeg_finish_decompress(&cinfo);
    // Three-byte pixels are stored blue first.
    if (components == 3 && info.header.biBitCount == 24) {
        for (std::uint32_t r = 0; r < cinfo.output_height; ++r) {
            std::uint8_t* row = pixels + r * stride;
            for (std::size_t x = 0; x < cinfo.output_width; ++x)
                std::swap(row[3 * x], row[3 * x + 2]);
        }
    }
    jpeg_destroy_decompress(&cinfo);
    record->header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    record->palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + 40);
    record->bits = pixels;
    return block;
}

OcrImage* DecodeToRecord(std::FILE* file, const std::uint8_t* bytes, std::size_t length, int scale,
                         bool gray) {
    auto* record = static_cast<OcrImage*>(std::calloc(1, sizeof(OcrImage)));
    if (record == nullptr) return nullptr;
    if (Decode(file, bytes, length, scale, gray, record, nullptr) == nullptr) {
        std::free(record);
        return nullptr;
    }
    return record;
}

// A destination manager writing into the caller's buffer; output beyond its capacity is dropped and
// marks the stream as not fitting.
struct BufferDestination {
    jpeg_destination_mgr manager;
    std::uint8_t* buffer;
    std::size_t capacity;
    std::size_t written;
    bool overflow;
    JOCTET chunk[4096];
};

void BufferInit(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<BufferDestination*>(cinfo->dest);
    dest->manager.next_output_byte = dest->chunk;
    dest->manager.free_in_buffer = sizeof(dest->chunk);
}

void BufferFlush(BufferDestination* dest, std::size_t n) {
    if (dest->overflow || dest->written + n > dest->capacity) {
        dest->overflow = true;
        return;
    }
    std::memcpy(dest->buffer + dest->written, dest->chunk, n);
    dest->written += n;
}

boolean BufferEmpty(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<BufferDestination*>(cinfo->dest);
    BufferFlush(dest, sizeof(dest->chunk));
    dest->manager.next_output_byte = dest->chunk;
    dest->manager.free_in_buffer = sizeof(dest->chunk);
    return TRUE;
}

void BufferTerm(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<BufferDestination*>(cinfo->dest);
    BufferFlush(dest, sizeof(dest->chunk) - dest->manager.free_in_buffer);
}

// Encodes a gray (256-entry ramp, 8 bits) or true-colour (24 bits) block.
bool Encode(const void* block, std::FILE* file, BufferDestination* memory, DibInfo* info) {
    const auto* header = static_cast<const foundation::tagBITMAPINFOHEADER*>(block);
    const std::uint32_t n = header->biClrUsed;
    const auto* palette =
        reinterpret_cast<const foundation::tagRGBQUAD*>(static_cast<const std::uint8_t*>(block) + 40);
    // A palette must be the identity grey ramp.
    for (std::uint32_t i = 0; i < n; ++i) {
        if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i) {
            std::snprintf(info->message, sizeof(info->message), "%s", kOnlyRgbOrGray);
            return false;
        }
    }
    // Only the two layouts the writer can hand over row by row: 8-bit gray and 24-bit colour.
    const bool grayRows = n == 256 && header->biBitCount == 8;
    const bool colourRows = n == 0 && header->biBitCount == 24;
    if (!grayRows && !colourRows) {
        std::snprintf(info->message, sizeof(info->message), "%s", kOnlyRgbOrGray);
        return false;
    }
    const int width = header->biWidth;
    const int height = header->biHeight;
    if (width <= 0 || height <= 0) return false;
    const std::size_t stride = static_cast<std::size_t>(DibStride(width, header->biBitCount));
    const std::uint8_t* pixels = static_cast<const std::uint8_t*>(block) + 40 + 4 * n;

    jpeg_compress_struct cinfo;
    JpegError error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.message = info->message;
    if (setjmp(error.recovery) != 0) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    if (file != nullptr) {
        jpeg_stdio_dest(&cinfo, file);
    } else {
        memory->manager.init_destination = BufferInit;
        memory->manager.empty_output_buffer = BufferEmpty;
        memory->manager.term_destination = BufferTerm;
        cinfo.dest = &memory->manager;
    }
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = grayRows ? 1 : 3;
    cinfo.in_color_space = grayRows ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(stride + 8), 1);
    while (cinfo.next_scanline < cinfo.image_height) {
        // DIB rows are stored bottom first and blue first; the encoder takes them top first in red-green-blue
        // order.
        std::memcpy(row[0], pixels + (cinfo.image_height - 1 - cinfo.next_scanline) * stride, stride);
        if (colourRows) {
            for (std::size_t i = 0; i + 2 < stride; i += 3)
                std::swap(row[0][i], row[0][i + 2]);
        }
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

OcrImage* JpegFileToDib(const char* path, int scaleDenominator, bool gray) {
    if (path == nullptr) return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    OcrImage* record = DecodeToRecord(file, nullptr, 0, scaleDenominator, gray);
    std::fclose(file);
    return record;
}

OcrImage* JpegBytesToDib(const std::uint8_t* bytes, std::size_t length, int scaleDenominator, bool gray) {
    if (bytes == nullptr || length == 0) return nullptr;
    return DecodeToRecord(nullptr, bytes, length, scaleDenominator, gray);
}

void* JpegBytesToImage(OcrImage* record, const std::uint8_t* bytes, std::size_t length, int scaleDenominator,
                       bool gray, std::string* error) {
    if (record == nullptr || bytes == nullptr || length == 0) return nullptr;
    OcrImage decoded;
    void* block = Decode(nullptr, bytes, length, scaleDenominator, gray, &decoded, error);
    if (block != nullptr) *record = decoded;
    return block;
}

bool DibToJpegFile(const void* block, const char* path) {
    if (block == nullptr || path == nullptr) return false;
    DibInfo info{};
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool ok = Encode(block, file, nullptr, &info);
    return std::fclose(file) == 0 && ok;
}

std::size_t DibToJpegBytes(const void* block, std::uint8_t* buffer, std::size_t capacity) {
    if (block == nullptr || buffer == nullptr) return 0;
    DibInfo info{};
    auto* dest = static_cast<BufferDestination*>(std::calloc(1, sizeof(BufferDestination)));
    if (dest == nullptr) return 0;
    dest->buffer = buffer;
    dest->capacity = capacity;
    const bool ok = Encode(block, nullptr, dest, &info);
    // A stream that did not fit the buffer counts as nothing written.
    const std::size_t written = ok && !dest->overflow ? dest->written : 0;
    std::free(dest);
    return written;
}

}  // namespace ocr
