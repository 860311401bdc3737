// The engine image entries and their stand-ins.
#include "ocrfront/engine_image_entries.h"

namespace ocrfront {

EngineImageEntries standInEngineImageEntries() {
    EngineImageEntries e{};
    e.recogPhraseAtPoint = [](int, int, int, const std::uint8_t*, std::int16_t, std::int16_t, std::int16_t,
                              int, std::uint32_t, std::uint16_t* out, std::uint32_t, std::int32_t*) {
        out[0] = 0xFFFE;
        return -3;
    };
    e.recogPhraseInSpan = [](int, int, int, const std::uint8_t*, std::int16_t, std::int16_t, std::int16_t,
                             std::int16_t, int, std::uint32_t, std::uint16_t* out, std::uint32_t) {
        out[0] = 0xFFFE;
        return -3;
    };
    e.recogPhrase = [](int, int, int, const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t, int, std::uint32_t, std::uint16_t*, std::uint32_t) { return -1; };
    e.recogSinglePhrase = [](int, int, int, const std::uint8_t*, std::uint32_t, int, int, std::uint16_t*,
                             std::uint32_t) { return -1; };
    e.extractLineRects = [](int, int, int, const std::uint8_t*, std::uint32_t, int, int, const std::uint16_t*,
                            std::uint32_t, std::uint16_t*, std::uint32_t) { return -1; };
    e.recogBarcode = [](const foundation::tagBITMAPPTR*, std::uint16_t, std::uint16_t*) { return 0; };
    return e;
}

EngineImageEntries& engineImageEntries() {
    static EngineImageEntries entries = standInEngineImageEntries();
    return entries;
}

}  // namespace ocrfront
