// The document-analysis driver and the line-finding entry that dispatches by analysis code.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ocrcore/engine_entry.h"
#include "ocrcore/stage_times.h"
#include "ocrlayout/doc_analysis.h"

namespace ocr {

namespace {

bool IsFailedStep(int status) {
    return (status & 0xFFFF) == 0xFFFE;
}

// The step times are formatted as the driver always has, but not printed.
void FormatStepTime(const char* format, std::clock_t since) {
    char text[128];
    const double seconds = static_cast<double>(std::clock() - since) / 1000000.0;
    std::snprintf(text, sizeof(text), format, seconds);
}

}  // namespace

int DaAnalysis_Conn(OcrImage image, DaResult* result, std::uint16_t orientation, std::int16_t code) {
    const OcrStageScope stage(OcrStage::Layout);
    if (OcrTakeCancel()) return -6;
    if (image.header == nullptr || image.header->biBitCount != 1) return -12;
    std::fputs("\n--------------------------------- [DaAnalysis_Conn] Execution time -------------\n",
               stdout);
    NormalizeBinaryPalette(image);
    if (result != nullptr) {
        result->blockCount = 0;
        result->blocks = nullptr;
        result->masks = nullptr;
    }
    std::uint16_t direction = kDirectionHorizontal;
    if (code <= 3) {
        direction = orientation == 0 ? kDirectionAuto
                                     : (orientation == 2 ? kDirectionVertical : kDirectionHorizontal);
    }
    const auto ucode = static_cast<std::uint16_t>(code);
    std::clock_t start = std::clock();
    LineBox boxes[kMaxLineBoxes];
    std::int32_t count = 0;
    const std::int32_t size = GetLine_Skew(image, nullptr, direction, &count, boxes, kMaxLineBoxes, ucode);
    // A cancel seen by either line-finding call is a cancel, not a failure.
    if (size == -6) return -6;
    if (size <= 0) return -2;
    auto* context = static_cast<DaContext*>(std::malloc(static_cast<std::size_t>(size)));
    if (context == nullptr) return -2;
    int status = 0;
    const std::int32_t found = GetLine_Skew(image, context, direction, &count, boxes, kMaxLineBoxes, ucode);
    FormatStepTime("GetLine_Skew time = %.5f s\n", start);
    if (found == -6) {
        status = -6;
    } else if (found < 0) {
        status = -3;
    } else {
        OcrNodeList* tree = &context->list;
        start = std::clock();
        int step = GetGroup(tree, direction, code, image);
        FormatStepTime("GetGroup time = %.5f s\n", start);
        if (IsFailedStep(step)) {
            status = -2;
        } else {
            start = std::clock();
            step = GetLayout(tree, code, image);
            FormatStepTime("GetLayout time = %.5f s\n", start);
            if (IsFailedStep(step)) {
                status = -2;
            } else {
                start = std::clock();
                step = DaCopyData(tree, result, image);
                FormatStepTime("DaCopyData time = %.5f s\n", start);
                status = IsFailedStep(step) ? -2 : 0;
            }
        }
    }
    std::free(context);
    return status;
}

void DaResultFree(DaResult* result) {
    if (result == nullptr) return;
    std::free(result->blocks);
    std::free(result->masks);
    result->blocks = nullptr;
    result->masks = nullptr;
}

std::int32_t GetLine_Skew(OcrImage image, DaContext* context, std::uint16_t direction,
                          std::int32_t* lineBoxCount, LineBox* lineBoxes, std::int32_t maxBoxes,
                          std::uint16_t code) {
    if (OcrTakeCancel()) return -6;
    std::int32_t status;
    const bool cjk = code >= 1 && code <= 4;
    std::uint16_t finishDirection = direction;
    if (cjk) {
        if (code == 4) finishDirection = static_cast<std::uint16_t>(direction + 1);
        status = GetLineByMode(image, context, finishDirection, lineBoxCount, lineBoxes, maxBoxes);
    } else {
        // The skew path's lines are horizontal, so its boxes are never turned back as vertical.
        finishDirection = kDirectionHorizontal;
        status = SkewFindLines(image, context, code, lineBoxCount, lineBoxes, maxBoxes);
    }
    if (status != 0) return status;
    const int height = image.header->biHeight;
    const int width = image.header->biWidth;
    FinishLineBoxes(&context->list, finishDirection, *lineBoxCount, lineBoxes, height, width,
                    code != static_cast<std::uint16_t>(kArabicCode));
    return 0;
}

}  // namespace ocr
