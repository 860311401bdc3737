// The line recognizer builds in use, and the set that does nothing until one is handed in.
#include "langres/line_recognizer_builds.h"

#include <string>
#include <vector>

#include "ocrcore/engine_slots.h"

namespace langres {

namespace {

class NoBuilds final : public LineRecognizerBuilds {
  public:
    int acquire(LineRecognizerBuildId, int) const override { return 1; }
    int release(LineRecognizerBuildId) const override { return 1; }
    int lookupLexiconWordWideArabic(const U16*) const override { return -2; }
    int lookupLexiconWordWideThai(const U16*) const override { return -2; }
    int lookupLexiconWordWideViet(const U16*) const override { return -2; }
    int findArabicPrototypeWord(int, const U16*, U16*) const override { return 0; }
};

const NoBuilds kNone;
const LineRecognizerBuilds* gBuilds = &kNone;

void checkBuilds(std::vector<std::string>* standIns) {
    if (gBuilds == &kNone) standIns->push_back("LineRecognizerBuilds");
}

[[maybe_unused]] const bool kBuildsChecked = ocr::OcrRegisterSlotCheck(checkBuilds);

}  // namespace

const LineRecognizerBuilds& lineRecognizerBuilds() {
    return *gBuilds;
}

void useLineRecognizerBuilds(const LineRecognizerBuilds* builds) {
    gBuilds = builds != nullptr ? builds : &kNone;
}

}  // namespace langres
