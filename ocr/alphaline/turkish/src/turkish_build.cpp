// The Turkish build of the alphabetic line recognizer (Turkish lines, code page 1254): its parameters and its
// entries over its own state.
#include "alphaline_turkish/turkish_build.h"
#include "alphaline/second_build_seat.h"
#include "alphaline_turkish/turkish_classes.h"
#include "alphaline_turkish/turkish_words.h"

namespace alphaline::turkish {

namespace {

constexpr ClassTypeRun kOwnTypes[] = {{94, 99, 5}, {100, 105, 3}};

const ZoneGroup kOwnZones[] = {
    {0x4, "\xD0"},              // Ğ
    {0x5, "\xD6\xDC\xF6\xFC"},  // Ö Ü ö ü
    {0x9, "\xE7\xFE"},          // ç ş
    {0xC, "\xF0"},              // ğ
    {0xD, "\xC7\xDE"},          // Ç Ş
    {0x42, "\xFD"},             // ı
    {0x44, "\xDD"},             // İ
};

// Sub-language 2: the 12 Turkish letters 0x1.
void fillOwnMasks(const SecondBuildTables& t, std::uint16_t* table, std::int16_t s) {
    if (s != 2) return;
    for (int k = kFirstOwnClass; k < t.profile.classCount; ++k)
        table[k] = 0x1;
}

const char* listFileName(std::uint16_t) {
    return "dict_tky.dat";
}

langres::MappedSlot& listSlot() {
    return BuildWordList();
}

// Splits the build refuses: d into c l, a well-read h into a stroke and dotless i, n into r and dotless i,
// u with diaeresis into i i.
const SplitRefusal kSplitRefusals[] = {{"d", "c", "l", false},
                                       {"h", "1Il", "\xFD", true},
                                       {"n", "r", "\xFD", false},
                                       {"\xFC\xDC", "i", "i", false}};

}  // namespace

const SecondBuildSpec& BuildSpec() {
    static const SecondBuildSpec spec = [] {
        SecondBuildSpec s;
        s.codePage = kCodePage;
        s.tag = "DTK2";
        SetOwnClasses(&s, kClassCount, kOwnCodes, kOwnTypes, kConfusionGroups, kOwnZones);
        s.strongReference = "abdeghkmnquyABDEFGHKMNQRTUY2345689";
        s.weakReference = "abcdeghkmnoqrsuvwxyzABCDEFGHIKMNOPQRSTUVWXYZ02345689&";
        s.weakOwnLetters = false;
        s.sizeAmbiguousExtra = "\xC7\xD6\xDC\xDE\xE7\xF6\xFC\xFE";
        s.slantExtra = "\xDD\xFD";
        s.plainZoneRows = true;
        s.stackedJoin = StackedJoin::kSizeTest;
        s.fillOwnMasks = &fillOwnMasks;
        s.listFileName = &listFileName;
        s.steps.wordSuggestions = false;
        s.steps.scriptPass = &ReadTurkishWordsAgain;
        // Word passes: the build's correction tables and its letter case.
        s.relaxedCorrection = kRelaxedCorrectionCodes;
        s.caseBySize = kCaseBySizeCodes;
        s.joinableMarks = kJoinableMarkCodes;
        s.wordTextLimit = 21;
        s.correctableLength = 20;
        s.steps.casePass = &NormalizeTurkishLetterCase;
        // The merging pass.
        s.mergePunctuation = "@#&()-_+;:',./";
        s.shapeLookAlike = "bhjloBIJOSZ015|";
        s.mergeForm.leadingRules = &RecheckDotBeforeMerging;
        s.mergePunctuationRule = &RecheckColonBeforeMerging;
        // The splitting passes.
        s.splitPatternLength = 21;
        SetSplitRefusals(&s, kSplitRefusals);
        // The grouping passes.
        s.groupTextLimit = 21;
        s.groupLongestWord = 14;
        s.stackedRecheck.detachedMarks = "\xD0\xD6\xDC\xDD\xF0\xF6\xFC\xFD";  // Ğ Ö Ü İ ğ ö ü ı
        s.stackedRecheck.stackedPunctuation = false;
        return s;
    }();
    return spec;
}

using Seat = SecondBuildSeat<&BuildSpec, &kWordHooks>;

const SecondBuildTables& BuildTables() {
    return Seat::tables();
}
LineRecognizerState& State() {
    return Seat::state();
}
langres::MappedSlot& WordList() {
    return listSlot();
}
void SetClassifierTables(const ClassifierTables* tables) {
    Seat::setClassifierTables(tables);
}
int AcquireLineRecognizer() {
    return Seat::acquire({&listSlot(), nullptr}, 0);
}
int ReleaseLineRecognizer() {
    return Seat::release({&listSlot(), nullptr});
}
int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image) {
    return Seat::recognize(result, charset, subLanguage, image);
}

}  // namespace alphaline::turkish
