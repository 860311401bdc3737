// The neighbour table and what it holds until the line recognizers are provided.
#include "ocrcharrec/line_recognizers.h"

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

CharrecNeighbours Defaults() {
    CharrecNeighbours n{};
    n.CocrRecogLine = NoCocrRecogLine;
    n.JocrRecogLine = NoJocrRecogLine;
    n.KocrRecogLine = NoKocrRecogLine;
    for (auto& build : n.RecognizeTextLine)
        build = NoRecognizeTextLine;
    return n;
}

CharrecNeighbours gNeighbours = Defaults();

constexpr const char* kBuildNames[ALPHA_BUILD_COUNT] = {
    "english", "alnum", "western", "turkish", "cyrillic", "central", "greek", "arabic", "vietnamese", "thai"};

// The line recognizers start as failing stand-ins.
void CheckNeighbours(std::vector<std::string>* standIns) {
    const CharrecNeighbours& n = gNeighbours;
    if (n.CocrRecogLine == NoCocrRecogLine) standIns->push_back("CharrecNeighbours.CocrRecogLine");
    if (n.JocrRecogLine == NoJocrRecogLine) standIns->push_back("CharrecNeighbours.JocrRecogLine");
    if (n.KocrRecogLine == NoKocrRecogLine) standIns->push_back("CharrecNeighbours.KocrRecogLine");
    for (int b = 0; b < ALPHA_BUILD_COUNT; ++b)
        if (n.RecognizeTextLine[b] == NoRecognizeTextLine)
            standIns->push_back(std::string("CharrecNeighbours.RecognizeTextLine[") + kBuildNames[b] + "]");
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
