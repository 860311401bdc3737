// The Central European build's entries over its own state.
#include "alphaline_ce/ce_build.h"
#include "alphaline/second_build_seat.h"
#include "alphaline_ce/ce_word_check.h"

namespace alphaline::ce {

namespace {

// Binds the shared SecondBuildSeat to this build's spec and word hooks and forwards the public
// entries to it. Acquire and release both receive pointers into the one list behind
// BuildWordList(), so they work on the same slot and sub-language that WordList() exposes.
SecondWordList wordListSlots() {
    return {&WordList().slot, &WordList().subLanguage};
}

}  // namespace

using Seat = SecondBuildSeat<&BuildSpec, &kWordHooks>;

const SecondBuildTables& BuildTables() {
    return Seat::tables();
}
LineRecognizerState& State() {
    return Seat::state();
}
WordListState& WordList() {
    return BuildWordList();
}
void SetClassifierTables(const ClassifierTables* tables) {
    Seat::setClassifierTables(tables);
}
int AcquireLineRecognizer(std::int16_t subLanguage) {
    // The cast turns a negative sub-language into a large number, -1 into 65535, which matches
    // none of the listed languages 2 to 8.
    return Seat::acquire(wordListSlots(), static_cast<std::uint16_t>(subLanguage));
}
int ReleaseLineRecognizer() {
    return Seat::release(wordListSlots());
}
int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image) {
    return Seat::recognize(result, charset, subLanguage, image);
}

}  // namespace alphaline::ce
