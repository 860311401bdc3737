// The Turkish build's word check (code page 1254), its script passes, its late word pass and its check
// of the dot of i: the lookup, the fold its word texts take, the letter case of listed words and of glyphs
// whose two cases look alike, and an i or a colon whose glyph shows no dot apart from the rest.
#pragma once

#include <cstdint>

#include "alphaline/glyph_merging.h"
#include "alphaline/records.h"
#include "alphaline/second_generation.h"
#include "langres/file_mapping.h"

namespace alphaline::turkish {

// The lower-case form of one code-page-1254 byte (Ğ stays as it is).
std::uint8_t FoldCase1254(std::uint8_t byte);
// 1 found, -1 not found, -2 no list, the length outside 2..25 or no words of that length; the word is
// compared as given, 'A'-'Z' alike to 'a'-'z'.
std::int16_t LookupLexiconWord(const langres::MappedSlot& list, const char* word);

// The fold, the check and the lookup on the build's list, for its profile.
extern const WordHooks kWordHooks;

// The script pass before the word-list correction: in an unlisted word that stands alone, a glyph read h, n
// or m where a dotless i touches its neighbour (l ı, f ı, r ı, n ı, ı n) is spelt out again as those two
// letters when exactly one such spelling is listed; up to three such glyphs of a word are spelt out together
// (kullamhr for kullanılır), the fewest that make it listed.
void SpellOutTouchingDotlessI(const SecondPassArgs& args);
// The script pass before it: in an unlisted word that stands alone, two glyphs read z z or z ı are joined
// into an n or a u (the halves of one arch a split cut apart) when exactly one such spelling is listed (at
// most three such pairs a word).
void JoinArchHalves(const SecondPassArgs& args);
// The script pass before that: a colon or semicolon between two letters of a word that stands alone takes
// r, ı or n when exactly one such spelling of the word is listed (at most two such glyphs a word); so does
// one that ends a word the list lacks, before a space or the line's end.
void ReadLettersForInnerStops(const SecondPassArgs& args);
// A glyph read as i no taller than halfway from the line's x-height to its capitals' height holds no dot: ı;
// one read as ı at least 9/10 of the capitals' height is the l it looks like in the monospace faces; a
// glyph read as a semicolon after a letter whose ink stops at the line's baseline (no comma below it) is ı.
void ReadDotlessIWithoutADot(const SecondPassArgs& args);
// Two apostrophes side by side, no more than three widths of the left one apart, join into one double
// quotation mark (its two strokes, read apart).
void JoinApostrophesIntoQuotes(const SecondPassArgs& args);
// A small q in a word that no u follows is a g (Turkish spells no word with q, and the words it borrows
// write it before u: quiet, query; the open tail of a monospace g reads as a q's).
void ReadGForQ(const SecondPassArgs& args);
// The build's script pass: the fl ligature read as h (SpellOutLigaturesReadAsH, fl alone), zeros read as O
// in numbers (ReadZerosInNumbers), the undotted i, the quotation marks, the g, the stops, the halves of an
// arch, then the dotless i spelt out.
void ReadTurkishWordsAgain(const SecondPassArgs& args);

// The build's word-correction classes as code lists (relaxed threshold, case told by size, joinable marks).
extern const char kRelaxedCorrectionCodes[];
extern const char kCaseBySizeCodes[];
extern const char kJoinableMarkCodes[];

// A capital I that opens a word of small letters standing alone takes İ when the word is listed with a dotted
// i and not with a dotless one (the dot of İ stands above the ascenders, where a line's image may cut it
// off).
void DotWordInitialCapitalI(const SecondPassArgs& args);
// The majority case of listed words of four letters or more, then Ç Ö Ü Ş İ and their small letters by
// their neighbours, then c o s v w x z and their capitals by their height against the line's x-height and
// capital height, then a P below the baseline lowered (LowerDescendingCapitals), then DotWordInitialCapitalI.
void NormalizeTurkishLetterCase(const SecondPassArgs& args);

// On classes: a glyph read as i on an upright line without an empty row between dot and stem takes l when l
// is among its candidates within 13/10 of the best distance.
void RecheckDotOfI(const Profile& profile, ComponentRecord* glyph, int italic);
// The build's leading merge rule: RecheckDotOfI on the glyph, then the shared rules (false).
bool RecheckDotBeforeMerging(const MergeRuleCall& call);
// The build's punctuation rule of the merging pass: a glyph read as a colon without an empty row between two
// parts takes its second candidate when that is a letter within 13/10 of the best distance (a footed r of a
// monospace face at 150 dpi reads as a colon); then the shared punctuation rules (false).
bool RecheckColonBeforeMerging(const MergeRuleCall& call);

// The build's list (process-wide, like the rest of its state).
langres::MappedSlot& BuildWordList();

}  // namespace alphaline::turkish
