// Character recognition's line reading, handed to the engine core.
#include "ocrcharrec/charrec_services.h"
#include "ocrcharrec/kernel_line_entry.h"
#include "ocrcharrec/line_driver.h"

namespace ocr {

std::int32_t CharrecLineReading::OcrRecogLineChars(OcrNodeList* tree, OcrNode* line, OcrModeMask mode,
                                                   OcrCharResult* records, std::uint32_t capacity,
                                                   OcrImage image) const {
    return ::ocr::OcrRecogLineChars(tree, line, mode, records, capacity, image);
}

OcrNode* CharrecLineReading::OcrCloneLine(OcrNodeList* tree, OcrNode* line) const {
    return ::ocr::OcrCloneLine(tree, line);
}

int CharrecLineReading::OcrRecogLineMixed(OcrNodeList* tree, const RecogOptions* options, OcrNode* line,
                                          OcrImage image) const {
    return ::ocr::OcrRecogLineMixed(tree, options, line, image);
}

int CharrecLineReading::OcrRecogLineCjk(OcrNodeList* tree, const RecogOptions* options, OcrNode* line,
                                        std::uint16_t language, OcrImage image) const {
    return ::ocr::OcrRecogLineCjk(tree, options, line, language, image);
}

int CharrecLineReading::OcrRecogLineAlpha(const RecogOptions* options, OcrNodeList* tree, OcrNode* line,
                                          std::uint16_t charsetFlags, OcrImage image) const {
    return ::ocr::OcrRecogLineAlpha(options, tree, line, charsetFlags, image);
}

void CharrecLineReading::OcrPostProcessLine(OcrImage image, const RecogOptions* options, OcrNodeList* tree,
                                            OcrNode* line) const {
    ::ocr::OcrPostProcessLine(image, options, tree, line);
}

std::int32_t CharrecLineReading::OcrRecogTextLine(OcrImage image, OcrNodeList* list,
                                                  const KernelParams* params, std::uint8_t* direction,
                                                  int reserved, std::uint16_t* output,
                                                  std::uint32_t capacity) const {
    return ::ocr::OcrRecogTextLine(image, list, params, direction, reserved, output, capacity);
}

void OcrInstallCharrecServices() {
    static const CharrecLineReading kReading;
    OcrUseLineReading(&kReading);
}

}  // namespace ocr
