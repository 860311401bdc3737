// Puts character recognition's services into the engine's service table.
#include "ocrcharrec/charrec_services.h"
#include "ocrcore/engine_services.h"

namespace ocr {

void OcrInstallCharrecServices() {
    OcrServices& services = OcrServiceTable();
    services.OcrDecodeRecogOptions = OcrDecodeRecogOptions;
    services.OcrFindLine = OcrFindLine;
    services.BitmapProjectionProfile = BitmapProjectionProfile;
    services.BitmapTrimBox = BitmapTrimBox;
}

}  // namespace ocr
