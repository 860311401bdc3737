// The Vietnamese build's frame: its state, start and stop, the look-alike tables, the line entry and the
// single-glyph entry.
#include "alphaline_vietnamese/viet_build.h"

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_recognizer.h"
#include "alphaline/single_glyph.h"
#include "alphaline/trained_tables.h"
#include "alphaline/wide_line_result.h"

namespace alphaline::vietnamese {

BuildState& State() {
    static BuildState state = [] {
        BuildState fresh;
        fresh.engine.tables = &TrainedVietnameseTables();
        return fresh;
    }();
    return state;
}

void SetClassifierTables(const ClassifierTables* tables) {
    State().engine.tables = tables ? tables : &TrainedVietnameseTables();
}

int AcquireLineRecognizer(int) {
    LoadLexicon(kVietSubLanguage);
    return InitClassTables();
}

int ReleaseLineRecognizer() {
    UnloadLexicon();
    return 1;
}

int InitClassTables() {
    LineRecognizerState& s = State().engine;
    BuildConfusionGroups(s.alternates, s.alternateCounts, kClassCount);
    for (int k = 0; k < kClassCount; ++k)
        s.classType[k] = VietClassType(k);
    return 1;
}

void BuildConfusionGroups(std::uint16_t (*alternates)[10], std::uint8_t* counts, int classCount) {
    alphaline::BuildConfusionGroups(VietnameseProfile(), alternates, counts, classCount);
}

bool CreateClassifierContexts(LineRecognitionContext* context) {
    context->profile = &VietnameseProfile();
    if (alphaline::CreateClassifierContexts(context)) return true;
    context->classifier[0] = context->classifier[1] = nullptr;
    return false;
}

bool FreeClassifierContexts(LineRecognitionContext* context) {
    return alphaline::FreeClassifierContexts(context);
}

std::uint16_t LineClassMask(std::uint16_t charset, std::uint16_t subLanguage) {
    if ((charset & 1) && subLanguage >= 2 && subLanguage <= 15)
        charset = static_cast<std::uint16_t>(charset | (2u << subLanguage));
    return charset;
}

int RecognizeTextLine(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                      ocr::OcrImage image) {
    if (!LineSizeAccepted(image)) return 0;
    LineRecognitionContext context;
    context.state = &State().engine;
    if (!vietnamese::CreateClassifierContexts(&context)) return 0;
    ComponentPool pool;
    const bool read = RecognizeLinePipeline(&context, image, &pool, charset, subLanguage);
    // The pipeline has turned the records' classes into character codes.
    if (read) WriteWideLineResult(&pool, image, result, nullptr, kResultEntries);
    FreeComponentPool(&pool);
    vietnamese::FreeClassifierContexts(&context);
    return read ? 1 : 0;
}

bool ClassifyIsolatedGlyph(LineRecognitionContext* context, ComponentRecord* record, std::uint16_t charset,
                           std::uint16_t subLanguage) {
    context->classMask = kVietClassMaskTable;
    context->callerMask = LineClassMask(charset, subLanguage);
    context->subLanguage = subLanguage;
    // A glyph that cannot be read is reported as a space: the space record's class 32 is no reading of it.
    ClassifyWholeGlyph(context, record, static_cast<std::uint8_t>(charset), kClassToCode, 1);
    context->classMask = nullptr;
    return true;
}

int RecognizeSingleGlyph(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                         ocr::OcrImage image) {
    LineRecognitionContext context;
    context.profile = &VietnameseProfile();
    context.state = &State().engine;
    return RecognizeWholeImageGlyph(&context, &ClassifyIsolatedGlyph, result, charset, subLanguage, image);
}

}  // namespace alphaline::vietnamese
