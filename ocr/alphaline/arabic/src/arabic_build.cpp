// The Arabic build's frame: use-counted start and stop, the classifier contexts of one line and the
// result entries.
#include "alphaline_arabic/arabic_build.h"

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_recognizer.h"
#include "alphaline/trained_tables.h"
#include "alphaline/wide_line_result.h"
#include "alphaline_arabic/arabic_pipeline.h"

namespace alphaline::arabic {

namespace {

// After the pipeline a body's first candidate holds its character code.
const std::uint16_t* codeItself(int code, std::uint16_t* length) {
    // The caller gets a pointer into this variable, so it must outlive the call. It is one per
    // thread, and the next call on the same thread overwrites it, so the code has to be used or
    // copied before then.
    static thread_local std::uint16_t held;
    held = static_cast<std::uint16_t>(code);
    *length = 1;
    return &held;
}

Profile contextProfile() {
    Profile p;
    p.classCount = kClassCount;
    p.secondClassCount = kClassCount;
    p.shift0 = 7;
    p.shift1 = 5;
    return p;
}

}  // namespace

// The first call builds the one shared state and fills in the trained tables. Later calls return
// the same object, so the use count, class tables, lexicon hooks and matcher are common to all
// callers.
ArabicBuildState& State() {
    static ArabicBuildState state = [] {
        ArabicBuildState s;
        s.tables = &TrainedArabicTables();
        return s;
    }();
    return state;
}

// Only the first user fills the class tables and loads the word list, so the sub-language of a
// later nested call has no effect.
int AcquireLineRecognizer(std::int16_t subLanguage) {
    ArabicBuildState& s = State();
    int result = 1;
    if (s.useCount == 0) {
        result = InitClassTables(&s.classes) ? 1 : 0;
        // The word list serves the base-form search only; a failed map is not reported.
        if (s.lexicon.load) s.lexicon.load(static_cast<std::uint16_t>(subLanguage));
    }
    // The count rises whatever the result, so each call needs its own release.
    ++s.useCount;
    return result;
}

int ReleaseLineRecognizer() {
    ArabicBuildState& s = State();
    if (s.useCount == 0) return 1;
    // After two acquires the first release only lowers the count to 1, and the second unloads the
    // word list. A release at count 0 stops above, so the count can't go negative.
    if (--s.useCount == 0 && s.lexicon.unload) s.lexicon.unload();
    return 1;
}

bool CreateClassifierContexts(ClassifierContext* contexts[2]) {
    // Static, so the address placed in the context stays valid after this function returns.
    static const Profile profile = contextProfile();
    LineRecognitionContext made;
    made.profile = &profile;
    if (!alphaline::CreateClassifierContexts(&made)) {
        contexts[0] = contexts[1] = nullptr;
        return false;
    }
    contexts[0] = made.classifier[0];
    contexts[1] = made.classifier[1];
    return true;
}

void FreeClassifierContexts(ClassifierContext* contexts[2]) {
    LineRecognitionContext made;
    made.classifier[0] = contexts[0];
    made.classifier[1] = contexts[1];
    // The shared function works on a whole recognition context, so the two pointers are put back
    // into an otherwise default one.
    alphaline::FreeClassifierContexts(&made);
    contexts[0] = contexts[1] = nullptr;
}

int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t, ocr::OcrImage image) {
    if (!LineSizeAccepted(image)) return 0;
    ClassifierContext* contexts[2];
    if (!CreateClassifierContexts(contexts)) return 0;
    ArabicBuildState& s = State();
    TableMatcher tables(contexts, s.tables);
    // A matcher set in the state takes precedence over the one built from the trained tables.
    ArabicMatcher* matcher = s.matcher ? s.matcher : &tables;
    ComponentPool pool{};
    // Only the low byte of the character set is passed on: 0x0123 becomes 0x23.
    const bool ok = RecognizeLinePipeline(matcher, image, &pool, static_cast<std::uint8_t>(charset & 0xFF));
    // The result is written only on success and before the pool is freed, because it is read from
    // the pool's records. Both frees below run on failure too.
    if (ok) WriteWideLineResult(&pool, image, result, codeItself, kMaxEntries);
    FreeComponentPool(&pool);
    FreeClassifierContexts(contexts);
    return ok ? 1 : 0;
}

}  // namespace alphaline::arabic
