// The Western European build's frame: its word lists (a word list and, for the compound languages, a
// root-word list), start and stop without a use count, its crowded-line check and the single-glyph entry.
#include "alphaline_we/we_build.h"

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/second_build_seat.h"
#include "alphaline/single_glyph.h"
#include "alphaline/word_list_file.h"
#include "alphaline_we/we_classes.h"
#include "alphaline_we/we_words.h"

namespace alphaline::we {

using Seat = SecondBuildSeat<&BuildSpec, &kWordHooks>;

// The same `SecondBuildSeat` instance, made from `BuildSpec` and `kWordHooks`, stands behind the
// tables, the state, the classifier tables and line recognition, so whatever is set through one of
// these functions is shared by the others.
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

// A list that is already mapped stays, so changing the language takes `UnloadLexicon` first. After
// French (2), a call with 3 leaves the French words in place.
int LoadLexicon(std::uint16_t s) {
    return MapWesternLexicon(&BuildWordLists(), s);
}

void UnloadLexicon() {
    UnmapWesternLexicon(&BuildWordLists());
}

// Gives 1 whatever `LoadLexicon` returned, so the result does not tell whether a word list is
// mapped.
int AcquireLineRecognizer(std::int16_t subLanguage) {
    LoadLexicon(static_cast<std::uint16_t>(subLanguage));
    InitSecondClassTables(BuildTables(), &State());
    return 1;
}

// With no use count kept, one release unmaps the process-wide lists for every user of the build.
int ReleaseLineRecognizer() {
    UnloadLexicon();
    return 1;
}

int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image) {
    return Seat::recognize(result, charset, subLanguage, image);
}

int CheckComponentCount(const ComponentRecord* group) {
    return CheckDenseComponentCount(group);
}

// Runs as the callback of `RecognizeSingleGlyph` and needs `context->profile` set beforehand,
// since the tables are read through it. The class mask, caller mask and sub-language go into the
// context before the classifier is called with it.
bool ClassifySingleGlyph(LineRecognitionContext* context, ComponentRecord* record, std::uint16_t charset,
                         std::uint16_t subLanguage) {
    const SecondBuildTables& tables = *context->profile->secondTables;
    const auto s = static_cast<std::int16_t>(subLanguage);
    std::uint16_t masks[kMaxClasses];
    BuildClassMaskTable(tables, masks, s);
    context->classMask = masks;
    context->callerMask = CallerMask(tables, static_cast<std::int16_t>(charset), s);
    context->subLanguage = subLanguage;
    ClassifyWholeGlyph(context, record, static_cast<std::uint8_t>(charset), tables.classToCode, 0);
    // `masks` lives on this function's stack, so the pointer must not stay in the context after
    // the return.
    context->classMask = nullptr;
    return true;
}

int RecognizeSingleGlyph(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                         ocr::OcrImage image) {
    LineRecognitionContext context;
    context.profile = &BuildTables().profile;
    context.state = &State();
    return RecognizeWholeImageGlyph(&context, &ClassifySingleGlyph, result, charset, subLanguage, image);
}

}  // namespace alphaline::we
