// What character recognition offers the engine core's page entries: the line driver and its paths,
// post-processing and the kernel's line entry. OcrInstallCharrecServices puts them into the engine's service
// table; the programs call it once at start.
#pragma once

namespace ocr {

void OcrInstallCharrecServices();

}  // namespace ocr
