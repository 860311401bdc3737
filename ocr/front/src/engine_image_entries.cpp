// The engine image entries and their stand-ins.
#include "ocrfront/engine_image_entries.h"

#include "ocrcore/kernel_entry.h"
#include "ocrcore/kernel_lists.h"
#include "ocrcore/line_rects.h"

namespace ocrfront {

EngineImageEntries standInEngineImageEntries() {
    EngineImageEntries e{};
    e.OcrRecogPhraseAtPoint = [](int, int, int, const std::uint8_t*, std::int16_t, std::int16_t, std::int16_t,
                                 int, std::uint32_t, std::uint16_t* out, std::uint32_t, std::int32_t*) {
        out[0] = 0xFFFE;
        return -3;
    };
    e.OcrRecogPhraseInSpan = [](int, int, int, const std::uint8_t*, std::int16_t, std::int16_t, std::int16_t,
                                std::int16_t, int, std::uint32_t, std::uint16_t* out, std::uint32_t) {
        out[0] = 0xFFFE;
        return -3;
    };
    e.OcrRecogPhrase = [](int, int, int, const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t, int, std::uint32_t, std::uint16_t*, std::uint32_t) { return -1; };
    e.OcrRecogSinglePhrase = [](int, int, int, const std::uint8_t*, std::uint32_t, int, int, std::uint16_t*,
                                std::uint32_t) { return -1; };
    e.OcrExtractLineRects = [](int, int, int, const std::uint8_t*, std::uint32_t, int, int,
                               const std::uint16_t*, std::uint32_t, std::uint16_t*,
                               std::uint32_t) { return -1; };
    e.OcrRecogBarcode = [](const foundation::tagBITMAPPTR*, std::uint16_t, std::uint16_t*) { return 0; };
    e.OcrRecogPageFromPixels = [](const std::uint8_t*, int, int, int, std::uint32_t, std::uint16_t* out,
                                  std::uint32_t capacity, int (*)(const char*, const std::int16_t*),
                                  const char*) {
        if (capacity > 0) out[0] = 0;
        return 0;
    };
    return e;
}

namespace {

// The stand-ins, with the line-image kernel's entries in place of theirs.
EngineImageEntries kernelEngineImageEntries() {
    EngineImageEntries e = standInEngineImageEntries();
    e.OcrRecogSinglePhrase = [](int width, int height, int bpp, const std::uint8_t* pixels,
                                std::uint32_t mode, int orientation, int flag, std::uint16_t* out,
                                std::uint32_t capacity) {
        return static_cast<int>(ocr::OcrRecogSinglePhrase(width, height, bpp, pixels, mode,
                                                          static_cast<std::uint32_t>(orientation), flag, out,
                                                          capacity, nullptr, nullptr, 0));
    };
    e.OcrExtractLineRects = [](int width, int height, int bpp, const std::uint8_t* pixels, std::uint32_t mode,
                               int orientation, int flag, const std::uint16_t* characters,
                               std::uint32_t characterUnits, std::uint16_t* out, std::uint32_t capacity) {
        return static_cast<int>(ocr::OcrExtractLineRects(width, height, bpp, pixels, mode,
                                                         static_cast<std::uint32_t>(orientation), flag,
                                                         characters, characterUnits, out, capacity));
    };
    e.OcrRecogBarcode = [](const foundation::tagBITMAPPTR* bitmap, std::uint16_t mode, std::uint16_t* out) {
        return bitmap != nullptr && ocr::OcrRecogBarcode(bitmap->header, mode, out) ? 1 : 0;
    };
    return e;
}

}  // namespace

EngineImageEntries& engineImageEntries() {
    static EngineImageEntries entries = kernelEngineImageEntries();
    return entries;
}

}  // namespace ocrfront
