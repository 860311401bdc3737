// The Western European build's frame: its word lists (a word list and, for the compound languages, a
// root-word list), start and stop without a use count, its crowded-line check and the single-glyph entry.
#include "alphaline_we/we_build.h"

#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/second_build_seat.h"
#include "alphaline/word_list_file.h"
#include "alphaline_we/we_classes.h"
#include "alphaline_we/we_words.h"

namespace alphaline::we {

using Seat = SecondBuildSeat<&BuildSpec, &kWordHooks>;

const SecondBuildTables& BuildTables() {
    return Seat::tables();
}
LineRecognizerState& State() {
    return Seat::state();
}
WesternWordLists& WordLists() {
    return BuildWordLists();
}
void SetClassifierTables(const ClassifierTables* tables) {
    Seat::setClassifierTables(tables);
}

int LoadLexicon(std::uint16_t s) {
    return MapWesternLexicon(&BuildWordLists(), s);
}

void UnloadLexicon() {
    UnmapWesternLexicon(&BuildWordLists());
}

int AcquireLineRecognizer(std::int16_t subLanguage) {
    LoadLexicon(static_cast<std::uint16_t>(subLanguage));
    InitSecondClassTables(BuildTables(), &State());
    return 1;
}

int ReleaseLineRecognizer() {
    UnloadLexicon();
    return 1;
}

int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image) {
    return Seat::recognize(result, charset, subLanguage, image);
}

int CheckComponentCount(const ComponentRecord* group) {
    std::uint32_t n = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next)
        ++n;
    if (n > 1024) return 2;
    const std::uint32_t width = static_cast<std::uint16_t>(group->xMax - group->xMin + 1);
    if (14 * n >= 15 * width) return 2;
    if (n < 11) return 0;
    return 5 * width < 48 * n ? 1 : 0;
}

bool ClassifySingleGlyph(LineRecognitionContext* context, ComponentRecord* record, std::uint16_t charset,
                         std::uint16_t subLanguage) {
    const SecondBuildTables& tables = *context->profile->secondTables;
    const auto s = static_cast<std::int16_t>(subLanguage);
    std::uint16_t masks[kMaxClasses];
    BuildClassMaskTable(tables, masks, s);
    context->classMask = masks;
    context->callerMask = CallerMask(tables, static_cast<std::int16_t>(charset), s);
    context->subLanguage = subLanguage;
    // The whole image is one glyph: no size class narrows the classes it is matched against.
    const GlyphDescriptor d{static_cast<std::uint16_t>(record->width()),
                            static_cast<std::uint16_t>(record->height()), 0, record->bitmap};
    CandidateBlock block;
    const int found =
        record->bitmap ? ClassifyGlyph(context, d, &block, static_cast<std::uint8_t>(charset)) : -1;
    context->classMask = nullptr;
    if (found < 1) {
        // A glyph that cannot be classified becomes a space record.
        record->space = 1;
        record->candidateCount = 1;
        record->candidates[0] = ' ';
        record->distances[0] = 0;
        return true;
    }
    record->candidateCount = block.count;
    for (int i = 0; i < block.count; ++i) {
        record->candidates[i] = tables.classToCode[block.classes[i]];
        record->distances[i] = block.distances[i];
    }
    return true;
}

int RecognizeSingleGlyph(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                         ocr::OcrImage image) {
    LineRecognitionContext context;
    context.profile = &BuildTables().profile;
    context.state = &State();
    if (!CreateClassifierContexts(&context) || !context.classifier[0]) {
        FreeClassifierContexts(&context);
        return 0;
    }
    const int width = image.header && image.bits ? image.header->biWidth : 0;
    const int height = image.header && image.bits ? image.header->biHeight : 0;
    const std::size_t bytes = width > 0 && height > 0 ? static_cast<std::size_t>(width) * height : 0;
    auto* bitmap = static_cast<std::uint8_t*>(std::malloc(bytes ? bytes : 1));
    if (!bitmap) {
        FreeClassifierContexts(&context);
        return 0;
    }
    std::memset(bitmap, 0xFF, bytes);
    if (bytes) UnpackLineBitmap(image, bitmap);
    ComponentRecord record{};
    record.xMax = static_cast<std::int16_t>(width - 1);
    record.yMax = static_cast<std::int16_t>(height - 1);
    record.bitmap = bytes ? bitmap : nullptr;
    ClassifySingleGlyph(&context, &record, charset, subLanguage);
    const int n = record.candidateCount;
    result[0] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i)
        result[1 + i] = static_cast<std::uint8_t>(record.candidates[i]);
    const std::uint16_t best = record.distances[0];
    result[1 + n] = best >= 4096 ? 255 : static_cast<std::uint8_t>(best >> 5);
    std::free(bitmap);
    FreeClassifierContexts(&context);
    return 1;
}

}  // namespace alphaline::we
