// The language resources as the OCR engine core's LanguageServices: OcrInstallLangresServices hands them in.
#pragma once

#include "ocrcore/engine_services.h"

namespace langres {

// Each call names the language resources' own function.
class LangresServices : public ocr::LanguageServices {
  public:
    int OcrLoadLanguage(ocr::OcrModeMask mode) const override;
    void OcrUnloadLanguage() const override;
    ocr::EngineCharCode UnicodeToEngineCode(std::uint16_t code, ocr::OcrLanguageId language) const override;
    int isEngNumSymbolChar(std::uint16_t code) const override;
    int PhraseExtractAtPoint(ocr::OcrImage image, ocr::OcrNodeList* tree, ocr::OcrNode* line,
                             ocr::OcrModeMask mode, std::int32_t x, std::int32_t x2, std::int32_t y,
                             int interpolated, std::uint16_t* out, std::uint32_t capacity,
                             std::int32_t* rect) const override;
};

void OcrInstallLangresServices();
// 0 for the characters of phrases (CJK, kana, Hangul, Thai, private use), 1 for every other unit.
int isEngNumSymbolChar(unsigned short unit);

}  // namespace langres
