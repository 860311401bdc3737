// The Norwegian list's forms beyond its stems. Spread evenly, hunspell-no's forms left out common forms that
// the line recognizer's Norwegian ending rules cannot read back to a listed stem (generelt, sporing and
// etterfølgende were read generen, sparing and efterfølgende), and the genitives of the dictionary's words
// took their room; the verbal nouns in -ering that compounds begin with were missing too (without
// eksponering, Eksponeringsprogrammet was cut into pieces).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ocrlangdata {

// Whether no ending rule of the Norwegian line reader (we_inflection_no.cpp) reads a form (lower case, code
// page 1252) as a listed word (`listed` takes a lower-case word): -en, -er, -et, -ene, -e, -est, -ere, -este,
// -dd and -dde taken off, and -d, -t, -te, -et and -de put back to -e.
bool unreadByNorwegianEndings(std::string_view form, const std::function<bool(std::string_view)>& listed);

// Whether a form is a verbal noun in -ering of 8 letters at least (autentisering, eksponering).
bool norwegianVerbalNoun(std::u32string_view form);

// Whether a form in -s has a vowel before its s (sendes, angis, føres: most of them passives, whose
// infinitive ends in a vowel, not genitives).
bool norwegianVowelBeforeS(std::u32string_view form);

}  // namespace ocrlangdata
