// The Danish list's forms beyond its stems. The line recognizer's Danish ending rules take off -e, -en, -er,
// -et, -ene and -erne, so a form of a stem in -e that adds a single letter (pakker, områder, påvirket, siden
// from pakke, område, påvirke, side), the passive (bruges, vises, fjernes) and the past in -ede (aktiverede,
// forventede) lead to no listed word, and a list of stems left them unlisted: they were read as listed
// look-alikes or left misread (paicker, områdee). unmunch cannot expand the Danish
// dictionary (its affix flags are numbers), so these forms are made from the stems and hunspell keeps the
// ones it accepts (hunspellAccepted, french_forms.h).
#pragma once

#include <string>
#include <vector>

namespace ocrlangdata {

// The forms made from the stems in -e of three letters or more, words or not: each stem with -r, -n, -t, -s
// and -de (pakke: pakker, pakken, pakket, pakkes, pakkede).
std::vector<std::u32string> danishForms(const std::vector<std::u32string>& stems);

}  // namespace ocrlangdata
