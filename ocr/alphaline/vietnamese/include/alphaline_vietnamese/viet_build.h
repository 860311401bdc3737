// The Vietnamese build of the alphabetic line recognizer (language id 30): its process-wide state, start
// and stop, the word list and its lookup, the look-alike tables, one line image to 12-byte result entries
// and one image read as a single glyph.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/wide_word_list.h"
#include "alphaline_vietnamese/viet_classes.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::vietnamese {

inline constexpr std::uint16_t kVietSubLanguage = 13;  // the sub-language that maps dict_vn.dat
inline constexpr int kShortestWord = 2;
inline constexpr int kLongestWord = 20;

struct BuildState {
    // The class types, the look-alike alternatives and their counts, the classifier tables.
    LineRecognizerState engine;
    WideWordList words;
};

BuildState& State();
// The stand-in tables drawn from one face, one prototype a class: tests that need exact distances match
// against them.
const ClassifierTables& FixtureVietnameseTables();
// The tables the build matches against, the trained ones at start; null puts the trained ones back.
void SetClassifierTables(const ClassifierTables* tables);
// The build's engine profile: 230 classes, one table set, projection shift 7.
const Profile& VietnameseProfile();

// The caller's language word is not read. Maps the word list (once; a failed map is not reported) and
// rebuilds the class tables at every call (the build keeps no use count); 1.
int AcquireLineRecognizer(int languageWord);
// Unmaps the word list; the class tables stay. 1.
int ReleaseLineRecognizer();
// 1 mapped, already mapped or a sub-language without a list (anything but 13); 0 when the map failed.
int LoadLexicon(std::uint16_t subLanguage);
int UnloadLexicon();
// 0 found, -1 not found or a length outside 2..20, -2 no list or no words of that length.
std::int32_t LookupLexiconWordWide(const std::uint16_t* word);
// The list's order: units compared after `VietToLower`; 1 word after entry, -1 before, 0 equal over
// `length` units (also for a length below 1).
std::int16_t CompareVietWordFolded(const std::uint16_t* word, const std::uint16_t* entry,
                                   std::uint16_t length);

// Fills the class types and the look-alike alternatives; 1.
int InitClassTables();
void BuildConfusionGroups(std::uint16_t (*alternates)[10], std::uint8_t* counts, int classCount);

// The build's one classifier context; false, with nothing left allocated, when it cannot be made.
bool CreateClassifierContexts(LineRecognitionContext* context);
bool FreeClassifierContexts(LineRecognitionContext* context);

// 1 with `result` written (u16 count, then at most 512 entries of 12 bytes), 0 when the context cannot be
// made, the line image is refused or the pipeline fails (buffer untouched).
int RecognizeTextLine(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                      ocr::OcrImage image);
// The pipeline over an empty pool; false when the line is given up.
bool RecognizeLinePipeline(LineRecognitionContext* context, ocr::OcrImage image, ComponentPool* pool,
                           std::uint16_t charset, std::uint16_t subLanguage);

// The whole 1-bit image as one glyph: byte 0 the candidate count, then the low byte of each candidate
// code, then a confidence byte. 0 when memory runs out, else 1.
int RecognizeSingleGlyph(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                         ocr::OcrImage image);
// Its classification step: the record matched against every class the charset allows (no size class),
// the candidates turned into codes. A glyph that cannot be read becomes a space record whose one
// candidate is the space code 32. True.
bool ClassifyIsolatedGlyph(LineRecognitionContext* context, ComponentRecord* record, std::uint16_t charset,
                           std::uint16_t subLanguage);
// The caller's mask with the language bit 2 << sub-language when letters are allowed and the
// sub-language lies in 2..15.
std::uint16_t LineClassMask(std::uint16_t charset, std::uint16_t subLanguage);

}  // namespace alphaline::vietnamese
