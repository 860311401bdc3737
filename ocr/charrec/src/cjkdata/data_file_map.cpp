// Mapping one data file of the OCR data directory through the engine's service table.
#include "ocrcharrec/data_file_map.h"

#include <string>

#include "ocrcore/engine_entry.h"
#include "ocrcore/engine_services.h"

namespace ocr {

bool DataFileMap::map(const char* name, bool (*fits)(const std::uint8_t*, std::uint32_t)) {
    unmap();
    const std::string path = std::string(OcrDataDirectory()) + name;
    if (path.size() > 259) return false;
    std::uint32_t length = 0;
    void* mapping = OcrServiceTable().MapFileReadOnly(path.c_str(), 0, nullptr, &length);
    if (mapping == nullptr) return false;
    if (fits != nullptr && !fits(static_cast<const std::uint8_t*>(mapping), length)) {
        OcrServiceTable().UnmapFile(mapping, 0, length);
        return false;
    }
    base = static_cast<const std::uint8_t*>(mapping);
    size = length;
    return true;
}

void DataFileMap::unmap() {
    if (base != nullptr) OcrServiceTable().UnmapFile(const_cast<std::uint8_t*>(base), 0, size);
    base = nullptr;
    size = 0;
}

}  // namespace ocr
