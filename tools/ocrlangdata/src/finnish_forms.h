// The forms of the Finnish verb olla (to be) that the Finnish list lacks. The list holds FreeDict's
// headwords, and the line recognizer's Finnish ending rules reach no form of olla from its headword:
// unlisted, on (is), the commonest Finnish word, was read as the listed ori.
#pragma once

#include <string>
#include <vector>

namespace ocrlangdata {

// The present, past, conditional and participle forms of olla, lower case.
std::vector<std::u32string> finnishFormsOfOlla();

}  // namespace ocrlangdata
