// The order in which the Turkish dictionary's words take the room of the Turkish list. The list holds at
// most 32,768 words a length, and hunspell-tr's entries alone overflow the lengths 9 to 15 (most of its
// 371,000 entries are inflected forms of their own, without affix flags), so an even spread of the entries
// left common forms of common stems unlisted (verileri, sistemin, nesneleri, kullanılır) while the lengths
// 7 and 8 took their forms in dictionary order. Debian has no Turkish frequency list, so the forms are
// ranked as the Central European ones are (central_lists.h): an ending (the letters a form adds to its stem)
// that many forms share, times the family of its stem (the entries that share all its letters but the last
// two, at least three).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sources.h"

namespace ocrlangdata {

// The suffixed forms of one entry: the visit gets the letters added and the form.
using SuffixVisit = std::function<void(const std::u32string& added, const std::u32string& form)>;
using SuffixedForms = std::function<void(const Stem& entry, const SuffixVisit& visit)>;

// The dictionary's words in the order they take room: the lower-case entries that carry affix flags (the
// stems, in dictionary order); then, ranked, their suffixed forms and the lower-case entries without flags
// (an entry's stem is the longest flagged entry it begins with, its ending the rest; itself and no ending
// when none); then the capitalised entries. Ties keep the order offered (stems in dictionary order, each
// stem's forms in the order `forms` makes them, then the entries without flags).
std::vector<std::u32string> rankedTurkishWords(const std::vector<Stem>& entries, const SuffixedForms& forms);

}  // namespace ocrlangdata
