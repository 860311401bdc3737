// The single-glyph frame: the image unpacked into one record, classified by the build, written out.
#include "alphaline/single_glyph.h"

#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/components.h"

namespace alphaline {

// Leaves character codes in the record, not class numbers. A record without a bitmap, or one for
// which the classifier finds nothing, becomes a space with the build's own distance.
void ClassifyWholeGlyph(LineRecognitionContext* context, ComponentRecord* record, std::uint8_t charset,
                        const std::uint16_t* classToCode, std::uint16_t spaceDistance) {
    const GlyphDescriptor d{static_cast<std::uint16_t>(record->width()),
                            static_cast<std::uint16_t>(record->height()), 0, record->bitmap};
    CandidateBlock block;
    const int found = record->bitmap ? ClassifyGlyph(context, d, &block, charset) : -1;
    if (found < 1) {
        record->space = 1;
        record->candidateCount = 1;
        record->candidates[0] = ' ';
        record->distances[0] = spaceDistance;
        return;
    }
    record->candidateCount = block.count;
    for (int i = 0; i < block.count; ++i) {
        record->candidates[i] = classToCode[block.classes[i]];
        record->distances[i] = block.distances[i];
    }
}

// Writes the candidate count, then the low byte of each candidate, then one distance byte, so
// three candidates fill five bytes of the result. Returns 0, with the result untouched, when the
// contexts or the bitmap cannot be made.
int RecognizeWholeImageGlyph(LineRecognitionContext* context, WholeImageStep classify, std::uint8_t* result,
                             std::uint16_t charset, std::uint16_t subLanguage, ocr::OcrImage image) {
    if (!CreateClassifierContexts(context) || !context->classifier[0]) {
        // Creation may have succeeded in part, so the contexts are freed on this path too.
        FreeClassifierContexts(context);
        return 0;
    }
    const int width = image.header && image.bits ? image.header->biWidth : 0;
    const int height = image.header && image.bits ? image.header->biHeight : 0;
    // A missing image or a size that is not positive gives 0 bytes; the record then has no bitmap.
    const std::size_t bytes = width > 0 && height > 0 ? static_cast<std::size_t>(width) * height : 0;
    // At least one byte is requested, so that null can only mean a failed allocation.
    auto* bitmap = static_cast<std::uint8_t*>(std::malloc(bytes ? bytes : 1));
    if (!bitmap) {
        FreeClassifierContexts(context);
        return 0;
    }
    std::memset(bitmap, 0xFF, bytes);
    if (bytes) UnpackLineBitmap(image, bitmap);
    ComponentRecord record{};
    record.xMax = static_cast<std::int16_t>(width - 1);
    record.yMax = static_cast<std::int16_t>(height - 1);
    record.bitmap = bytes ? bitmap : nullptr;
    classify(context, &record, charset, subLanguage);
    const int n = record.candidateCount;
    result[0] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i)
        result[1 + i] = static_cast<std::uint8_t>(record.candidates[i]);
    const std::uint16_t best = record.distances[0];
    // A distance below 4096 is scaled to 0 to 127 (1000 gives 31); anything larger becomes 255.
    result[1 + n] = best >= 4096 ? 255 : static_cast<std::uint8_t>(best >> 5);
    // The record is local and its bitmap ends here, so the classify step must neither free nor
    // keep it.
    std::free(bitmap);
    FreeClassifierContexts(context);
    return 1;
}

}  // namespace alphaline
