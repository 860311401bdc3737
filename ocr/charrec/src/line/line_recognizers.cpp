// The neighbour table and what it holds until the line recognizers are provided.
#include "ocrcharrec/line_recognizers.h"

#include "langres/base_form.h"
#include "langres/code_pages.h"
#include "langres/language_resources.h"
#include "ocrcore/engine_slots.h"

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

constexpr const char* kBuildNames[ALPHA_BUILD_COUNT] = {
    "english", "alnum", "western", "turkish", "cyrillic", "central", "greek", "arabic", "vietnamese", "thai"};

// The line recognizers start as failing stand-ins; the language resources' slots start real.
void CheckNeighbours(std::vector<std::string>* standIns) {
    const CharrecNeighbours& n = gNeighbours;
    if (n.CocrRecogLine == NoCocrRecogLine) standIns->push_back("CharrecNeighbours.CocrRecogLine");
    if (n.JocrRecogLine == NoJocrRecogLine) standIns->push_back("CharrecNeighbours.JocrRecogLine");
    if (n.KocrRecogLine == NoKocrRecogLine) standIns->push_back("CharrecNeighbours.KocrRecogLine");
    for (int b = 0; b < ALPHA_BUILD_COUNT; ++b)
        if (n.RecognizeTextLine[b] == NoRecognizeTextLine)
            standIns->push_back(std::string("CharrecNeighbours.RecognizeTextLine[") + kBuildNames[b] + "]");
    if (n.EngineCodeToUnicode == nullptr) standIns->push_back("CharrecNeighbours.EngineCodeToUnicode");
    if (n.FindPrototypeWord == nullptr) standIns->push_back("CharrecNeighbours.FindPrototypeWord");
    if (n.CodePageToLower == nullptr) standIns->push_back("CharrecNeighbours.CodePageToLower");
}

[[maybe_unused]] const bool kNeighboursChecked = OcrRegisterSlotCheck(CheckNeighbours);

}  // namespace

CharrecNeighbours& CharrecNeighbourTable() {
    return gNeighbours;
}

void CharrecResetNeighbours() {
    gNeighbours = Defaults();
}

}  // namespace ocr
