// Start, stop and line recognition of a second-generation build over its own state.
#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_recognizer.h"
#include "alphaline/second_generation.h"
#include "alphaline/word_list_file.h"

namespace alphaline {

// Returns 1 when a list is mapped. A list already in the slot is kept whatever sub-language is
// asked for, and the recorded sub-language changes only after a new mapping succeeds.
int LoadSecondLexicon(const SecondBuildTables& tables, SecondWordList list, std::uint16_t subLanguage) {
    if (list.slot->mapped()) return 1;
    const SecondBuildSpec& spec = *tables.spec;
    const char* name = spec.listFileName ? spec.listFileName(subLanguage) : nullptr;
    if (!name || !MapWordListFile(list.slot, name, spec.tag)) return 0;
    if (list.subLanguage) *list.subLanguage = subLanguage;
    return 1;
}

int AcquireSecondBuild(const SecondBuildTables& tables, LineRecognizerState* state, SecondWordList list,
                       std::uint16_t subLanguage) {
    if (state->useCount == 0) {
        // The result is ignored, so a build without a word list still starts.
        LoadSecondLexicon(tables, list, subLanguage);
        state->tablesResult = InitSecondClassTables(tables, state);
        state->useCount = 1;
        return state->tablesResult ? 1 : 0;
    }
    // Later acquires only count; their sub-language has no effect until the count has gone back to
    // 0.
    state->useCount = static_cast<std::uint16_t>(state->useCount + 1);
    return 1;
}

int ReleaseSecondBuild(LineRecognizerState* state, SecondWordList list) {
    // A release without an acquire leaves the count at 0.
    if (state->useCount == 0) return 1;
    // Only the last release unmaps the list. The class tables stay in the state and are refilled
    // by the next first acquire.
    if (--state->useCount == 0) list.slot->unmap();
    return 1;
}

int RecognizeSecondTextLine(const SecondBuildTables& tables, LineRecognizerState* state, std::uint8_t* result,
                            std::int16_t charset, std::int16_t subLanguage, ocr::OcrImage image) {
    // The size is checked before anything is allocated, so this exit has nothing to free.
    if (!LineSizeAccepted(image)) return 0;
    LineRecognitionContext context;
    context.profile = &tables.profile;
    context.state = state;
    if (!CreateClassifierContexts(&context) || !context.classifier[0]) return 0;
    ComponentPool pool;
    if (!RecognizeSecondLinePipeline(&context, image, &pool, charset, subLanguage)) {
        FreeComponentPool(&pool);
        FreeClassifierContexts(&context);
        return 0;
    }
    // The result is written from the pool, so this must come before the pool is freed; on the
    // failure paths above this function leaves result untouched.
    WriteLineResult(&pool, image, result);
    FreeComponentPool(&pool);
    FreeClassifierContexts(&context);
    return 1;
}

}  // namespace alphaline
