// The forms of the Finnish verb olla (to be), of the negative verb and of the relative pronoun joka that
// the Finnish list lacks. The list holds FreeDict's headwords, and the line recognizer's Finnish ending
// rules reach none of these irregular forms from a headword: unlisted, on (is), the commonest Finnish
// word, was read as the listed ori.
#pragma once

#include <string>
#include <vector>

namespace ocrlangdata {

// The present, past, conditional and participle forms of olla, lower case.
std::vector<std::u32string> finnishFormsOfOlla();

// The persons of the negative verb (en, emme, eivät) and the cases of joka (jonka, jotka, jossa).
std::vector<std::u32string> finnishNegativeAndRelativeForms();

}  // namespace ocrlangdata
