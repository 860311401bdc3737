// Page recognition: a whole page to text blocks, lines and characters, packed into the caller's page
// stream of 16-bit units, with a progress callback; and the recognition of one block of a page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"
#include "ocrlayout/doc_analysis.h"

namespace ocr {

enum OcrProgressKind : std::uint16_t {
    OCR_PROGRESS_PAGE = 1,
    OCR_PROGRESS_BLOCK = 2,
    OCR_PROGRESS_LINE = 3,
};

// Page pixels, rows from the top; all 0 for the page start.
struct OcrProgressRecord {
    std::uint16_t kind;
    std::int16_t x0;
    std::int16_t y0;
    std::int16_t x1;
    std::int16_t y1;
};
static_assert(sizeof(OcrProgressRecord) == 10);

// Gets the client name and either an OcrProgressRecord or, for clients without progress records, the
// OcrCharResult records of a line ended by its end record.
using OcrProgressCallback = void (*)(const char* client, const void* data);

inline constexpr std::uint32_t kPageStreamMinimum = 20;
inline constexpr std::uint32_t kBlockRecordCapacity = 6144;
inline constexpr std::uint32_t kLineRecordCapacity = 512;
inline constexpr std::uint16_t kMaxPageBlocks = 256;
inline constexpr std::uint16_t kLineEnd = 0xFFFF;
inline constexpr std::uint16_t kListEnd = 0xFFFE;

// Whether the client name asks for progress records (compared without regard to case).
bool OcrClientWantsProgress(const char* client);

// 0, 1 (cancelled after a block), -6 (cancelled before), -4 (no block gave text), -2 (no block was read
// because the language's resources do not load), or the codes of binarisation and layout analysis.
int OcrRecogPage(OcrImage page, OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity,
                 OcrProgressCallback callback, const char* client);
// A negative height means rows stored top-down.
int OcrRecogPageFromPixels(const std::uint8_t* pixels, int width, int height, int bitsPerPixel,
                           OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity,
                           OcrProgressCallback callback, const char* client);
int OcrRecogPagePixels(const std::uint8_t* pixels, int width, int height, int bitsPerPixel, OcrModeMask mode,
                       std::uint16_t* out, std::uint32_t capacity);
int OcrRecogPageJpegBytes(const std::uint8_t* bytes, std::size_t length, OcrModeMask mode, std::uint16_t* out,
                          std::uint32_t capacity);
int OcrRecogPageJpegBytesEx(const std::uint8_t* bytes, std::size_t length, OcrModeMask mode,
                            std::uint16_t* out, std::uint32_t capacity, OcrProgressCallback callback,
                            const char* client);
int OcrRecogPageJpegFile(const char* path, OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity);
int OcrRecogPageJpegFileEx(const char* path, OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity,
                           OcrProgressCallback callback, const char* client);

int OcrRecogBlock(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, int halve,
                  OcrModeMask mode, OcrCharResult* records, std::uint32_t capacity, const DaBlockEntry* block,
                  DaMaskRect* masks, OcrProgressCallback callback, const char* client);
// `origin`: where the block image lies in the page (its left and top edges are added to every box).
int OcrRecogBlockLines(ImageRect origin, OcrNodeList* tree, int interpolated, OcrModeMask mode,
                       OcrCharResult* records, std::uint32_t capacity, OcrImage image,
                       OcrProgressCallback callback, const char* client);

// As OcrRecogBlockLines without the cancel test and the callback, stopping after the first group that
// gave a character.
int OcrRecogBlockLinesPlain(ImageRect origin, OcrNodeList* tree, int interpolated, OcrModeMask mode,
                            OcrCharResult* records, std::uint32_t capacity, OcrImage image);

// A bottom-up copy of top-down rows (freed by the caller with std::free); null without memory.
std::uint8_t* FlipRowsCopy(const std::uint8_t* pixels, int width, int rows, int bitsPerPixel);

}  // namespace ocr
