// The second-generation builds (Central European, Greek, Cyrillic, Turkish): what a build's folder supplies
// (its own letters, their types, zones and look-alike groups, its word list and step list), the class
// tables made from it, and the frame and pipeline every one of these builds runs over its own state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_merging.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/line_passes.h"
#include "alphaline/records.h"
#include "langres/file_mapping.h"
#include "ocrcore/ocr_image.h"

namespace alphaline {

// Classes 0-93 (a-z, A-Z, 0-9, 32 symbols) are the same in every second-generation build; a build's own
// letters follow from class 94.
inline constexpr int kFirstOwnClass = 94;

// What a build's own word pass is handed.
struct SecondPassArgs {
    LineRecognitionContext* context;
    ComponentRecord* group;
    ComponentPool* pool;
    ocr::OcrImage image;
    std::uint8_t italic;
    std::uint16_t W, H;
    bool* failed = nullptr;  // a pass whose false result gives the line up sets it
};
using SecondWordPass = void (*)(const SecondPassArgs& args);

// Which members the steps of a build's pipeline run, where the builds differ.
struct SecondSteps {
    bool wordSuggestions = true;    // the suggestion pass before the word-list correction
    bool letterCase = false;        // the Central European letter-case pass
    bool caseChangeSplit = false;   // splitting words where the case changes, after the code mapping
    bool runTogetherSplit = false;  // splitting run-together words, after the code mapping
    bool recordWordGap = false;     // the word-gap threshold is kept in the build's state
    // The build's own word passes: after the suggestions (script resolution), in place of the letter-case
    // pass, and on character codes after the mapping (in place of the two splits).
    SecondWordPass scriptPass = nullptr;
    SecondWordPass casePass = nullptr;
    SecondWordPass codePass = nullptr;
    bool narrowGapRule = false;  // word spaces: no space in a narrow gap beside a wide glyph on a tall line
    // The Western European word spaces: the mean gap over all gaps, and a space before the line's last
    // glyph in a gap well above the mean.
    bool westernWordSpaces = false;
    int touchingSplitRuns = 1;  // calls of the touching-glyph split (the first with its wide flag)
    int groupingRuns = 1;       // calls of the grouping pass
    // A pass on classes after the address repair, before the code mapping.
    SecondWordPass accentPass = nullptr;
};

struct ClassTypeRun {
    std::uint16_t first;
    std::uint16_t last;
    std::uint8_t type;  // 3 lower-case letter, 5 upper-case letter, 16 symbol
};

struct ZoneGroup {
    std::uint16_t flags;
    const char* codes;  // code-page bytes
};

// How `RecheckStackedGlyphs` treats a build's classes.
struct StackedRecheck {
    const char* detachedMarks = nullptr;  // letters whose diacritic stands apart from the body
    bool stackedPunctuation = true;       // ? and ! are stacked by nature besides i j : ;
    const char* skipped = nullptr;        // classes never looked at again
    bool marksAlwaysStay = false;         // a detached-mark letter keeps its mark whatever its ink
    bool marksToIota = false;             // a piece over a following i or ί may be its dieresis
};

// One build's parameters. Code lists are NUL-terminated strings of code-page bytes.
struct SecondBuildSpec {
    const char* codePage = nullptr;  // iconv's name of the build's code page
    const char* tag = nullptr;       // passed with the word list's mapping request
    int classCount = 0;
    const std::uint8_t* ownCodes = nullptr;  // codes of classes 94 up to classCount - 1
    const ClassTypeRun* ownTypes = nullptr;
    int ownTypeCount = 0;
    const char* const* confusionGroups = nullptr;
    int confusionGroupCount = 0;
    const ZoneGroup* ownZones = nullptr;
    int ownZoneCount = 0;
    const char* strongReference = nullptr;  // every class listed
    const char* weakReference = nullptr;
    bool weakOwnLetters = false;  // the weak list holds every own letter besides
    const char* sizeAmbiguousExtra = nullptr;
    const char* slantExtra = nullptr;
    const char* strokeExtra = nullptr;  // word-space context 2 besides l I 1 |
    const char* roundExtra = nullptr;   // word-space context 1 besides o O, the digits and symbols
    const char* subsetExtra = nullptr;  // appended to both fixed subsets
    int languageHigh = 7;               // the highest sub-language that adds its language bit
    bool plainZoneRows = false;         // the box measure without the template's raised-glyph step
    bool greekZoneChecks = false;       // the Greek zone checks (see Profile)
    StackedJoin stackedJoin = StackedJoin::kAlways;  // how stacked pieces are joined before classification
    // The geometric join of a much narrower right neighbour checks the ink gap once num x its width < den x
    // the left one's width.
    struct {
        int num = 3, den = 1;
    } narrowJoinRatio;
    // The crowded-line check (null: the template's).
    int (*componentCount)(const ComponentRecord* group) = nullptr;
    // The Western European classifier and zone forms (see `Profile`).
    bool westernZones = false;
    std::uint16_t roundVowelBit = 0;
    bool westernRescoring = false;
    // The masks of classes 94 and up for a sub-language (classes 0-93 are filled by the engine).
    void (*fillOwnMasks)(const struct SecondBuildTables& tables, std::uint16_t* table,
                         std::int16_t subLanguage) = nullptr;
    // The word list's file name for the sub-language `AcquireLineRecognizer` passes (0 when it has none).
    const char* (*listFileName)(std::uint16_t subLanguage) = nullptr;
    SecondSteps steps;
    // Word passes: the suggestion tables; the word-correction classes as code lists (letters whose
    // threshold is relaxed, letters whose case only size tells, marks that may stand for a letter) and
    // numbers (letters kept of a word text, the longest word corrected, the distance above which a
    // candidate that misfits the glyph's zones is still tried). No relaxed list: the engine's defaults.
    const struct SecondWordSpec* words = nullptr;
    const char* relaxedCorrection = nullptr;
    const char* caseBySize = nullptr;
    const char* joinableMarks = nullptr;
    int wordTextLimit = 31;
    int correctableLength = 30;
    std::uint16_t zoneDistanceBound = 2100;
    bool punctuationTriesMisfits = true;
    // The merging pass: the glyphs that take its punctuation rules, the shape look-alikes, the digit
    // look-alikes of the "ó" read as "6" rule (null: the build has no such rule), what the build adds to
    // the context's stop and skip classes, its further strokes, the glyphs after which the digit tail
    // leaves "i" alone, what "^" stands for (0: "A") and the build's own rules.
    const char* mergePunctuation = nullptr;
    const char* shapeLookAlike = nullptr;
    const char* digitLookAlike = nullptr;
    const char* contextStopExtra = nullptr;
    const char* contextSkipExtra = nullptr;
    const char* extraStrokes = nullptr;
    const char* noIotaAfter = nullptr;
    bool oneWithoutContext = false;
    std::uint8_t caretTarget = 0;
    bool (*mergePunctuationRule)(const MergeRuleCall& call) = nullptr;
    void (*characterRules)(const MergeRuleCall& call) = nullptr;
    // Consonant-like letters of the build's own beside the Latin ones; the merging pass's forms and rules
    // that come before the shared ones (the tables and the fields above are filled by the frame).
    const char* nonVowelAlnumExtra = nullptr;
    MergeRules mergeForm;
    // The splitting passes: what the build adds to the fragment classes, the longest word pattern, its
    // own refusals, whether the late pass takes the Greek thresholds, and the build's own forms of the
    // passes (see `SplitRules`; the five members before are taken from here, not from the hooks).
    const char* fragmentExtra = nullptr;
    int splitPatternLength = 31;
    const SplitRefusal* splitRefusals = nullptr;
    int splitRefusalCount = 0;
    bool greekResplit = false;
    SplitRules splitHooks;
    // The grouping passes: what the build adds to the right-piece classes (its left pieces are the
    // fragment classes), the longest word text stored and looked up, whether a wide hyphen beside a digit
    // is kept apart, and the codes, rescue order and rules of the build (see `GroupRules`).
    const char* rightPartExtra = nullptr;
    int groupTextLimit = 31;
    int groupLongestWord = 30;
    bool hyphenDigitTest = true;
    GroupRules groupHooks;
    StackedRecheck stackedRecheck;
};

// Points a spec at a build's own refusals.
template <std::size_t N>
void SetSplitRefusals(SecondBuildSpec* spec, const SplitRefusal (&refusals)[N]) {
    spec->splitRefusals = refusals;
    spec->splitRefusalCount = static_cast<int>(N);
}

// Points a spec at a build's own-class tables.
template <std::size_t Types, std::size_t Groups, std::size_t Zones>
void SetOwnClasses(SecondBuildSpec* spec, int classCount, const std::uint8_t* codes,
                   const ClassTypeRun (&types)[Types], const char* const (&groups)[Groups],
                   const ZoneGroup (&zones)[Zones]) {
    spec->classCount = classCount;
    spec->ownCodes = codes;
    spec->ownTypes = types;
    spec->ownTypeCount = static_cast<int>(Types);
    spec->confusionGroups = groups;
    spec->confusionGroupCount = static_cast<int>(Groups);
    spec->ownZones = zones;
    spec->ownZoneCount = static_cast<int>(Zones);
}

// The tables a profile points into, built once per build.
struct SecondBuildTables {
    std::uint16_t classToCode[kMaxClasses] = {};
    std::uint16_t codeToClass[256] = {};
    std::uint8_t kindMask[kMaxClasses] = {};
    std::uint16_t zoneFlags[kMaxClasses] = {};
    std::uint8_t confusionSizes[40] = {};
    std::uint16_t confusionMembers[40][11] = {};
    std::uint8_t strongReference[kMaxClasses] = {};
    std::uint8_t weakReference[kMaxClasses] = {};
    std::uint8_t sizeAmbiguous[kMaxClasses] = {};
    std::uint8_t spaceContext[kMaxClasses] = {};
    std::uint8_t slantTest[kMaxClasses] = {};
    std::uint16_t smallSubset[12] = {};
    std::uint16_t lowWideSubset[12] = {};
    std::uint8_t relaxedCorrection[kMaxClasses] = {};
    std::uint8_t caseBySize[kMaxClasses] = {};
    std::uint8_t joinableMarks[kMaxClasses] = {};
    PassTables passes;
    std::uint8_t mergePunctuation[kMaxClasses] = {};
    std::uint8_t shapeLookAlike[kMaxClasses] = {};
    std::uint8_t nonVowelAlnum[kMaxClasses] = {};
    std::uint8_t digitLookAlike[kMaxClasses] = {};
    std::uint8_t contextStop[kMaxClasses] = {};
    std::uint8_t contextSkip[kMaxClasses] = {};
    std::uint8_t extraStrokes[kMaxClasses] = {};
    std::uint8_t noIotaAfter[kMaxClasses] = {};
    MergeRules merge;
    std::uint8_t fragment[kMaxClasses] = {};
    SplitRules split;
    std::uint8_t rightPart[kMaxClasses] = {};
    std::uint8_t wordBreak[kMaxClasses] = {};
    std::uint8_t lookAlike[kMaxClasses] = {};
    GroupRules group;
    Profile profile;
    const SecondBuildSpec* spec = nullptr;
};

void MakeSecondBuildTables(const SecondBuildSpec& spec, SecondBuildTables* tables);
const SecondBuildTables* SecondTablesOf(const Profile& profile);

// A build's word list and the sub-language it was mapped for (recorded by builds that take one).
struct SecondWordList {
    langres::MappedSlot* slot = nullptr;
    std::uint16_t* subLanguage = nullptr;
};

// The class mask table of a line: classes 0-93 by kind (letters 0x1, digits 0x2, symbols 0x4), the rest
// from the build.
void BuildClassMaskTable(const SecondBuildTables& tables, std::uint16_t* table, std::int16_t subLanguage);
// The caller mask M: the charset flags with the language bit 2 << s when letters are allowed and s lies in
// 2 up to the build's highest sub-language.
std::uint16_t CallerMask(const SecondBuildTables& tables, std::int16_t charset, std::int16_t subLanguage);

// 1 mapped or already mapped, 0 when the list cannot be mapped (or its path does not fit).
int LoadSecondLexicon(const SecondBuildTables& tables, SecondWordList list, std::uint16_t subLanguage);
int AcquireSecondBuild(const SecondBuildTables& tables, LineRecognizerState* state, SecondWordList list,
                       std::uint16_t subLanguage);
int ReleaseSecondBuild(LineRecognizerState* state, SecondWordList list);
bool InitSecondClassTables(const SecondBuildTables& tables, LineRecognizerState* state);
// 1 with `result` written, 0 for a line that failed or whose width or height lies outside 1..32,766.
int RecognizeSecondTextLine(const SecondBuildTables& tables, LineRecognizerState* state, std::uint8_t* result,
                            std::int16_t charset, std::int16_t subLanguage, ocr::OcrImage image);
bool RecognizeSecondLinePipeline(LineRecognitionContext* context, ocr::OcrImage image, ComponentPool* pool,
                                 std::int16_t charset, std::int16_t subLanguage);

// The slant counts over glyph bitmaps (row 0 the bottom row): contour pixels, and those among them (off the
// first and last column) with ink one row up and right (`up`) or one row down and right (`down`).
struct SlantCount {
    std::int64_t up = 0, down = 0, boundary = 0;
};
void CountBoundarySlant(const ComponentRecord* component, SlantCount* count);

// The pipeline's own small steps.
int IsItalicByGlyphs(const SecondBuildTables& tables, ComponentRecord* group);
// The same over a build's own reference set (a byte a class, `classCount` of them): 1 when the contour
// slant of its well read members (best distance below 1800), or of every member when none is, leans right.
// A first class of `classCount` or more is clamped to the last class in the record.
int IsItalicByGlyphs(const std::uint8_t* slantTest, int classCount, ComponentRecord* group);
void DropSpuriousSpaces(const LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* group,
                        int W, int H);
void MapSecondClassesToCodes(const Profile& profile, ComponentPool* pool);

// Narrows a glyph bitmap (bottom row first, 0 ink) to its first and last ink column and moves the box's
// edges with it; false, with nothing changed, when fewer than two columns hold ink, the ink spans the
// width already or the copy cannot be made.
bool CropGlyphColumns(std::uint8_t** bitmap, Box* box);
// Glyphs joined from stacked pieces that read poorly (best distance above 1900): the smaller piece is cut
// off when the rest reads better alone. Ends at the first piece that cannot be copied, that holds less
// than four fifths of the ink, or that cannot be classified.
void RecheckStackedGlyphs(LineRecognitionContext* context, ComponentRecord* group, int W, int H,
                          std::uint8_t mask);

}  // namespace alphaline
