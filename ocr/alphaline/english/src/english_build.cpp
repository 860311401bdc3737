// The English build: the engine over the 98-class tables with a sub-language.
#include "alphaline_english/english_build.h"

#include "alphaline/class_tables.h"
#include "alphaline/line_recognizer.h"
#include "alphaline/trained_tables.h"

namespace alphaline::english {

// Runs the shared recognizer entries with this build's profile and one state record that lasts for
// the whole process. The record is made on the first call and already points at the trained
// English tables. SetClassifierTables changes that same record, so the acquire, release and
// recognize entries receive the state with whichever set was put in last.
LineRecognizerState& State() {
    static LineRecognizerState state = [] {
        LineRecognizerState s;
        s.tables = &TrainedEnglishTables();
        return s;
    }();
    return state;
}

// Just the pointer is stored, so a caller's set must outlive its use here.
void SetClassifierTables(const ClassifierTables* tables) {
    State().tables = tables ? tables : &TrainedEnglishTables();
}

int AcquireLineRecognizer(std::int16_t subLanguage) {
    return AcquireBuild(BuildProfile(), &State(), subLanguage);
}

int ReleaseLineRecognizer() {
    return ReleaseBuild(BuildProfile(), &State());
}

int RecognizeTextLine(std::uint8_t* result, std::int32_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image) {
    return RecognizeLine(BuildProfile(), &State(), result, charset, subLanguage, image);
}

int RecognizeSingleGlyph(std::uint8_t* output, std::uint16_t shapeHint, std::uint8_t charset, std::int16_t,
                         ocr::OcrImage image) {
    return RecognizeGlyph(BuildProfile(), &State(), output, shapeHint, charset, image);
}

}  // namespace alphaline::english
