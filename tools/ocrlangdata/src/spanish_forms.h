// The Spanish list's inflected forms in two shares. The list cannot hold every form hunspell makes (a
// length keeps at most 32768 words), and the line recognizer's Spanish ending rules undo only plurals of
// unchanged stems and present-tense verb endings: the first share takes the forms those rules cannot undo
// and that prose uses most (past tenses and participles, the plurals whose singular carries an accent the
// plural drops, prefixed forms of listed words, an infinitive with its pronoun, the feminine and plural of
// a listed word in -o); the second share fills what room is left.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ocrlangdata {

// The word (code page 1252) with the acute accents and the diaeresis of a, e, i, o, u taken off.
std::string withoutSpanishAccents(std::string_view word);

// Whether a lower-case form (code page 1252) belongs to the first share. `listed` says whether a word is
// in the list already; `unaccented` holds the listed words without their accents (withoutSpanishAccents).
bool spanishFirstShare(std::string_view form, const std::function<bool(std::string_view)>& listed,
                       const std::unordered_set<std::string>& unaccented);

// The plurals of the forms in -ión (revisión: revisiones), which unmunch leaves out when the noun is itself
// a derived form.
std::vector<std::u32string> spanishIonPlurals(const std::vector<std::u32string>& forms);

}  // namespace ocrlangdata
