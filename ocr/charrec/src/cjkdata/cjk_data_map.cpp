// The process-wide mappings of the CJK classifier files: mapped through the engine's service table from the
// data directory, checked against their layout, kept until unloaded.
#include <cstring>
#include <string>

#include "ocrcharrec/cjk_data.h"
#include "ocrcore/engine_entry.h"
#include "ocrcore/file_mapping.h"

namespace ocr {

namespace {

struct Mapping {
    const std::uint8_t* base = nullptr;
    std::uint32_t size = 0;
};
Mapping gMappings[CJK_FILE_COUNT];

}  // namespace

int CjkMapData(CjkDataFile file, CjkDataRefs* refs) {
    if (file < 0 || file >= CJK_FILE_COUNT || refs == nullptr) return 0;
    const CjkClassifierLayout& l = CjkLayout(file);
    Mapping& m = gMappings[file];
    if (m.base == nullptr) {
        const std::string path = std::string(OcrDataDirectory()) + l.name;
        // Paths the data directory cannot hold are not tried.
        if (path.size() > 259) return 0;
        std::uint32_t size = 0;
        const std::uint8_t* base = MapFileReadOnly(path.c_str(), "", nullptr, &size);
        if (base == nullptr) return 0;
        if (!CjkValidateData(file, base, size).empty()) {
            UnmapFile(base, nullptr, size);
            return 0;
        }
        m.base = base;
        m.size = size;
    }
    const CjkTableOffsets o = CjkOffsets(l);
    const std::uint8_t* b = m.base;
    *refs = CjkDataRefs{};
    refs->means = reinterpret_cast<const std::int32_t*>(b + kCjkMeansOffset);
    refs->dequant = reinterpret_cast<const std::int16_t*>(b + kCjkDequantOffset);
    refs->centres = reinterpret_cast<const std::int16_t*>(b + kCjkCentresOffset);
    refs->memberOffsets = reinterpret_cast<const std::uint32_t*>(b + kCjkMemberOffsetsOffset);
    refs->members = reinterpret_cast<const std::uint16_t*>(b + kCjkMemberListOffset);
    refs->projection = reinterpret_cast<const std::int16_t*>(b + o.projection);
    refs->codes = reinterpret_cast<const std::uint16_t*>(b + o.codes);
    refs->vectors = b + o.vectors;
    refs->classStarts = reinterpret_cast<const std::uint16_t*>(b + o.classStarts);
    if (l.hangulClasses > 0) refs->hangul = b + o.hangul;
    refs->shift = l.shift;
    return 1;
}

void CjkUnloadData(CjkDataFile file) {
    if (file < 0 || file >= CJK_FILE_COUNT) return;
    Mapping& m = gMappings[file];
    if (m.base != nullptr) UnmapFile(m.base, nullptr, m.size);
    m = Mapping{};
}

bool CjkDataMapped(CjkDataFile file) {
    return file >= 0 && file < CJK_FILE_COUNT && gMappings[file].base != nullptr;
}

}  // namespace ocr
