// The alphanumeric build: the engine over the 62-class tables and the 14-class second set.
#include "alphaline_alnum/alnum_build.h"

#include "alphaline/class_tables.h"
#include "alphaline/line_recognizer.h"
#include "alphaline/trained_tables.h"

namespace alphaline::alnum {

// The acquire, release and recognise calls here hand the shared engine this build's profile and
// one process-wide state. That state is created on first use with the trained tables already set,
// so calling SetClassifierTables is optional.
LineRecognizerState& State() {
    static LineRecognizerState state = [] {
        LineRecognizerState s;
        s.tables = &TrainedAlnumTables();
        return s;
    }();
    return state;
}

// Null goes back to the trained tables. Only the pointer is stored, so the caller's tables must
// stay alive while they are set.
void SetClassifierTables(const ClassifierTables* tables) {
    State().tables = tables ? tables : &TrainedAlnumTables();
}

int AcquireLineRecognizer() {
    return AcquireBuild(BuildProfile(), &State(), 0);
}

int ReleaseLineRecognizer() {
    return ReleaseBuild(BuildProfile(), &State());
}

int RecognizeTextLine(std::uint8_t* result, std::int32_t charset, ocr::OcrImage image) {
    return RecognizeLine(BuildProfile(), &State(), result, charset, 0, image);
}

int RecognizeSingleGlyph(std::uint8_t* output, std::uint16_t shapeHint, std::uint8_t charset,
                         ocr::OcrImage image) {
    return RecognizeGlyph(BuildProfile(), &State(), output, shapeHint, charset, image);
}

}  // namespace alphaline::alnum
