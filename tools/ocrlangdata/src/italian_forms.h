// The Italian list's inflected forms in two shares. hunspell makes about three million Italian forms and a
// length of the list keeps at most 32768 words, and the line recognizer's Italian ending rules undo only
// verb endings: the first share takes the forms those rules cannot undo that prose uses most (the plural
// and the feminine of a listed noun or adjective, the participles of a listed verb); the second share
// fills what room is left.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ocrlangdata {

// Whether a lower-case form (code page 1252) belongs to the first share. `listed` says whether a word is
// in the list already.
bool italianFirstShare(std::string_view form, const std::function<bool(std::string_view)>& listed);

// The words that the prefix rules of an Italian affix file (its text, UTF-8) write before an apostrophe
// (dell' of dell'utente, nell', sull', quest'), lower case, of two letters or more, each once, in the order
// first written. The line recognizer reads the letters before an apostrophe as a word of their own, and
// hunspell-it holds these words only as prefixes of the words they join: unlisted, dell was rewritten into
// a listed look-alike (ciell'utente).
std::vector<std::u32string> italianElisions(const std::string& affText);

}  // namespace ocrlangdata
