// The Cyrillic build of the alphabetic line recognizer (Russian lines, code page 1251): its parameters and
// its entries over its own state.
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline/second_build_seat.h"
#include "alphaline_cyrillic/cyrillic_words.h"
#include "alphaline_cyrillic/cyrillic_grouping.h"
#include "alphaline_cyrillic/cyrillic_merging.h"

namespace alphaline::cyrillic {

namespace {

constexpr std::uint8_t kOwnCodes[69] = {
    0xA8, 0xB8, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB,
    0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9,
    0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
    0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5,
    0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xAB, 0xBB, 0xB9};

constexpr ClassTypeRun kOwnTypes[] = {{94, 94, 5}, {95, 95, 3}, {96, 127, 5}, {128, 159, 3}, {160, 162, 16}};

const char* const kConfusionGroups[] = {"a\xE0",
                                        "b\xDC\xFC",
                                        "cC\xD1\xF1",
                                        "e\xE5",
                                        "kK\xCA\xEA",
                                        "lI1|",
                                        "n\xCF\xEF",
                                        "oO0\xCE\xEE",
                                        "pP\xD0\xF0",
                                        "sS",
                                        "uU\xD6\xF6\xC8\xE8",
                                        "vV",
                                        "wW\xD8\xD9\xF8\xF9",
                                        "xX\xD5\xF5",
                                        "y\xD3\xF3",
                                        "zZ",
                                        "A\xC0",
                                        "B\xC2\xE2",
                                        "D\xC4\xE4",
                                        "E\xC5",
                                        "H\xCD\xED",
                                        "M\xCC\xEC",
                                        "T\xD2\xF2m",
                                        "3\xC7\xE7\xDD\xFD",
                                        "-_",
                                        "\xC3\xE3",
                                        "\xC6\xE6",
                                        "\xC9\xE9",
                                        "\xCB\xEB",
                                        "\xD4\xF4",
                                        "\xD7\xF7",
                                        "\xDA\xFA",
                                        "\xDB\xFB",
                                        "\xDE\xFE",
                                        "\xDF\xFF"};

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
        s.codePage = "CP1251";
        s.tag = "DRU2";
        SetOwnClasses(&s, 163, kOwnCodes, kOwnTypes, kConfusionGroups, kOwnZones);
        s.strongReference = "adeghmquADEFGNQRUY2345689\xC0\xC1\xC5\xE0\xE1\xE5";
        s.weakReference = "abcdeghkmnoqrsuvwxyzABCDEFGHIKMNOPQRSTUVWXYZ02345689&\xC0\xC1\xC5\xE0\xE1\xE5";
        s.weakOwnLetters = false;
        s.sizeAmbiguousExtra = "\xC7\xD6\xDA\xDE\xE7\xF6\xFA\xFE";
        s.plainZoneRows = true;
        s.stackedJoin = StackedJoin::kSizeTest;
        s.fillOwnMasks = &fillOwnMasks;
        s.listFileName = &listFileName;
        s.steps.wordSuggestions = true;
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
