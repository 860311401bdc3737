// The core's services in use and their stand-ins: each answers as its neighbour does when it has nothing to
// offer.
#include "ocrcore/engine_services.h"

#include "ocrcore/engine_slots.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

int StandInLanguageServices::OcrLoadLanguage(OcrModeMask) const {
    return 0;
}
void StandInLanguageServices::OcrUnloadLanguage() const {}
EngineCharCode StandInLanguageServices::UnicodeToEngineCode(std::uint16_t code, OcrLanguageId) const {
    return code < 128 ? code : 0;
}
int StandInLanguageServices::isEngNumSymbolChar(std::uint16_t) const {
    return 1;
}
int StandInLanguageServices::PhraseExtractAtPoint(OcrImage, OcrNodeList*, OcrNode*, OcrModeMask, std::int32_t,
                                                  std::int32_t, std::int32_t, int, std::uint16_t* out,
                                                  std::uint32_t capacity, std::int32_t*) const {
    if (out != nullptr && capacity > 0) out[0] = 0xFFFE;
    return 0;
}

std::int32_t StandInLineReading::OcrRecogLineChars(OcrNodeList*, OcrNode*, OcrModeMask,
                                                   OcrCharResult* records, std::uint32_t capacity,
                                                   OcrImage) const {
    if (records != nullptr && capacity > 0) records[0] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
    return -4;
}
OcrNode* StandInLineReading::OcrCloneLine(OcrNodeList*, OcrNode*) const {
    return nullptr;
}
int StandInLineReading::OcrRecogLineMixed(OcrNodeList*, const RecogOptions*, OcrNode*, OcrImage) const {
    return 0;
}
int StandInLineReading::OcrRecogLineCjk(OcrNodeList*, const RecogOptions*, OcrNode*, std::uint16_t,
                                        OcrImage) const {
    return 0;
}
int StandInLineReading::OcrRecogLineAlpha(const RecogOptions*, OcrNodeList*, OcrNode*, std::uint16_t,
                                          OcrImage) const {
    return 0;
}
void StandInLineReading::OcrPostProcessLine(OcrImage, const RecogOptions*, OcrNodeList*, OcrNode*) const {}
// The kernel's line entry reads nothing either: an empty result (0xFFFF) and -4.
std::int32_t StandInLineReading::OcrRecogTextLine(OcrImage, OcrNodeList*, const KernelParams*, std::uint8_t*,
                                                  int, std::uint16_t* output, std::uint32_t capacity) const {
    if (output != nullptr && capacity > 0) output[0] = 0xFFFF;
    return -4;
}

namespace {

const StandInLanguageServices kStandInLanguage;
const StandInLineReading kStandInReading;
const LanguageServices* gLanguage = &kStandInLanguage;
const LineReading* gReading = &kStandInReading;
OcrImageFrame gLineImageFrame;
OcrImageFrame gPictureOffset;

void CheckServices(std::vector<std::string>* standIns) {
    if (gLanguage == &kStandInLanguage) standIns->push_back("OcrServices.Language");
    if (gReading == &kStandInReading) standIns->push_back("OcrServices.LineReading");
}

[[maybe_unused]] const bool kServicesChecked = OcrRegisterSlotCheck(CheckServices);

}  // namespace

void OcrSetLineImageFrame(OcrImageFrame frame) {
    frame.left += gPictureOffset.left;
    frame.top += gPictureOffset.top;
    gLineImageFrame = frame;
}

void OcrSetPictureOffset(std::int32_t left, std::int32_t top) {
    gPictureOffset.left = left;
    gPictureOffset.top = top;
}

OcrImageFrame OcrLineImageFrame() {
    return gLineImageFrame;
}

const LanguageServices& OcrLanguage() {
    return *gLanguage;
}

void OcrUseLanguage(const LanguageServices* language) {
    gLanguage = language != nullptr ? language : &kStandInLanguage;
}

const LineReading& OcrLineReading() {
    return *gReading;
}

void OcrUseLineReading(const LineReading* reading) {
    gReading = reading != nullptr ? reading : &kStandInReading;
}

void OcrResetServices() {
    gLanguage = &kStandInLanguage;
    gReading = &kStandInReading;
}

}  // namespace ocr
