// The Thai build of the alphabetic line recognizer (language id 32): its process-wide state, start and
// stop, the word list and its lookup, the look-alike tables, and one line image to 12-byte result entries.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/wide_word_list.h"
#include "alphaline_thai/thai_classes.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::thai {

inline constexpr std::uint16_t kThaiSubLanguage = 14;  // the sub-language that maps dict_th.dat
inline constexpr int kShortestWord = 2;
inline constexpr int kLongestWord = 20;

struct BuildState {
    LineRecognizerState engine;  // the classifier tables and pass switches the engine's passes read
    WideWordList words;
    std::uint8_t classType[kClassCount] = {};
    std::uint16_t alternates[kSingleClassCount][10] = {};
    std::uint8_t alternateCounts[kSingleClassCount] = {};
    std::uint64_t matches = 0;  // glyphs matched against the prototypes so far, for measuring the passes
};

BuildState& State();
// The stand-in tables drawn from one face, one prototype a class: tests that need exact distances match
// against them.
const ClassifierTables& FixtureThaiTables();
// The tables the build matches against, the trained ones at start; null puts the trained ones back.
void SetClassifierTables(const ClassifierTables* tables);
// The build's engine profile: 1,109 classes in both table sets, projection shift 6.
const Profile& ThaiProfile();

// The caller's language word is not read. Maps the word list (once; a failed map is not reported) and
// rebuilds the class tables at every call; 1.
int AcquireLineRecognizer(int languageWord);
// Unmaps the word list; the class tables stay. 1.
int ReleaseLineRecognizer();
// 1 mapped, already mapped or a sub-language without a list (anything but 14); 0 when the map failed.
int LoadLexicon(std::uint16_t subLanguage);
int UnloadLexicon();
// 0 found, -1 not found or a length outside 2..20, -2 no list or no words of that length.
std::int32_t LookupLexiconWordWide(const std::uint16_t* word);

// Fills the class types and the look-alike alternatives; 1.
int InitClassTables();
void BuildConfusionGroups(std::uint16_t (*alternates)[10], std::uint8_t* counts, int classCount);
// 1 when both are single classes and `b` is among `a`'s alternatives.
int AreConfusableClasses(int a, int b);

// Both classifier contexts of the build (table sets 0 and 1); false, both null, when one cannot be made.
bool CreateClassifierContexts(LineRecognitionContext* context);

// 1 with `result` written (u16 count, then at most 512 entries of 12 bytes), 0 when the contexts cannot be
// made, the line image is refused or the pipeline fails (buffer untouched).
int RecognizeTextLine(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                      ocr::OcrImage image);
// The pipeline over an empty pool; false when the line is given up.
bool RecognizeLinePipeline(LineRecognitionContext* context, ocr::OcrImage image, ComponentPool* pool,
                           std::uint16_t charset, std::uint16_t subLanguage);

// Cuts the next word out of a line's records from `start`: the codes of the word records up to a space
// entry or a punctuation or bracket class (a slash between two word records joins them when
// `slashJoins`), A-Z folded, at most 20 units zero-terminated in `word` (21 units). `first` gets the word's
// first record, `next` where the next search starts (null at the line's end). Returns the number of
// records whose codes went in; records whose codes would pass 20 units are skipped and not counted.
int ExtractNextWord(ComponentRecord* start, ComponentRecord** first, ComponentRecord** next,
                    std::uint16_t* word, bool slashJoins);

}  // namespace alphaline::thai
