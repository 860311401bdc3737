// Seats the engine's tables and hands in its line recognizers, from the libraries that provide them.
#include "ocrinstall/engine_install.h"

#include "alphaline_builds/install.h"
#include "langres/langres_services.h"
#include "ocrcharrec/charrec_services.h"
#include "ocrcharrec/line_recognizers.h"
#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"
#include "ocrcjkline/ko_line.h"

namespace ocr {

namespace {

// The line recognizers of the engine: the Chinese, Japanese and Korean ones and the alphabetic builds.
class EngineLineRecognizers final : public LineRecognizers {
  public:
    int CocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                      std::uint16_t charsetFlags, int variantA, OcrImage page, int variantB, int simplified,
                      int reserved) const override {
        return ::ocr::CocrRecogLine(list, line, readingDirection, orientation, charsetFlags, variantA, page,
                                    variantB, simplified, reserved);
    }
    int JocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                      std::uint16_t charsetFlags, int variantA, OcrImage page) const override {
        return ::ocr::JocrRecogLine(list, line, readingDirection, orientation, charsetFlags, variantA, page);
    }
    int KocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                      std::uint16_t charsetFlags, int variantB, OcrImage page) const override {
        return ::ocr::KocrRecogLine(list, line, readingDirection, orientation, charsetFlags, variantB, page);
    }
    int RecognizeTextLine(AlphaBuild build, std::uint8_t* result, std::uint16_t classMask, int subLanguage,
                          OcrImage lineImage) const override {
        return alphaline::RecognizeAlphaLine(build, result, classMask, subLanguage, lineImage);
    }
};

}  // namespace

void OcrInstallEngine() {
    static const EngineLineRecognizers kLineRecognizers;
    langres::OcrInstallLangresServices();
    OcrInstallCharrecServices();
    alphaline::InstallAlphabeticBuilds();
    OcrUseLineRecognizers(&kLineRecognizers);
}

}  // namespace ocr
