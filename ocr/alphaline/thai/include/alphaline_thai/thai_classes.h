// The Thai build's class model: 1,109 classes, of which 169 stand for one character code (Latin letters,
// digits, punctuation, brackets, Thai consonants, leading vowels, digits and signs) and 940 for a cluster
// of a consonant with its vowel and tone marks (2 or 3 codes); the per-class tables and what reads them.
// The marks above and below a consonant have no class of their own: they exist only inside clusters.
#pragma once

#include <cstdint>

namespace alphaline::thai {

inline constexpr int kClassCount = 1109;
inline constexpr int kSingleClassCount = 169;
inline constexpr int kTwoCodeClusters = 448;
inline constexpr int kThreeCodeClusters = 492;
inline constexpr int kFirstCluster = 169;  // the first two-code cluster
inline constexpr int kFirstThreeCodeCluster = 617;
inline constexpr int kFirstPunctuationClass = 62;  // 62..97 punctuation and brackets
inline constexpr int kLastPunctuationClass = 97;
inline constexpr int kFirstThaiClass = 98;
inline constexpr int kConfusionGroupCount = 23;
inline constexpr int kCodeToClassSize = 160;
inline constexpr std::uint16_t kNoClass = 255;  // a code below 160 without a class

// The single code of classes 0..168, and the inverse over the codes 0..159 (255: none).
extern const std::uint16_t (&kClassToCode)[kSingleClassCount];
extern const std::uint16_t (&kCodeToClass)[kCodeToClassSize];
// Row r holds the codes of class 169 + r, ended by zero units; the two parts (rows 0..447 two codes,
// 448..939 three) are each sorted by their code sequence.
extern const std::uint16_t (&kClusterTable)[kTwoCodeClusters + kThreeCodeClusters][4];
// Shape flags of classes 0..168: 1 both cases alike, 2 middle-zone body, 4 reaches the upper zone, 8 the
// lower zone, 16 small mark, 32 flat, 64 narrow, 128 upper zone only, 256 at or below the baseline only,
// 512 middle zone only.
extern const std::uint16_t (&kShapeFlagTable)[kSingleClassCount];

// The look-alike groups of single classes: a size and up to 11 members each.
struct ConfusionGroup {
    std::uint8_t size;
    std::uint16_t members[11];
};
extern const ConfusionGroup (&kConfusionGroups)[kConfusionGroupCount];

// The codes of a class and their number (1, or 2 or 3 for a cluster); null, length untouched, outside
// 0..1108.
const std::uint16_t* ExpandThaiClass(int classNumber, std::uint16_t* length);
// The single class of a code; 0 for a code with no class of its own above 159, 255 below 160.
std::uint16_t ThaiCodeToClass(std::uint16_t code);
// The class of a sequence of 1 to 3 codes, or -1 when the sequence is no class.
std::int16_t ThaiCodesToClass(const std::uint16_t* codes, std::uint16_t length);
// The shape flags of any class (a cluster's from its codes); 0 outside 0..1108.
std::uint16_t ThaiClassShapeFlags(int classNumber);
// The shape flag of the zone a combining mark stands in: 4 above the body, 8 below it, 0 for any other code.
std::uint16_t ThaiMarkZoneFlag(std::uint16_t code);

// 3 Latin lower case, 5 upper case, 8 ASCII and Thai digits, 16 punctuation and brackets, 1 the rest.
std::uint8_t ThaiClassType(int classNumber);
// The line's class mask table (one u16 a class, `kClassCount` entries): 1 letters and every Thai class,
// 2 ASCII digits, 4 punctuation and brackets.
void BuildThaiClassMaskTable(std::uint16_t* table);

bool IsDigitClass(int classNumber);
bool IsDigitLookAlikeClass(int classNumber);
bool IsCutFragmentClass(int classNumber);
inline bool IsPunctuationClass(int classNumber) {
    return classNumber >= kFirstPunctuationClass && classNumber <= kLastPunctuationClass;
}
std::uint16_t FoldLatinCapital(std::uint16_t code);

}  // namespace alphaline::thai
