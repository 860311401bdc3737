// The engine core's services as a test puts them together: each member a test sets answers in place of the
// stand-in, and a member left null answers as the stand-in does. A test sets the members it needs and hands
// the set in with ocr::OcrUseLanguage / ocr::OcrUseLineReading.
#pragma once
#include <cstdint>

#include "ocrcore/engine_services.h"

namespace testsupport {

struct TestLanguage final : ocr::StandInLanguageServices {
    int (*load)(ocr::OcrModeMask mode) = nullptr;
    ocr::EngineCharCode (*toEngineCode)(std::uint16_t code, ocr::OcrLanguageId language) = nullptr;
    int (*extract)(ocr::OcrImage image, ocr::OcrNodeList* tree, ocr::OcrNode* line, ocr::OcrModeMask mode,
                   std::int32_t x, std::int32_t x2, std::int32_t y, int interpolated, std::uint16_t* out,
                   std::uint32_t capacity, std::int32_t* rect) = nullptr;

    int OcrLoadLanguage(ocr::OcrModeMask mode) const override {
        return load != nullptr ? load(mode) : StandInLanguageServices::OcrLoadLanguage(mode);
    }
    ocr::EngineCharCode UnicodeToEngineCode(std::uint16_t code, ocr::OcrLanguageId language) const override {
        return toEngineCode != nullptr ? toEngineCode(code, language)
                                       : StandInLanguageServices::UnicodeToEngineCode(code, language);
    }
    int PhraseExtractAtPoint(ocr::OcrImage image, ocr::OcrNodeList* tree, ocr::OcrNode* line,
                             ocr::OcrModeMask mode, std::int32_t x, std::int32_t x2, std::int32_t y,
                             int interpolated, std::uint16_t* out, std::uint32_t capacity,
                             std::int32_t* rect) const override {
        return extract != nullptr
                   ? extract(image, tree, line, mode, x, x2, y, interpolated, out, capacity, rect)
                   : StandInLanguageServices::PhraseExtractAtPoint(image, tree, line, mode, x, x2, y,
                                                                   interpolated, out, capacity, rect);
    }
};

struct TestLineReading final : ocr::StandInLineReading {
    std::int32_t (*lineChars)(ocr::OcrNodeList* tree, ocr::OcrNode* line, ocr::OcrModeMask mode,
                              ocr::OcrCharResult* records, std::uint32_t capacity,
                              ocr::OcrImage image) = nullptr;
    ocr::OcrNode* (*cloneLine)(ocr::OcrNodeList* tree, ocr::OcrNode* line) = nullptr;
    int (*lineCjk)(ocr::OcrNodeList* tree, const ocr::RecogOptions* options, ocr::OcrNode* line,
                   std::uint16_t language, ocr::OcrImage image) = nullptr;
    int (*lineAlpha)(const ocr::RecogOptions* options, ocr::OcrNodeList* tree, ocr::OcrNode* line,
                     std::uint16_t charsetFlags, ocr::OcrImage image) = nullptr;
    std::int32_t (*textLine)(ocr::OcrImage image, ocr::OcrNodeList* list, const ocr::KernelParams* params,
                             std::uint8_t* direction, int reserved, std::uint16_t* output,
                             std::uint32_t capacity) = nullptr;

    std::int32_t OcrRecogLineChars(ocr::OcrNodeList* tree, ocr::OcrNode* line, ocr::OcrModeMask mode,
                                   ocr::OcrCharResult* records, std::uint32_t capacity,
                                   ocr::OcrImage image) const override {
        return lineChars != nullptr
                   ? lineChars(tree, line, mode, records, capacity, image)
                   : StandInLineReading::OcrRecogLineChars(tree, line, mode, records, capacity, image);
    }
    ocr::OcrNode* OcrCloneLine(ocr::OcrNodeList* tree, ocr::OcrNode* line) const override {
        return cloneLine != nullptr ? cloneLine(tree, line) : StandInLineReading::OcrCloneLine(tree, line);
    }
    int OcrRecogLineCjk(ocr::OcrNodeList* tree, const ocr::RecogOptions* options, ocr::OcrNode* line,
                        std::uint16_t language, ocr::OcrImage image) const override {
        return lineCjk != nullptr ? lineCjk(tree, options, line, language, image)
                                  : StandInLineReading::OcrRecogLineCjk(tree, options, line, language, image);
    }
    int OcrRecogLineAlpha(const ocr::RecogOptions* options, ocr::OcrNodeList* tree, ocr::OcrNode* line,
                          std::uint16_t charsetFlags, ocr::OcrImage image) const override {
        return lineAlpha != nullptr
                   ? lineAlpha(options, tree, line, charsetFlags, image)
                   : StandInLineReading::OcrRecogLineAlpha(options, tree, line, charsetFlags, image);
    }
    std::int32_t OcrRecogTextLine(ocr::OcrImage image, ocr::OcrNodeList* list,
                                  const ocr::KernelParams* params, std::uint8_t* direction, int reserved,
                                  std::uint16_t* output, std::uint32_t capacity) const override {
        return textLine != nullptr ? textLine(image, list, params, direction, reserved, output, capacity)
                                   : StandInLineReading::OcrRecogTextLine(image, list, params, direction,
                                                                          reserved, output, capacity);
    }
};

// The sets a test fills: put back to empty and handed in by UseTestServices, which each test's set-up calls.
inline TestLanguage& Language() {
    static TestLanguage language;
    return language;
}
inline TestLineReading& Reading() {
    static TestLineReading reading;
    return reading;
}
inline void UseTestServices() {
    Language() = TestLanguage{};
    Reading() = TestLineReading{};
    ocr::OcrUseLanguage(&Language());
    ocr::OcrUseLineReading(&Reading());
}

}  // namespace testsupport
