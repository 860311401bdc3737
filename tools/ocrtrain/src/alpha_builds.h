// The second-generation builds the alphabetic trainer fits matcher tables for (Central European, Greek,
// Cyrillic, Turkish): each build's classes as its own tables make them, the characters of its code page
// they stand for, the words its training pages are made of, and the fonts that draw them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
