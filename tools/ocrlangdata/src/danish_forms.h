// The Danish list's forms beyond its stems. The line recognizer's Danish ending rules take off -e, -en, -er,
// -et, -ene and -erne, so a form of a stem in -e that adds a single letter (pakker, områder, påvirket, siden
// from pakke, område, påvirke, side), the passive (bruges, vises, fjernes) and the past in -ede (aktiverede,
// forventede) lead to no listed word, and a list of stems left them unlisted: they were read as listed
// look-alikes or left misread (paicker, områdee). unmunch cannot expand the Danish
// dictionary (its affix flags are numbers), so these forms are made from the stems and hunspell keeps the
// ones it accepts (hunspellAccepted, french_forms.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ocrlangdata {

// The forms made from the stems in -e of three letters or more, words or not: each stem with -r, -n, -t, -s
// and -de (pakke: pakker, pakken, pakket, pakkes, pakkede).
std::vector<std::u32string> danishForms(const std::vector<std::u32string>& stems);

// Whether no ending rule of the Danish line reader (we_inflection_da.cpp) reads a form (lower case, code
// page 1252) as a listed word (`listed` takes a lower-case word): -e, -en, -er, -et, -ene and -erne taken
// off. Such forms (ugyldigt, registrer, programmer) take the list's room first.
bool unreadByDanishEndings(std::string_view form, const std::function<bool(std::string_view)>& listed);

// Whether a form is the genitive of a word of the dictionary (`words`, its entries and their forms): the
// form less its final s is one of them (rings, filens, brugernes). Listed, the genitives cut compounds into
// listed pieces (overskriftsbjælke was read oversk rifts bjælke).
bool danishGenitive(const std::u32string& form, const std::unordered_set<std::u32string>& words);

}  // namespace ocrlangdata
