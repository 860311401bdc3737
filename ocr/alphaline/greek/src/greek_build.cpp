// The Greek build of the alphabetic line recognizer (Greek lines, code page 1253): its parameters and its
// entries over its own state.
#include "alphaline_greek/greek_build.h"
#include "alphaline/second_build_seat.h"
#include "alphaline_greek/greek_classes.h"
#include "alphaline_greek/greek_grouping.h"
#include "alphaline_greek/greek_merging.h"
#include "alphaline_greek/greek_words.h"

namespace alphaline::greek {

namespace {

constexpr ClassTypeRun kOwnTypes[] = {
    {94, 100, 5}, {101, 101, 3}, {102, 127, 5}, {128, 162, 3}, {163, 164, 16}};

const ZoneGroup kOwnZones[] = {
    {0x2, "\xE1\xE5\xED\xF3\xF5\xF9"},  // α ε ν σ υ ω
    {0x3, "\xEA\xEF\xF0\xF4"},          // κ ο π τ
    // Ά Έ Ή Ό Ύ Ώ ΐ Α Β Γ Δ Ε Ζ Η Λ Μ Ν Ξ Σ Υ Ω Ϋ ά έ ΰ δ λ ϊ ϋ ό ύ ώ
    {0x4,
     "\xA2\xB8\xB9\xBC\xBE\xBF\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xCB\xCC\xCD\xCE\xD3\xD5\xD9\xDB\xDC\xDD"
     "\xE0\xE4\xEB\xFA\xFB\xFC\xFD\xFE"},
    {0x5, "\xC8\xCA\xCF\xD0\xD1\xD4\xD6\xD7\xD8\xE8"},  // Θ Κ Ο Π Ρ Τ Φ Χ Ψ θ
    {0x8, "\xE3\xE7\xEC\xF2"},                          // γ η μ ς
    {0x9, "\xF1\xF6\xF7"},                              // ρ φ χ
    {0xC, "\xDE\xE2\xE6\xEE"},                          // ή β ζ ξ
    {0xD, "\xF8"},                                      // ψ
    {0x43, "\xE9"},                                     // ι
    {0x44, "\xBA\xDF"},                                 // Ί ί
    {0x45, "\xC9\xDA"},                                 // Ι Ϊ
    {0x232, "\xAB\xBB"},                                // « »
};

// Every sub-language but 1: the Greek letters 0x1, the guillemets 0x4.
void fillOwnMasks(const SecondBuildTables& t, std::uint16_t* table, std::int16_t s) {
    if (s == 1) return;
    for (int k = kFirstOwnClass; k <= 162; ++k)
        table[k] = 0x1;
    table[t.codeToClass[0xAB]] = 0x4;
    table[t.codeToClass[0xBB]] = 0x4;
}

const char* listFileName(std::uint16_t) {
    return "dict_gr.dat";
}

langres::MappedSlot& listSlot() {
    return BuildWordList();
}

// Splits the build refuses: d into c l, m into tau n, a well-read h into a stroke and upsilon with tonos.
const SplitRefusal kSplitRefusals[] = {
    {"d", "c", "l", false}, {"m", "\xD4\xF4", "n", false}, {"h", "1Il", "\xFD", true}};

}  // namespace

const SecondBuildSpec& BuildSpec() {
    static const SecondBuildSpec spec = [] {
        SecondBuildSpec s;
        s.codePage = kCodePage;
        s.tag = "DGR2";
        SetOwnClasses(&s, kClassCount, kOwnCodes, kOwnTypes, kConfusionGroups, kOwnZones);
        s.strongReference =
            "abdeghkmnquyABDEFGHKMNQRTUY2345689"
            "\xA2\xB8\xB9\xBA\xBC\xBE\xBF\xC0\xC1\xC2\xC4\xC5\xC7\xCC\xCD\xCE\xD3\xD9\xDB\xDC\xDD\xDE\xDF\xE0"
            "\xE1\xE2\xE4\xE5\xE6\xE7\xEB\xEC\xEE\xF2\xF3\xFA\xFB\xFC\xFD\xFE";
        s.weakReference = "abcdeghkmnoqrsuvwxyzABCDEFGHIKMNOPQRSTUVWXYZ02345689&";
        s.weakOwnLetters = true;
        s.sizeAmbiguousExtra =
            "\x69\x6B\x49\x4B\x59\x5E\xC3\xC6\xC9\xCA\xCB\xCF\xD0\xD1\xD4\xD5\xD6\xD7\xD8\xE3\xE9\xEA\xEC\xED"
            "\xEF\xF0\xF1\xF4\xF5\xF6\xF7\xF8";
        s.slantExtra = "\xB8\xB9\xBA\xC2\xC3\xC5\xC7\xC9\xD0\xD1\xD4\xD6\xD8\xE9\xF0\xF1\xF4\xF6\xF8";
        s.strokeExtra = "\xC9\xE9";
        s.roundExtra = "\xCF\xEF";
        s.subsetExtra = "\xAB\xBB";
        s.plainZoneRows = true;
        s.stackedJoin = StackedJoin::kSizeTestAndBars;
        s.greekZoneChecks = true;
        s.fillOwnMasks = &fillOwnMasks;
        s.listFileName = &listFileName;
        s.steps.wordSuggestions = true;
        // Word passes: suggestions, the script of each run, correction tables and letter case.
        s.words = &WordSpec();
        s.relaxedCorrection = kRelaxedCorrectionCodes;
        s.caseBySize = kCaseBySizeCodes;
        s.joinableMarks = kJoinableMarkCodes;
        s.wordTextLimit = 21;
        s.correctableLength = 20;
        s.steps.scriptPass = &ResolveMixedScriptWords;
        s.steps.casePass = &NormalizeGreekLetterCase;
        // The merging pass: the guillemets, the Greek look-alikes and strokes, "^" read as capital lambda.
        s.mergePunctuation = "@#&()-_+;:',./\xAB\xBB";
        s.shapeLookAlike = "bhjloBIJOSZ015|\xC2\xC6\xC9\xCF\xE9\xEF";
        s.contextStopExtra = "\xAB\xBB";
        s.contextSkipExtra = "\xC9\xCF\xE9\xEF";
        s.extraStrokes = "\xBA\xC9";
        s.oneWithoutContext = true;
        s.caretTarget = 0xCB;
        s.mergePunctuationRule = &GreekPunctuationRule;
        s.characterRules = &GreekCharacterRules;
        // The splitting passes.
        s.fragmentExtra = "T\xC3\xC9\xD4\xE9\xED\xF4";
        s.splitPatternLength = 21;
        SetSplitRefusals(&s, kSplitRefusals);
        s.greekResplit = true;
        // The grouping passes.
        s.rightPartExtra = "\xC3\xC9\xD0\xE9\xED\xF0";
        s.groupTextLimit = 21;
        s.groupLongestWord = 14;
        s.hyphenDigitTest = false;
        s.groupHooks = GreekGroupRules();
        s.steps.narrowGapRule = true;  // the Greek word-space member
        // The accented letters keep their marks; those with a dieresis are never looked at again.
        s.stackedRecheck.detachedMarks =
            "\xA2\xB8\xB9\xBA\xBC\xBE\xBF\xC0\xDA\xDB\xDC\xDD\xDE\xDF\xE0\xFA\xFB\xFC\xFD\xFE";
        s.stackedRecheck.skipped = "\xC0\xDA\xDB\xDC\xDD\xDE\xDF\xE0\xFA\xFB\xFC\xFD\xFE";
        s.stackedRecheck.stackedPunctuation = false;
        s.stackedRecheck.marksAlwaysStay = true;
        s.stackedRecheck.marksToIota = true;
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

}  // namespace alphaline::greek
