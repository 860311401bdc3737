// The OCR data directory is the engine's: every language resource is that folder followed by a file name.
#pragma once

#include "ocrcore/engine_entry.h"

namespace langres {

using ocr::OcrDataDirectory;
using ocr::OcrSetDataDirectory;

}  // namespace langres
