// The engine's calls into the language resources: the core's LanguageServices, each naming its target.
#include "langres/langres_services.h"

#include "langres/code_pages.h"
#include "langres/language_resources.h"
#include "langres/phrase_extract.h"
#include "ocrcore/engine_services.h"

namespace langres {

int isEngNumSymbolChar(unsigned short u) {
    bool phrase = (u >= 0x4E00 && u <= 0x9FA5) || (u >= 0x3041 && u <= 0x30FA) || u == 0x3005 ||
                  (u >= 0xAC00 && u <= 0xD7AE) || (u >= 0x33D6 && u <= 0x4DFF) ||
                  (u >= 0x9FA6 && u <= 0x9FB3) || (u >= 0xE000 && u <= 0xF7EE) ||
                  (u >= 0x0E01 && u <= 0x0E5B);
    return phrase ? 0 : 1;
}

int LangresServices::OcrLoadLanguage(ocr::OcrModeMask mode) const {
    return ::langres::OcrLoadLanguage(mode);
}

void LangresServices::OcrUnloadLanguage() const {
    ::langres::OcrUnloadLanguage();
}

ocr::EngineCharCode LangresServices::UnicodeToEngineCode(std::uint16_t code,
                                                         ocr::OcrLanguageId language) const {
    return ::langres::UnicodeToEngineCode(code, static_cast<int>(language));
}

int LangresServices::isEngNumSymbolChar(std::uint16_t code) const {
    return ::langres::isEngNumSymbolChar(code);
}

// The engine passes the coordinates as the signed 16-bit values the extraction takes.
int LangresServices::PhraseExtractAtPoint(ocr::OcrImage image, ocr::OcrNodeList* tree, ocr::OcrNode* line,
                                          ocr::OcrModeMask mode, std::int32_t x, std::int32_t second,
                                          std::int32_t y, int interpolated, std::uint16_t* out,
                                          std::uint32_t capacity, std::int32_t* rect) const {
    return ::langres::PhraseExtractAtPoint(image, tree, line, mode, static_cast<std::int16_t>(x),
                                           static_cast<std::int16_t>(second), static_cast<std::int16_t>(y),
                                           interpolated, out, capacity, rect);
}

void OcrInstallLangresServices() {
    static const LangresServices kServices;
    ocr::OcrUseLanguage(&kServices);
}

}  // namespace langres
