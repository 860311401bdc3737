// A line reader for the OCR engine core that recognises nothing: every character node of a line
// reads as U+FFFD with its box in the image's pixels, rows from the top. Tests of the engine core hand it in
// as character recognition hands in its line reading, to see what the core does with a line's records;
// the ocr tool's kernel commands use it to show the kernel's characters while no line recognizer is linked.
#pragma once
#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/engine_services.h"
#include "ocrcore/packed_rect.h"
#include "testsupport/ocr_test_services.h"

namespace testsupport {

// One record per character node of the line, then the end record; a record is kept for the end.
inline std::int32_t BoxReaderLineChars(ocr::OcrNodeList*, ocr::OcrNode* line, ocr::OcrModeMask,
                                       ocr::OcrCharResult* records, std::uint32_t capacity,
                                       ocr::OcrImage image) {
    if (ocr::OcrTakeCancel()) return -6;
    if (records == nullptr || capacity < 1 || line == nullptr || image.header == nullptr) return -1;
    const int width = image.header->biWidth;
    const int height = image.header->biHeight;
    std::uint32_t n = 0;
    for (const ocr::OcrNode* c = line->firstChild; c != nullptr && n + 1 < capacity; c = c->next) {
        ocr::PackedRect box = c->box;
        // Characters of vertical lines are held in the turned frame.
        if (c->orient == 1)
            ocr::deRotationRECT(&box, 1, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width));
        ocr::OcrCharResult& r = records[n++];
        r = ocr::OcrCharResult{box.left, height - 1 - box.top, box.right, height - 1 - box.bottom, 1, {}};
        r.candidates[0] = 0xFFFD;
    }
    records[n] = ocr::OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
    return 0;
}

// The kernel's line entry: each character of the first group's first line as left, top, right, bottom
// (rows from the top), count 1 and U+FFFD, then 0xFFFF; the reading direction stays 0.
inline std::int32_t BoxReaderTextLine(ocr::OcrImage image, ocr::OcrNodeList* list, const ocr::KernelParams*,
                                      std::uint8_t* direction, int, std::uint16_t* output,
                                      std::uint32_t capacity) {
    const ocr::OcrNode* line =
        list != nullptr && list->firstGroup != nullptr ? list->firstGroup->firstChild : nullptr;
    if (line == nullptr) {
        if (output != nullptr && capacity > 0) output[0] = 0xFFFF;
        return -3;
    }
    const int h = image.header != nullptr ? image.header->biHeight : 0;
    std::uint32_t n = 0;
    for (const ocr::OcrNode* c = line->firstChild; c != nullptr && output != nullptr && n + 7 < capacity;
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

// Hands the engine the test's line reading (ocr_test_services.h) with both readers set; the language
// services are left as they are.
inline void InstallOcrBoxReader() {
    Reading() = TestLineReading{};
    Reading().lineChars = BoxReaderLineChars;
    Reading().textLine = BoxReaderTextLine;
    ocr::OcrUseLineReading(&Reading());
}

}  // namespace testsupport
