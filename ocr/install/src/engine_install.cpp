// Seats the engine's tables from the libraries that provide them.
#include "ocrinstall/engine_install.h"
#include "ocrcharrec/charrec_services.h"

#include "alphaline_builds/install.h"
#include "barcode/barcode_decode.h"
#include "langres/langres_services.h"
#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"
#include "ocrcjkline/ko_line.h"

namespace ocr {

void OcrInstallEngine() {
    langres::OcrInstallLangresServices();
    OcrInstallCharrecServices();
    OcrInstallBarcodeServices();
    alphaline::InstallAlphabeticBuilds();
    InstallChineseLineRecognizer();
    InstallJapaneseLineRecognizer();
    InstallKoreanLineRecognizer();
}

}  // namespace ocr
