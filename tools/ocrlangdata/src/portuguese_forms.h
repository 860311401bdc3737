// The Portuguese list's inflected forms in two shares. hunspell-pt makes millions of suffixed forms and a
// length of the list keeps at most 32768 words, and the line recognizer's Portuguese ending rules undo only
// verb endings: the first share takes the forms those rules cannot undo that prose uses most (the plural
// and the feminine of a listed noun or adjective, the participles of a listed verb, the adverb in -mente
// of a listed adjective, the nouns and adjectives in -dor, -ção, -mento and -vel made from a listed verb,
// and a listed word after the negating in-); the second share fills what room is left.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ocrlangdata {

// Whether a lower-case form (code page 1252) belongs to the first share. `listed` says whether a word is
// in the list already.
bool portugueseFirstShare(std::string_view form, const std::function<bool(std::string_view)>& listed);

// The affix file `aff` with every prefix class left out but the negating in- (its rules marked PFSEM=not+,
// adding in-, im-, i- or ir-). hunspell-pt's other prefixes (bi-, tri-, tetra-, anti-, des-) make ten million
// forms, most of them no word (tetraaéreizar); in- makes common adjectives that hunspell-pt lists only as
// their stem's prefixed forms (inválido, incorreto, irregular), which the first share takes.
std::string portugueseAffixes(const std::string& aff);

}  // namespace ocrlangdata
