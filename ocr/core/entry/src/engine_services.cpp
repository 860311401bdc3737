// The service table and its stand-ins: each answers as its neighbour does when it has nothing to offer.
#include "ocrcore/engine_services.h"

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
void* StandInMapFileReadOnly(const char*, int, void*, std::uint32_t*) {
    return nullptr;
}
void StandInUnmapFile(void*, int, std::uint32_t) {}
void StandInDecodeRecogOptions(OcrModeMask mode, RecogOptions* options) {
    if (options == nullptr) return;
    *options = RecogOptions{};
    options->language = static_cast<std::uint16_t>(mode & 0x7F);
    options->constant1 = 1;
}
OcrNode* StandInFindLine(OcrNodeList*, std::uint32_t) {
    return nullptr;
}
// Until character recognition provides it: one record per character node of the line, its box in the
// image's pixels with rows from the top, one candidate U+FFFD, then the end record.
std::int32_t StandInRecogLineChars(OcrNodeList*, OcrNode* line, OcrModeMask, OcrCharResult* records,
                                   std::uint32_t capacity, OcrImage image) {
    if (OcrTakeCancel()) return -6;
    if (records == nullptr || capacity < 1 || line == nullptr || image.header == nullptr) return -1;
    const int width = image.header->biWidth;
    const int height = image.header->biHeight;
    std::uint32_t n = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr && n + 1 < capacity; c = c->next) {
        PackedRect box = c->box;
        // Characters of vertical lines are held in the turned frame.
        if (c->orient == 1)
            deRotationRECT(&box, 1, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width));
        OcrCharResult& r = records[n++];
        r = OcrCharResult{box.left, height - 1 - box.top, box.right, height - 1 - box.bottom, 1, {}};
        r.candidates[0] = 0xFFFD;
    }
    records[n] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
    return 0;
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
// Until character recognition provides it: each character of the first group's first line as its box in
// rows from the top, one candidate U+FFFD.
std::int32_t StandInRecogTextLine(OcrImage image, OcrNodeList* list, const KernelParams*,
                                  std::uint8_t* direction, int, std::uint16_t* output,
                                  std::uint32_t capacity) {
    const OcrNode* line =
        list != nullptr && list->firstGroup != nullptr ? list->firstGroup->firstChild : nullptr;
    if (line == nullptr) {
        if (output != nullptr && capacity > 0) output[0] = 0xFFFF;
        return -3;
    }
    const int h = image.header != nullptr ? image.header->biHeight : 0;
    std::uint32_t n = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr && output != nullptr && n + 7 < capacity;
         c = c->next) {
        output[n++] = static_cast<std::uint16_t>(c->box.left);
        output[n++] = static_cast<std::uint16_t>(h - 1 - c->box.top);
        output[n++] = static_cast<std::uint16_t>(c->box.right);
        output[n++] = static_cast<std::uint16_t>(h - 1 - c->box.bottom);
        output[n++] = 1;
        output[n++] = 0xFFFD;
    }
    if (output != nullptr && capacity > 0) output[n] = 0xFFFF;
    if (direction != nullptr) *direction = 0;
    return 0;
}
void StandInProjectionProfile(int, int, const std::uint8_t*, int, int, int, int, std::uint16_t*, int) {}
void StandInTrimBox(OcrImage, PackedRect*) {}
bool StandInBarcodeDecode(OcrImage, void*, std::uint16_t) {
    return false;
}

constexpr OcrServices kStandIns = {
    StandInLoadLanguage,
    StandInUnloadLanguage,
    StandInUnicodeToEngineCode,
    StandInIsEngNumSymbolChar,
    StandInPhraseExtractAtPoint,
    StandInMapFileReadOnly,
    StandInUnmapFile,
    StandInDecodeRecogOptions,
    StandInFindLine,
    StandInRecogLineChars,
    StandInCloneLine,
    StandInRecogLineMixed,
    StandInRecogLineCjk,
    StandInRecogLineAlpha,
    StandInPostProcessLine,
    StandInRecogTextLine,
    StandInProjectionProfile,
    StandInTrimBox,
    StandInBarcodeDecode,
};

OcrServices gServices = kStandIns;
OcrImageFrame gLineImageFrame;
OcrImageFrame gPictureOffset;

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
