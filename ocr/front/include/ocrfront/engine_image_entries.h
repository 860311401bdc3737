// The OCR engine's image entry points as the front calls them, behind a table that starts on the engine's
// own entries. standInEngineImageEntries() answers as stand-ins for every entry (a phrase at a point or in a
// span finds no line (-3), the other phrase entries fail (-1), no barcode is read, a page has no blocks);
// tests put it or canned results in the table.
#pragma once

#include <cstdint>

#include "foundation/bitmap_ptr.h"

namespace ocrfront {

struct EngineImageEntries {
    int (*OcrRecogPhraseAtPoint)(int width, int height, int bpp, const std::uint8_t* pixels, std::int16_t x,
                                 std::int16_t second, std::int16_t y, int interpolated, std::uint32_t mode,
                                 std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect);
    int (*OcrRecogPhraseInSpan)(int width, int height, int bpp, const std::uint8_t* pixels, std::int16_t x1,
                                std::int16_t y1, std::int16_t x2, std::int16_t y2, int interpolated,
                                std::uint32_t mode, std::uint16_t* out, std::uint32_t capacity);
    int (*OcrRecogPhrase)(int width, int height, int bpp, const std::uint8_t* pixels, std::int32_t x0,
                          std::int32_t y0, std::int32_t x1, std::int32_t y1, int interpolated,
                          std::uint32_t mode, std::uint16_t* out, std::uint32_t capacity);
    int (*OcrRecogSinglePhrase)(int width, int height, int bpp, const std::uint8_t* pixels,
                                std::uint32_t mode, int orientation, int flag, std::uint16_t* out,
                                std::uint32_t capacity);
    int (*OcrExtractLineRects)(int width, int height, int bpp, const std::uint8_t* pixels, std::uint32_t mode,
                               int orientation, int flag, const std::uint16_t* characters,
                               std::uint32_t characterUnits, std::uint16_t* out, std::uint32_t capacity);
    int (*OcrRecogBarcode)(const foundation::tagBITMAPPTR* bitmap, std::uint16_t mode, std::uint16_t* out);
    // Page layout into a page result buffer (block count, then blocks, lines and words as boxes and counts);
    // `progress` hears of blocks and lines for the clients the engine knows by name. The stand-in finds a
    // page of no blocks.
    int (*OcrRecogPageFromPixels)(const std::uint8_t* pixels, int width, int height, int bpp,
                                  std::uint32_t mode, std::uint16_t* out, std::uint32_t capacity,
                                  int (*progress)(const char* client, const std::int16_t* record),
                                  const char* client);
};

EngineImageEntries& engineImageEntries();
EngineImageEntries standInEngineImageEntries();

}  // namespace ocrfront
