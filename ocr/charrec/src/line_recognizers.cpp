// The neighbour table and what it holds until the line recognizers are provided.
#include "ocrcharrec/line_recognizers.h"

#include "langres/base_form.h"
#include "langres/code_pages.h"
#include "langres/language_resources.h"

namespace ocr {

namespace {

int NoCocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage, int, int, int) {
    return 0;
}
int NoJocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage) {
    return 0;
}
int NoKocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage) {
    return 0;
}
int NoRecognizeTextLine(std::uint8_t*, std::uint16_t, int, OcrImage) {
    return 0;
}

std::uint16_t ResourceCodeToUnicode(std::uint16_t code, int language, int script) {
    return langres::EngineCodeToUnicode(code, language, script);
}
int ResourcePrototypeWord(int language, const std::uint16_t* word, std::uint16_t* output, int flag) {
    return langres::FindPrototypeWord(static_cast<std::uint32_t>(language), word, output,
                                      static_cast<std::uint16_t>(flag));
}
std::int8_t ResourceCodePageToLower(int language, std::uint8_t byte) {
    return static_cast<std::int8_t>(langres::CodePageToLower(language, byte));
}

CharrecNeighbours Defaults() {
    CharrecNeighbours n{};
    n.CocrRecogLine = NoCocrRecogLine;
    n.JocrRecogLine = NoJocrRecogLine;
    n.KocrRecogLine = NoKocrRecogLine;
    for (auto& build : n.RecognizeTextLine)
        build = NoRecognizeTextLine;
    n.EngineCodeToUnicode = ResourceCodeToUnicode;
    n.FindPrototypeWord = ResourcePrototypeWord;
    n.CodePageToLower = ResourceCodePageToLower;
    return n;
}

CharrecNeighbours gNeighbours = Defaults();

}  // namespace

CharrecNeighbours& CharrecNeighbourTable() {
    return gNeighbours;
}

void CharrecResetNeighbours() {
    gNeighbours = Defaults();
}

}  // namespace ocr
