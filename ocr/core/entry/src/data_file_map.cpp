// Mapping one data file of the OCR data directory.
#include "ocrcore/data_file_map.h"

#include <string>

#include "ocrcore/engine_entry.h"
#include "ocrcore/file_mapping.h"

namespace ocr {

bool DataFileMap::map(const char* name, bool (*fits)(const std::uint8_t*, std::uint32_t)) {
    unmap();
    const std::string path = std::string(OcrDataDirectory()) + name;
    if (path.size() > 259) return false;
    std::uint32_t length = 0;
    const std::uint8_t* mapping = MapFileReadOnly(path.c_str(), "", nullptr, &length);
    if (mapping == nullptr) return false;
    if (fits != nullptr && !fits(mapping, length)) {
        UnmapFile(mapping, nullptr, length);
        return false;
    }
    base = mapping;
    size = length;
    return true;
}

void DataFileMap::unmap() {
    if (base != nullptr) UnmapFile(base, nullptr, size);
    base = nullptr;
    size = 0;
}

}  // namespace ocr
