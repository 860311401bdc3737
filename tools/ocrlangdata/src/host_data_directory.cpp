// The generator shares the language-resource sources but loads no resources: its data directory is empty.
#include "ocrcore/engine_entry.h"

namespace ocr {

void OcrSetDataDirectory(const char*) {}
const char* OcrDataDirectory() {
    return "";
}

}  // namespace ocr
