// What character recognition offers the engine core's page entries, as the core's LineReading: the line
// driver and its paths, post-processing and the kernel's line entry. OcrInstallCharrecServices hands it in;
// the programs call it once at start.
#pragma once

#include "ocrcore/engine_services.h"

namespace ocr {

// Each call names character recognition's own function. A program that reads lines another way for one
// call (the ocr tool's truth oracle) derives from it.
class CharrecLineReading : public LineReading {
  public:
    std::int32_t OcrRecogLineChars(OcrNodeList* tree, OcrNode* line, OcrModeMask mode, OcrCharResult* records,
                                   std::uint32_t capacity, OcrImage image) const override;
    OcrNode* OcrCloneLine(OcrNodeList* tree, OcrNode* line) const override;
    int OcrRecogLineMixed(OcrNodeList* tree, const RecogOptions* options, OcrNode* line,
                          OcrImage image) const override;
    int OcrRecogLineCjk(OcrNodeList* tree, const RecogOptions* options, OcrNode* line, std::uint16_t language,
                        OcrImage image) const override;
    int OcrRecogLineAlpha(const RecogOptions* options, OcrNodeList* tree, OcrNode* line,
                          std::uint16_t charsetFlags, OcrImage image) const override;
    void OcrPostProcessLine(OcrImage image, const RecogOptions* options, OcrNodeList* tree,
                            OcrNode* line) const override;
    std::int32_t OcrRecogTextLine(OcrImage image, OcrNodeList* list, const KernelParams* params,
                                  std::uint8_t* direction, int reserved, std::uint16_t* output,
                                  std::uint32_t capacity) const override;
};

// Hands character recognition's line reading to the core.
void OcrInstallCharrecServices();

}  // namespace ocr
