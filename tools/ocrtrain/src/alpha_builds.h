// The second-generation builds the alphabetic trainer fits matcher tables for (Central European, Greek,
// Cyrillic, Turkish): each build's classes as its own tables make them, the characters of its code page
// they stand for, the words its training pages are made of, and the fonts that draw them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "alpha_fit.h"
#include "alpha_samples.h"
#include "alpha_source.h"

namespace ocrtrain {

struct SecondBuildTraining {
    std::string name;  // as `--build` names it
    ExpectedSet set;   // the one table set the build matches against
    const char* codePage;
    std::vector<std::string> dictionaries;  // hunspell word lists under /usr/share/hunspell
    bool dottedCapitalI = false;
    // Ligatures and touching letters its word suggestions read back from one letter (SampleAlphabet).
    std::vector<std::pair<std::string, std::string>> joined = {};
    // Letters taught only from glyphs that reach their box's top and bottom rows (SampleAlphabet).
    std::vector<std::string> wholeHeightLetters = {};
};

const std::vector<SecondBuildTraining>& SecondBuildTrainings();
const SecondBuildTraining* SecondBuildNamed(const std::string& name);

// The build's class count, each class's code-page byte and look-alike group (the class itself when it is in
// none).
struct SecondBuildClasses {
    std::vector<std::uint16_t> codes;
    std::vector<std::uint16_t> lookAlikes;
};
SecondBuildClasses ClassesOf(const SecondBuildTraining& build);

// Members of one look-alike group never push each other's prototypes apart in the fit's refinement; these
// margins ask it of the members that the reading passes cannot part afterwards.
// A glyph of one letter of a same-shape case pair (c and C, v and V: basic Latin letters of one look-alike
// group, each the other's capital) whose case partner lies nearer than this many tenths of its own class's
// distance is one the fit's refinement mends: the zone check keeps the capital over its small partner
// when the small one lies more than 20 tenths as far, and a face no trainer draws lies farther from its
// letter than the training glyphs do.
constexpr int kCasePairMargin = 7;
// A small basic Latin letter and a small letter with a mark of its group (i and i with grave or acute)
// stand in one zone, so the nearer of the two is read: a glyph of either whose partner lies nearer than
// this many tenths of its own class's distance is mended, as the refinement mends any two rival classes.
// Asked both ways: asked of the basic letter alone, its glyphs that lay nearest the marked one (which the
// word passes mend, as members of its group) went nearest l instead (Western European dev pages, a second
// training seed: i read l 15 to 74 times a language).
constexpr int kMarkedPairMargin = 11;
// The context pass's case rule reads a capital after a small letter (at a word's end, or before another
// small one) as its small partner when that lies within 11 or 12 tenths of the capital's distance, and a
// small letter between capitals likewise. j and J are one shape but for j's dot and stand in no look-alike
// group, so the refinement parts them only as it parts any nearest rival (to about 11 tenths): a glyph of
// either whose partner lies within this many tenths of its own class's distance is mended, leaving the rule
// the close calls it was made for (unasked, the table that learns doubled small print put j within 10
// to 11 tenths of J's distance on a J of DejaVu Sans at 18 to 30 pt, 96 dpi: "EHalloJ" read "EHalloj").
constexpr int kCaseRuleMargin = 12;
// The small letters of the case pairs outside the look-alike groups that the case rule is asked to find
// apart.
inline constexpr char kCaseRuleSmallLetters[] = "j";

// The margins the fit asks (FitRequest::margins) of the build's same-shape case pairs, both ways, of its
// small letters against their marked look-alikes and of the case rule's pairs outside the groups, for
// classes whose characters are `unicode`.
std::vector<FitRequest::Margin> LookAlikeMargins(const SecondBuildClasses& classes,
                                                 const std::vector<std::uint32_t>& unicode);

// One hunspell list's words under /usr/share/hunspell (before their flags), converted to code points from
// the character set its .aff names.
bool HunspellWords(const std::string& name, std::vector<std::u32string>* words, std::string* error);

// The Unicode character of one byte of an 8-bit code page; 0 when the page has none there.
std::uint32_t UnicodeOfPageByte(const char* codePage, std::uint8_t byte);

// The build's alphabet: its classes' characters and the words of its dictionaries whose every letter is one
// of them (2 to 14 letters, at most `limit` words, an even sample of each list).
bool SecondBuildAlphabet(const SecondBuildTraining& build, std::size_t limit, SampleAlphabet* alphabet,
                         std::string* error);

// The training fonts of the second-generation builds: faces of every style family that cover their pages,
// with the scan variants (the full run; the Central European and Turkish builds, `build` "ce" and
// "turkish", keep their eleven families), or two of them (the reduced one).
bool SecondConfigNamed(const std::string& name, AlphaConfig* config, const std::string& build = "");

}  // namespace ocrtrain
