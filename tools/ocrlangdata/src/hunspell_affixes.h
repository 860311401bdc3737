// The forms of a hunspell dictionary whose affix flags hunspell's `unmunch` misreads: two-letter
// (FLAG long) or numbered (FLAG num) flags and flag aliases (AF). unmunch writes such flags into its lines
// or expands nothing (Dutch, Danish, Croatian and Turkish), so these dictionaries are expanded here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ocrlangdata {

// Whether the affix file (its text) names flags that unmunch misreads.
bool unmunchMisreadsFlags(const std::string& affText);

// Hands `visit` the forms of every stem of `dicText` by the rules of `affText` (both UTF-8): each suffix
// rule whose condition the stem meets, each suffix named by that rule's continuation flags on the suffixed
// form (one level further), and each prefix rule, crossed with the stem's suffixed forms where both rules
// allow it. A form whose continuation flags hold the NEEDAFFIX flag is not a word and is not visited (its
// further forms are). The stems themselves are not visited.
void expandAffixForms(const std::string& dicText, const std::string& affText,
                      const std::function<void(const std::u32string&)>& visit);

// As expandAffixForms, with the stem (as the dictionary writes it) each form was made from.
void expandAffixFormsOfStems(
    const std::string& dicText, const std::string& affText,
    const std::function<void(const std::u32string& stem, const std::u32string& form)>& visit);

// Hands `visit` the forms expandAffixForms leaves out: those of the prefixes a suffix rule names in its
// continuation flags (hunspell's twofold affixes, which hunspell-id's circumfixes are: kan/M1 makes
// menyatakan of nyata), on the suffixed form and on its further suffixed forms (menyatakannya). The
// suffix's group and the prefix's must both allow the cross product.
void expandSuffixNamedPrefixForms(const std::string& dicText, const std::string& affText,
                                  const std::function<void(const std::u32string&)>& visit);

// The words a dictionary (its text, UTF-8) lists only to reject them: its entries whose flags hold the affix
// file's FORBIDDENWORD flag (Swedish flaggrant beside flagrant, German Ährenamt) and the forms their
// flags make (afghanstans); not a word another entry spells in another case (Dutch forbids ALAN, not Alan).
std::vector<std::u32string> forbiddenWords(const std::string& dicText, const std::string& affText);

class AffixFile;

// The suffix rules of an affix file (its text, UTF-8), parsed once.
class SuffixRules {
  public:
    explicit SuffixRules(const std::string& affText);
    ~SuffixRules();
    SuffixRules(const SuffixRules&) = delete;
    SuffixRules& operator=(const SuffixRules&) = delete;

    // Hands `visit` the ending each suffix rule of the flags (as the dictionary writes them) adds and the
    // form it makes of `stem`, for every rule whose strip and condition the stem meets; one suffix, no
    // continuation and no prefix.
    void visitSuffixedForms(
        const std::u32string& stem, const std::string& writtenFlags,
        const std::function<void(const std::u32string& added, const std::u32string& form)>& visit) const;

    // As visitSuffixedForms, with the morphological description the rule gives its form (hunspell-hu writes
    // "is:PLUR is:NOM" for the plural), empty where the rule gives none.
    void visitDescribedSuffixedForms(
        const std::u32string& stem, const std::string& writtenFlags,
        const std::function<void(const std::u32string& form, const std::string& morphology)>& visit) const;

  private:
    std::unique_ptr<const AffixFile> file_;
};

}  // namespace ocrlangdata
