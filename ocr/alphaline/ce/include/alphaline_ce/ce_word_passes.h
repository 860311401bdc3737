// The Central European build's word passes: its confusion tables and suggestion settings, the letter case
// of listed words with capitals beyond ASCII lowered by context, and the splits after the code mapping with
// the Polish "i", the carons read apart joined to their letters, and the code page's double quotation
// marks joined from their pieces.
#pragma once

#include <cstdint>

#include "alphaline/second_generation.h"
#include "alphaline/second_words.h"

namespace alphaline::ce {

const SecondWordSpec& WordSpec();

// The case partner of a class (ASCII letters 26 apart, the code page's own letters by their code pairs),
// or -1.
int CasePartner(const LineRecognitionContext* context, std::uint16_t classNumber);
void NormalizeLetterCase(const SecondPassArgs& args);
// The build's script pass: the ligatures fi and fl read as h spelt out again (SpellOutLigaturesReadAsH).
void SpellOutLigatures(const SecondPassArgs& args);
// A glyph read as a letter whose two cases share one shape under or over the same mark takes the case of its
// body, the rows of ink apart from the mark: small where that is nearer the line's x-height than its
// capitals' height (Î and Č Š Ž lowered, the circumflex of î standing where a capital's top would), capital
// where it is nearer the capitals' height (č š ž raised). A mark that touches the body leaves the glyph as
// read.
void SetMarkedLetterCaseByBody(const LineRecognitionContext* context, ComponentRecord* group);
// Code page 1250's double quotation marks.
inline constexpr std::uint8_t kLowDoubleQuote = 0x84, kLeftDoubleQuote = 0x93, kRightDoubleQuote = 0x94;
// The closing double quotation mark of a sub-language (2 Polish to 8 Croatian).
std::uint8_t ClosingQuoteCode(std::uint16_t subLanguage);
// On codes: the build has no class of the code page's double quotation marks, so the classifier reads
// their two pieces apart. Two commas side by side become the low mark; two raised marks (apostrophes, or
// grave accents) after a low mark on the line become the sub-language's closing mark, two apostrophes
// elsewhere the ASCII double quote; a double quote read whole after a low mark becomes the closing mark.
// The pieces stand at most 3 widths of the left one apart, with no space between.
void JoinDoubleQuotationMarks(ComponentRecord* group, ComponentPool* pool, std::uint16_t subLanguage);
// The letter with caron beside the stem that a letter and a following apostrophe stand for in a
// sub-language (t, d: Czech and Slovak; l, L: Slovak), or 0.
std::uint8_t CaronLetterCode(std::uint8_t letter, std::uint16_t subLanguage);
// On codes: the caron of t, d, l and L, read apart as an apostrophe, joins its letter when it stands close
// beside it (at most a twelfth of the letter's height apart), its top no more than a sixteenth of that
// height below the letter's and its bottom above the letter's middle, and it is not the first of two
// raised marks (a double quotation mark's pieces).
void JoinCaronsReadAsApostrophes(ComponentRecord* group, ComponentPool* pool, std::uint16_t subLanguage);
// SplitWordsAtCaseChange, then SplitRunTogetherWords with the Polish rule, then the carons read as
// apostrophes, then the double quotation marks.
void SplitWordsAfterMapping(const SecondPassArgs& args);
// Polish (sub-language 2): a word starting with "i" whose rest is listed splits after the "i" when the
// line is italic or the gap after it is 2 pixels or more; the split position, or 0.
int PolishLeadingSplit(const LineRecognitionContext* context, const char* word, int gapAfterFirst,
                       std::uint8_t italic);

}  // namespace alphaline::ce
