// The Cyrillic build of the alphabetic line recognizer (Russian lines, code page 1251): its parameters and
// its entries over its own state.
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline/second_build_seat.h"
#include "alphaline_cyrillic/cyrillic_classes.h"
#include "alphaline_cyrillic/cyrillic_grouping.h"
#include "alphaline_cyrillic/cyrillic_merging.h"
#include "alphaline_cyrillic/cyrillic_words.h"

namespace alphaline::cyrillic {

namespace {

constexpr ClassTypeRun kOwnTypes[] = {{94, 94, 5}, {95, 95, 3}, {96, 127, 5}, {128, 159, 3}, {160, 162, 16}};

const ZoneGroup kOwnZones[] = {
    {0x2, "\xE0\xE5\xAB\xBB"},  // а е « »
    // в г ж з и к л м н о п с т х ч ш ъ ы ь э ю я
    {0x3, "\xE2\xE3\xE6\xE7\xE8\xEA\xEB\xEC\xED\xEE\xEF\xF1\xF2\xF5\xF7\xF8\xFA\xFB\xFC\xFD\xFE\xFF"},
    {0x4, "\xA8\xC0\xC1\xC5\xE1\xB9"},  // Ё А Б Е б №
    // В Г Ж З И Й К Л М Н О П Р С Т У Ф Х Ч Ш Ъ Ы Ь Э Ю Я й
    {0x5,
     "\xC2\xC3\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD7\xD8\xDA\xDB\xDC\xDD"
     "\xDE\xDF\xE9"},
    {0x6, "\xB8"},              // ё
    {0x9, "\xE4\xF3"},          // д у
    {0xB, "\xF0\xF6\xF9"},      // р ц щ
    {0xD, "\xC4\xD6\xD9\xF4"},  // Д Ц Щ ф
};

// Every sub-language but 1: every class from 94 on 0x8.
void fillOwnMasks(const SecondBuildTables& t, std::uint16_t* table, std::int16_t s) {
    if (s == 1) return;
    for (int k = kFirstOwnClass; k < t.profile.classCount; ++k)
        table[k] = 0x8;
}

const char* listFileName(std::uint16_t) {
    return "dict_ru.dat";
}

langres::MappedSlot& listSlot() {
    return BuildWordList();
}

// Splits the build refuses: d into c l, a well-read h into a stroke and e.
const SplitRefusal kSplitRefusals[] = {{"d", "c", "l", false}, {"h", "1Il", "\xFD", true}};

}  // namespace

const SecondBuildSpec& BuildSpec() {
    static const SecondBuildSpec spec = [] {
        SecondBuildSpec s;
        s.codePage = kCodePage;
        s.tag = "DRU2";
        SetOwnClasses(&s, kClassCount, kOwnCodes, kOwnTypes, kConfusionGroups, kOwnZones);
        s.strongReference = "adeghmquADEFGNQRUY2345689\xC0\xC1\xC5\xE0\xE1\xE5";
        s.weakReference = "abcdeghkmnoqrsuvwxyzABCDEFGHIKMNOPQRSTUVWXYZ02345689&\xC0\xC1\xC5\xE0\xE1\xE5";
        s.weakOwnLetters = false;
        s.sizeAmbiguousExtra = "\xC7\xD6\xDA\xDE\xE7\xF6\xFA\xFE";
        s.plainZoneRows = true;
        s.stackedJoin = StackedJoin::kSizeTest;
        s.fillOwnMasks = &fillOwnMasks;
        s.listFileName = &listFileName;
        s.steps.wordSuggestions = true;
        s.steps.narrowGapRule = true;  // the Greek word-space member
        s.steps.runTogetherSplit = true;
        // Word passes: suggestions, look-alikes, correction tables, letter case and the run-together split.
        s.words = &WordSpec();
        s.relaxedCorrection = kRelaxedCorrectionCodes;
        s.caseBySize = kCaseBySizeCodes;
        s.joinableMarks = kJoinableMarkCodes;
        s.wordTextLimit = 22;
        s.correctableLength = 21;
        s.steps.scriptPass = &ResolveCyrillicLookAlikes;
        s.steps.casePass = &NormalizeCyrillicLetterCase;
        s.steps.codePass = &SplitRunTogetherWords;
        // The merging pass: no rule for "?"; the numero sign; no "i" after an x-height soft or hard sign.
        s.mergePunctuation = "@#&()-_+;:',./";
        s.shapeLookAlike = "bhjloBIJOSZ015|";
        s.noIotaAfter = "b\xDA\xDC\xFA\xFC";
        s.characterRules = &CyrillicCharacterRules;
        // The splitting passes.
        s.fragmentExtra = "b\xDC\xF1\xFC";
        s.splitPatternLength = 22;
        SetSplitRefusals(&s, kSplitRefusals);
        // The grouping passes.
        s.groupTextLimit = 22;
        s.groupLongestWord = 14;
        s.groupHooks = CyrillicGroupRules();
        s.stackedRecheck.detachedMarks = "\xA8\xB8\xC9\xE9";  // Ё ё Й й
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

}  // namespace alphaline::cyrillic
