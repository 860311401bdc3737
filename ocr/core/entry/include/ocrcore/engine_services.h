// The seam between the engine core and its neighbours: one table of the services the core calls in the
// language resources, character recognition and the barcode reader. Every slot starts as a stand-in that
// answers "not available"; a library that provides a service installs it with its own start-up call, which
// the programs make (tests install fakes). The core calls its neighbours only through this table.
#pragma once

#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"

namespace ocr {

struct OcrServices {
    // Language resources and the OCR front.
    int (*OcrLoadLanguage)(OcrModeMask mode);  // 1 ready, 0 not loaded
    void (*OcrUnloadLanguage)();
    EngineCharCode (*UnicodeToEngineCode)(std::uint16_t code, OcrLanguageId language);
    int (*isEngNumSymbolChar)(std::uint16_t code);
    int (*PhraseExtractAtPoint)(OcrImage image, OcrNodeList* tree, OcrNode* line, OcrModeMask mode,
                                std::int32_t x, std::int32_t x2, std::int32_t y, int interpolated,
                                std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect);

    // Character recognition.
    std::int32_t (*OcrRecogLineChars)(OcrNodeList* tree, OcrNode* line, OcrModeMask mode,
                                      OcrCharResult* records, std::uint32_t capacity, OcrImage image);
    OcrNode* (*OcrCloneLine)(OcrNodeList* tree, OcrNode* line);
    int (*OcrRecogLineMixed)(OcrNodeList* tree, const RecogOptions* options, OcrNode* line, OcrImage image);
    int (*OcrRecogLineCjk)(OcrNodeList* tree, const RecogOptions* options, OcrNode* line,
                           std::uint16_t language, OcrImage image);
    int (*OcrRecogLineAlpha)(const RecogOptions* options, OcrNodeList* tree, OcrNode* line,
                             std::uint16_t charsetFlags, OcrImage image);
    void (*OcrPostProcessLine)(OcrImage image, const RecogOptions* options, OcrNodeList* tree, OcrNode* line);
    std::int32_t (*OcrRecogTextLine)(OcrImage image, OcrNodeList* list, const KernelParams* params,
                                     std::uint8_t* direction, int reserved, std::uint16_t* output,
                                     std::uint32_t capacity);
};

// Where the image that an entry hands to line recognition lies in the caller's picture: its left and top
// edge there and the scale it was binarised at (2 for double size). Entries set it before they recognise
// lines, so that a recogniser can map the image's boxes back to the picture.
struct OcrImageFrame {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t scale = 1;
};
void OcrSetLineImageFrame(OcrImageFrame frame);
// Entries that search a piece of a larger picture set the piece's place in it; frames set meanwhile are
// taken relative to the piece and moved by it.
void OcrSetPictureOffset(std::int32_t left, std::int32_t top);
OcrImageFrame OcrLineImageFrame();

// The table the core calls through.
OcrServices& OcrServiceTable();
// Puts every slot back to its stand-in (tests).
void OcrResetServices();

}  // namespace ocr
