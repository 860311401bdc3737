// The OCR data directory: every language resource is that folder immediately followed by a file name.
#pragma once

namespace langres {

// Stores `path`, adding '/' unless it already ends in '/' or '\'.
void OcrSetDataDirectory(const char* path);
// The stored folder, ending in its separator ("" until set).
const char* OcrDataDirectory();

}  // namespace langres
