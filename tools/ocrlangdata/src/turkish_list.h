// The order in which the Turkish dictionary's words take the room of the Turkish list. The list holds at
// most 32,768 words a length, and hunspell-tr's entries alone overflow the lengths 9 to 15 (most of its
// 371,000 entries are inflected forms of their own, without affix flags), so an even spread of the entries
// left common forms of common stems unlisted (verileri, sistemin, nesneleri, kullanılır) while the lengths
// 7 and 8 took their forms in dictionary order. Debian has no Turkish frequency list, so the forms are
// ranked as the Central European ones are (central_lists.h): an ending (the letters a form adds to its stem)
// that many forms share, times the family of its stem (the entries that share all its letters but the last
// two, at least three). That family counts every entry that merely begins alike (ya, kar and ver take
// thousands), and the ending's own count splits one ending by vowel harmony and consonant change (-ında,
// -inde, -unda, -ünde; hakkında's -kında is the ending of no other stem), so the Turkish list weighs its
// forms otherwise (FormWeight::kHarmonicEndingByStemForms): measured on the words of the Turkish manual
// pages (23,330 words, none drawn from the dictionary), its words missed by the list fell from 8,110 to
// 6,728 (5,316 are not in the dictionary's forms at all).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sources.h"

namespace ocrlangdata {

// The suffixed forms of one entry: the visit gets the letters added and the form.
using SuffixVisit = std::function<void(const std::u32string& added, const std::u32string& form)>;
using SuffixedForms = std::function<void(const Stem& entry, const SuffixVisit& visit)>;

// How a form is weighed against the others.
enum class FormWeight {
    // The count of the forms that share its ending times its stem's family (the Swedish and Danish forms).
    kEndingByFamily,
    // The count of the forms whose ending reads alike, as vowel harmony and consonant change leave it (ı i u
    // ü as one letter, a e as one, d t, g ğ, c ç; a first letter that doubles the stem's last dropped), times
    // the square of the count of its stem's forms (the stems a dictionary gives many forms are the common
    // ones), times a factor under 1 for every letter of its ending (a form of few suffixes is the likelier);
    // summed over the form's readings as each flagged entry it begins with and the rest (the dictionary gives
    // durumda as duru + mda: read as durum + da it weighs as a case of a common noun). The stems of few forms
    // are not listed first but ranked with the forms, as words of no ending (abartıldık, a stem of one form,
    // had taken room before common forms).
    kHarmonicEndingByStemForms,
};

// The dictionary's words in the order they take room: the lower-case entries that carry affix flags (the
// stems, in dictionary order); then, ranked, their suffixed forms and the lower-case entries without flags
// (an entry's stem is the longest flagged entry it begins with, its ending the rest; itself and no ending
// when none); then the capitalised entries. Ties keep the order offered (stems in dictionary order, each
// stem's forms in the order `forms` makes them, then the entries without flags); the forms are weighed by
// `weight`.
std::vector<std::u32string> rankedTurkishWords(const std::vector<Stem>& entries, const SuffixedForms& forms,
                                               FormWeight weight = FormWeight::kEndingByFamily);

}  // namespace ocrlangdata
