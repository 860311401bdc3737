// The recognition options a mode word asks for: language, output script, charsets, direction and variants.
#pragma once

#include "ocrcore/engine_entry.h"
#include "ocrcore/recog_records.h"

namespace ocr {

void OcrDecodeRecogOptions(OcrModeMask mode, RecogOptions* options);

}  // namespace ocr
