// The French list's forms beyond its stems. The line recognizer's French ending rules undo verb endings,
// plurals and feminines in -e and -es (modifiées and modifiés look up modifié) but no rule leads from a
// participle to its verb (modifié finds no modifier) or from nouvelle, entière or locaux to a listed word, so
// a list of stems leaves them unlisted. unmunch cannot expand the French dictionary (its affix flags are two
// letters long), so these forms are made from the stems by their endings and hunspell keeps the ones it
// accepts.
#pragma once

#include <string>
#include <vector>

namespace ocrlangdata {

// The forms made from the stems by their endings, words or not: modifier gives modifié and modifiant (and
// modifière, which hunspell rejects), définir défini and définissant, nouvel nouvelle; and the commonest
// forms of the irregular verbs among the stems (avoir: ont, pouvoir: peut), which no ending rule undoes.
std::vector<std::u32string> frenchForms(const std::vector<std::u32string>& stems);

// The words hunspell accepts with the dictionary DIR/NAME.dic (none when hunspell cannot be run).
std::vector<std::u32string> hunspellAccepted(const std::vector<std::u32string>& words, const std::string& dir,
                                             const std::string& name);

}  // namespace ocrlangdata
