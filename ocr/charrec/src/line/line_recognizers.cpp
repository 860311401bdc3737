// The line recognizers in use, and the set that reads nothing until one is handed in.
#include "ocrcharrec/line_recognizers.h"

#include "ocrcore/engine_slots.h"

namespace ocr {

namespace {

class NoLineRecognizers final : public LineRecognizers {
  public:
    int CocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage, int, int,
                      int) const override {
        return 0;
    }
    int JocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage) const override {
        return 0;
    }
    int KocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage) const override {
        return 0;
    }
    int RecognizeTextLine(AlphaBuild, std::uint8_t*, std::uint16_t, int, OcrImage) const override {
        return 0;
    }
};

const NoLineRecognizers kNone;
const LineRecognizers* gRecognizers = &kNone;

void CheckRecognizers(std::vector<std::string>* standIns) {
    if (gRecognizers == &kNone) standIns->push_back("LineRecognizers");
}

[[maybe_unused]] const bool kRecognizersChecked = OcrRegisterSlotCheck(CheckRecognizers);

}  // namespace

const LineRecognizers& OcrLineRecognizers() {
    return *gRecognizers;
}

void OcrUseLineRecognizers(const LineRecognizers* recognizers) {
    gRecognizers = recognizers != nullptr ? recognizers : &kNone;
}

}  // namespace ocr
