// The generator's data directory: empty until the generator reads back a list it wrote, through the same
// look-ups the OCR front uses.
#include <string>

#include "ocrcore/engine_entry.h"

namespace ocr {

namespace {
std::string& directory() {
    static std::string d;
    return d;
}
}  // namespace

void OcrSetDataDirectory(const char* path) {
    directory() = path != nullptr ? path : "";
}
const char* OcrDataDirectory() {
    return directory().c_str();
}

}  // namespace ocr
