// The Arabic letter classifier and ligature model: every letter matched only against the classes of its
// positional form and dot pattern, a second look at poorly read letters with the ligature model, and the
// ligatures split back into their letters.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::arabic {

inline constexpr int kLetterModel = 0;
inline constexpr int kLigatureModel = 1;
inline constexpr int kLigatureClassCount = 70;
inline constexpr int kNotNormalised = -2;
inline constexpr int kMatchOutOfMemory = -1;

// Matches a glyph (bottom row first, 0 ink) against `classes` of a model; fills the block with up to 10
// candidates (classes in the model's numbering, best first) and answers their number, kNotNormalised or
// kMatchOutOfMemory. The build's matcher runs the prototype tables; tests script one.
class ArabicMatcher {
  public:
    virtual ~ArabicMatcher() = default;
    virtual int match(int model, const std::uint8_t* bitmap, int width, int height,
                      const std::uint16_t* classes, int count, CandidateBlock* block) = 0;
};

// The prototype tables of both models over the two classifier contexts of one line.
class TableMatcher : public ArabicMatcher {
  public:
    TableMatcher(ClassifierContext* const contexts[2], const ClassifierTables* tables)
        : contexts_{contexts[0], contexts[1]}, tables_(tables) {}
    int match(int model, const std::uint8_t* bitmap, int width, int height, const std::uint16_t* classes,
              int count, CandidateBlock* block) override;

  private:
    ClassifierContext* contexts_[2];
    const ClassifierTables* tables_;
};

// The code each ligature class stands for, and the letters (base codes, 2 or 3, zero-terminated) of a
// ligature code; null for another code.
std::uint16_t LigatureClassCode(int ligatureClass);
const std::uint16_t* LigatureLetters(std::uint16_t code);
// The ligature classes a body of `joinForm`, with attached marks or without, is matched against, in their
// order (at most kLongestLigatureList); 0 for a medial body.
inline constexpr int kLongestLigatureList = 28;
int LigatureListClasses(std::uint8_t joinForm, bool marks, std::uint16_t* classes);
// The class of a letter's presentation form (JoinForm); a letter without that form takes its nearest one.
std::uint16_t LetterFormClass(std::uint16_t letter, std::uint8_t form);

// Typical glyph width and height of the line; true when its glyphs are wide.
bool EstimateGlyphSize(const ComponentRecord* line, std::uint16_t* width, std::uint16_t* height);
// The classes of a candidate subset admitted by the charset byte, in the subset's order.
int SelectCandidateClasses(std::uint32_t subsetBits, std::uint16_t* list, std::uint8_t charset);
// The subset of a body by its joining form, marks and size against the typical glyph size.
std::uint32_t CandidateSubsetOf(const ComponentRecord* record, int typicalWidth, int typicalHeight);
int ClassifyComponent(ArabicMatcher* matcher, ComponentRecord* record, int typicalWidth, int typicalHeight,
                      std::uint8_t charset);
bool ClassifyAllComponents(ArabicMatcher* matcher, ComponentRecord* line, int typicalWidth, int typicalHeight,
                           std::uint8_t charset);
// False when the matcher ran out of memory.
bool ReclassifyWithLigatureModel(ArabicMatcher* matcher, ComponentRecord* line);
void ResolveBehYehReh(ComponentRecord* line);
// False when a record cannot be had.
bool ExpandLigatures(ComponentPool* pool, ComponentRecord* line);

}  // namespace alphaline::arabic
