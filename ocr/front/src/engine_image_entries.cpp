// The engine image entries, real from the start, and their stand-ins.
#include "ocrfront/engine_image_entries.h"

#include <string>
#include <vector>

#include "barcode/barcode_decode.h"
#include "ocrcore/engine_slots.h"
#include "ocrcore/kernel_entry.h"
#include "ocrcore/kernel_lists.h"
#include "ocrcore/line_rects.h"
#include "ocrcore/page_recog.h"
#include "ocrcore/phrase_entries.h"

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

// The page entry's callback for the engine, which hands it a progress record or a line's records as
// untyped data. The front calls the engine under its lock, so one page runs at a time.
int (*gProgress)(const char*, const std::int16_t*) = nullptr;

void passProgress(const char* client, const void* data) {
    if (gProgress != nullptr) gProgress(client, static_cast<const std::int16_t*>(data));
}

// The engine's own entries; the front passes coordinates as the signed 16-bit values it takes them as.
EngineImageEntries realEngineImageEntries() {
    EngineImageEntries e{};
    e.OcrRecogPhraseAtPoint = [](int width, int height, int bpp, const std::uint8_t* pixels, std::int16_t x,
                                 std::int16_t second, std::int16_t y, int interpolated, std::uint32_t mode,
                                 std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect) {
        return ocr::OcrRecogPhraseAtPoint(width, height, bpp, pixels, x, second, y, interpolated, mode, out,
                                          capacity, rect);
    };
    e.OcrRecogPhraseInSpan = [](int width, int height, int bpp, const std::uint8_t* pixels, std::int16_t x1,
                                std::int16_t y1, std::int16_t x2, std::int16_t y2, int interpolated,
                                std::uint32_t mode, std::uint16_t* out, std::uint32_t capacity) {
        return ocr::OcrRecogPhraseInSpan(width, height, bpp, pixels, x1, y1, x2, y2, interpolated, mode, out,
                                         capacity);
    };
    // The engine clips the region to the image (the front passes the image's size as its far corner).
    e.OcrRecogPhrase = [](int width, int height, int bpp, const std::uint8_t* pixels, std::int32_t x0,
                          std::int32_t y0, std::int32_t x1, std::int32_t y1, int interpolated,
                          std::uint32_t mode, std::uint16_t* out, std::uint32_t capacity) {
        return ocr::OcrRecogPhrase(width, height, bpp, pixels, ocr::BinarizePoint{x0, y0},
                                   ocr::BinarizePoint{x1, y1}, interpolated, mode, out, capacity);
    };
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
    e.OcrRecogPageFromPixels = [](const std::uint8_t* pixels, int width, int height, int bpp,
                                  std::uint32_t mode, std::uint16_t* out, std::uint32_t capacity,
                                  int (*progress)(const char*, const std::int16_t*), const char* client) {
        gProgress = progress;
        const int status = ocr::OcrRecogPageFromPixels(pixels, width, height, bpp, mode, out, capacity,
                                                       progress != nullptr ? &passProgress : nullptr, client);
        gProgress = nullptr;
        return status;
    };
    return e;
}

EngineImageEntries& table() {
    static EngineImageEntries entries = realEngineImageEntries();
    return entries;
}

void checkEntries(std::vector<std::string>* standIns) {
    const EngineImageEntries& e = table();
    const EngineImageEntries s = standInEngineImageEntries();
#define OCR_CHECK_ENTRY(slot) \
    if (e.slot == s.slot) standIns->push_back("EngineImageEntries." #slot);
    OCR_CHECK_ENTRY(OcrRecogPhraseAtPoint)
    OCR_CHECK_ENTRY(OcrRecogPhraseInSpan)
    OCR_CHECK_ENTRY(OcrRecogPhrase)
    OCR_CHECK_ENTRY(OcrRecogSinglePhrase)
    OCR_CHECK_ENTRY(OcrExtractLineRects)
    OCR_CHECK_ENTRY(OcrRecogBarcode)
    OCR_CHECK_ENTRY(OcrRecogPageFromPixels)
#undef OCR_CHECK_ENTRY
}

[[maybe_unused]] const bool kEntriesChecked = ocr::OcrRegisterSlotCheck(checkEntries);

}  // namespace

EngineImageEntries& engineImageEntries() {
    return table();
}

}  // namespace ocrfront
