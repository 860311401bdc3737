// Puts character recognition's services into the engine's service table.
#include "ocrcharrec/charrec_services.h"
#include "ocrcharrec/kernel_line_entry.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcore/engine_services.h"

namespace ocr {

void OcrInstallCharrecServices() {
    OcrServices& services = OcrServiceTable();
    // The line driver and its paths, post-processing and the kernel's line entry.
    services.OcrRecogLineChars = OcrRecogLineChars;
    services.OcrCloneLine = OcrCloneLine;
    services.OcrRecogLineMixed = OcrRecogLineMixed;
    services.OcrRecogLineCjk = OcrRecogLineCjk;
    services.OcrRecogLineAlpha = OcrRecogLineAlpha;
    services.OcrPostProcessLine = OcrPostProcessLine;
    services.OcrRecogTextLine = OcrRecogTextLine;
}

}  // namespace ocr
