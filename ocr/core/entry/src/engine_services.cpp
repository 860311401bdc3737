// The service table and its stand-ins: each answers as its neighbour does when it has nothing to offer.
#include "ocrcore/engine_services.h"

#include "ocrcore/engine_slots.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

int StandInLoadLanguage(OcrModeMask) {
    return 0;
}
void StandInUnloadLanguage() {}
EngineCharCode StandInUnicodeToEngineCode(std::uint16_t code, OcrLanguageId) {
    return code < 128 ? code : 0;
}
int StandInIsEngNumSymbolChar(std::uint16_t) {
    return 1;
}
int StandInPhraseExtractAtPoint(OcrImage, OcrNodeList*, OcrNode*, OcrModeMask, std::int32_t, std::int32_t,
                                std::int32_t, int, std::uint16_t* out, std::uint32_t capacity,
                                std::int32_t*) {
    if (out != nullptr && capacity > 0) out[0] = 0xFFFE;
    return 0;
}
// Without character recognition a line is not read (-4): only the end record is written.
std::int32_t StandInRecogLineChars(OcrNodeList*, OcrNode*, OcrModeMask, OcrCharResult* records,
                                   std::uint32_t capacity, OcrImage) {
    if (records != nullptr && capacity > 0) records[0] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
    return -4;
}
OcrNode* StandInCloneLine(OcrNodeList*, OcrNode*) {
    return nullptr;
}
int StandInRecogLineMixed(OcrNodeList*, const RecogOptions*, OcrNode*, OcrImage) {
    return 0;
}
int StandInRecogLineCjk(OcrNodeList*, const RecogOptions*, OcrNode*, std::uint16_t, OcrImage) {
    return 0;
}
int StandInRecogLineAlpha(const RecogOptions*, OcrNodeList*, OcrNode*, std::uint16_t, OcrImage) {
    return 0;
}
void StandInPostProcessLine(OcrImage, const RecogOptions*, OcrNodeList*, OcrNode*) {}
// The kernel's line entry reads nothing either: an empty result (0xFFFF) and -4.
std::int32_t StandInRecogTextLine(OcrImage, OcrNodeList*, const KernelParams*, std::uint8_t*, int,
                                  std::uint16_t* output, std::uint32_t capacity) {
    if (output != nullptr && capacity > 0) output[0] = 0xFFFF;
    return -4;
}

constexpr OcrServices kStandIns = {
    StandInLoadLanguage,         StandInUnloadLanguage, StandInUnicodeToEngineCode, StandInIsEngNumSymbolChar,
    StandInPhraseExtractAtPoint, StandInRecogLineChars, StandInCloneLine,           StandInRecogLineMixed,
    StandInRecogLineCjk,         StandInRecogLineAlpha, StandInPostProcessLine,     StandInRecogTextLine,
};

OcrServices gServices = kStandIns;
OcrImageFrame gLineImageFrame;
OcrImageFrame gPictureOffset;

#define OCR_SERVICE_SLOTS(X) \
    X(OcrLoadLanguage)       \
    X(OcrUnloadLanguage)     \
    X(UnicodeToEngineCode)   \
    X(isEngNumSymbolChar)    \
    X(PhraseExtractAtPoint)  \
    X(OcrRecogLineChars)     \
    X(OcrCloneLine)          \
    X(OcrRecogLineMixed)     \
    X(OcrRecogLineCjk)       \
    X(OcrRecogLineAlpha)     \
    X(OcrPostProcessLine)    \
    X(OcrRecogTextLine)

void CheckServices(std::vector<std::string>* standIns) {
#define OCR_CHECK_SLOT(slot) \
    if (gServices.slot == kStandIns.slot) standIns->push_back("OcrServices." #slot);
    OCR_SERVICE_SLOTS(OCR_CHECK_SLOT)
#undef OCR_CHECK_SLOT
}

#define OCR_COUNT_SLOT(slot) +1
static_assert(sizeof(OcrServices) == (0 OCR_SERVICE_SLOTS(OCR_COUNT_SLOT)) * sizeof(void*),
              "every slot of the service table is checked");
#undef OCR_COUNT_SLOT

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

OcrServices& OcrServiceTable() {
    return gServices;
}

void OcrResetServices() {
    gServices = kStandIns;
}

}  // namespace ocr
