// The word check of a cut trial: the word text around a component, its orthographic syllables, and the
// runs of whole syllables over the changed codes looked up in the word list (Thai has no spaces between
// words, so the whole run is never looked up at once).
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::thai {

inline constexpr int kWordTextCapacity = 256;  // codes of a word text, the terminator included

// The codes of the word around `component` (capitals folded, clusters as their codes) into `text`;
// `offset` and `count` place the component's own codes, `length` the text's. Returns the records whose
// codes went in; an empty text when the component is a space or punctuation record or does not fit.
int CollectWordCodes(const ComponentRecord* component, std::uint16_t* text, int capacity,
                     std::int32_t* offset, std::uint32_t* count, std::int32_t* length);
// Cuts the text into syllable groups: `bounds` gets 0, the start of every further group and the length
// (at most 256 entries), `counts` the running number of base codes and vowels. Returns the group count.
int SegmentThaiSyllables(const std::uint16_t* text, std::uint16_t* bounds, std::uint16_t* counts);

using WordLookup = std::int32_t (*)(const std::uint16_t* word);
// True when a run of whole groups covering codes start .. start + changed - 1 is listed, or a listed word
// ends with the first changed group and another starts with the last. `lookup` null: the build's list.
bool FindLexiconWindow(const std::uint16_t* text, int ignored, int start, int changed,
                       const std::uint16_t* bounds, int groups, WordLookup lookup = nullptr);
// Puts the pieces' codes in place of `oldCount` codes at `offset` and checks the new text; on success every
// piece distance is scaled by 5/6. Never for a piece read as a digit or punctuation, nor for a new text
// past 255 codes.
bool ConfirmPiecesByLexicon(std::uint16_t* distances, const std::uint16_t* classes, int pieces,
                            const std::uint16_t* text, std::int32_t offset, std::uint32_t oldCount,
                            std::int32_t length, WordLookup lookup = nullptr);
// Reads each glyph whose best class is a Thai letter or cluster and whose word text has no listed window
// over its codes (`FindLexiconWindow`) as the first of its other Thai letter or cluster candidates, at most
// a fifth farther than the best one, whose codes in its place fall in a listed run of whole groups of 4 to
// 20 codes; failing that, a cluster takes the first look-alike of one of its upper marks (sara i, ii, ue and
// uee among themselves, mai han-akat and mai tho) that makes such a run, put first at the best distance. A
// glyph whose reading is listed is never changed. Returns the number of glyphs read anew.
int RepairWordsByCandidates(ComponentRecord* group, WordLookup lookup = nullptr);
// Reads each glyph whose best reading starts with kho khuat (U+0E03) or kho khon (U+0E05), letters that no
// current word is written with, with kho khai (U+0E02) or kho khwai (U+0E04) in their place (a cluster keeps
// its marks), and each cluster read with phinthu (U+0E3A), the mark of Pali and Sanskrit words, without it;
// that reading is put first (at its own distance when it is a candidate, else at the best one). A glyph
// with a listed window over its codes as read (`FindLexiconWindow`) keeps its reading. Returns the number
// of glyphs read anew.
int ReadObsoleteCodesAsCurrent(ComponentRecord* group, WordLookup lookup = nullptr);

}  // namespace alphaline::thai
