// The Central European build's entries over its own state.
#include "alphaline_ce/ce_build.h"
#include "alphaline/fixture_tables.h"
#include "alphaline_ce/ce_word_check.h"

namespace alphaline::ce {

namespace {

SecondWordList wordListSlots() {
    return {&WordList().slot, &WordList().subLanguage};
}

}  // namespace

const SecondBuildTables& BuildTables() {
    static SecondBuildTables tables;
    static const bool made = [] {
        MakeSecondBuildTables(BuildSpec(), &tables);
        tables.profile.words = &kWordHooks;
        return true;
    }();
    (void)made;
    return tables;
}

LineRecognizerState& State() {
    static LineRecognizerState state = [] {
        LineRecognizerState s;
        s.tables = &FixtureSecondTables(BuildTables());
        return s;
    }();
    return state;
}

WordListState& WordList() {
    return BuildWordList();
}

void SetClassifierTables(const ClassifierTables* tables) {
    State().tables = tables ? tables : &FixtureSecondTables(BuildTables());
}

int AcquireLineRecognizer(std::int16_t subLanguage) {
    return AcquireSecondBuild(BuildTables(), &State(), wordListSlots(),
                              static_cast<std::uint16_t>(subLanguage));
}

int ReleaseLineRecognizer() {
    return ReleaseSecondBuild(&State(), wordListSlots());
}

int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image) {
    return RecognizeSecondTextLine(BuildTables(), &State(), result, charset, subLanguage, image);
}

}  // namespace alphaline::ce
