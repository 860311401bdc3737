// The language resources map their data files with the engine core's read-only mappings
// (ocrcore/file_mapping.h); the loaders name them in this namespace.
#pragma once

#include "ocrcore/file_mapping.h"

namespace langres {

using ocr::MapFileReadOnly;
using ocr::MappedSlot;
using ocr::UnmapFile;

}  // namespace langres
