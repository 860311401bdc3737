// The ranked order of the Turkish list's words.
#include "turkish_list.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <unordered_map>
#include <unordered_set>

namespace ocrlangdata {

namespace {

// A stem's family: the entries that share its letters but the last kTurkishFamilyLettersFree, and at least
// its first kTurkishFamilyPrefixShortest.
constexpr std::size_t kTurkishFamilyLettersFree = 2;
constexpr std::size_t kTurkishFamilyPrefixShortest = 3;
// The shortest stem an entry without flags is taken to begin with (letters).
constexpr std::size_t kShortestTurkishStem = 2;

bool startsCapitalised(const std::u32string& w) {
    return !w.empty() && std::iswupper(static_cast<wint_t>(w[0])) != 0;
}

// Lower case as the list writes it: İ as the dotless ı, the other capitals by the C library.
std::u32string turkishLowered(const std::u32string& w) {
    std::u32string out;
    for (char32_t c : w)
        out += c == U'\u0130' ? U'\u0131' : static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

std::size_t turkishFamilyOf(const std::vector<std::u32string>& sorted, const std::u32string& stem) {
    const std::u32string prefix =
        stem.substr(0, std::max(kTurkishFamilyPrefixShortest,
                                stem.size() - std::min(stem.size(), kTurkishFamilyLettersFree)));
    const auto first = std::lower_bound(sorted.begin(), sorted.end(), prefix);
    auto last = first;
    while (last != sorted.end() && last->compare(0, prefix.size(), prefix) == 0)
        ++last;
    return static_cast<std::size_t>(last - first);
}

}  // namespace

std::vector<std::u32string> rankedTurkishWords(const std::vector<Stem>& entries, const SuffixedForms& forms) {
    std::vector<std::u32string> out, family;
    std::unordered_set<std::u32string> flagged;
    for (const Stem& e : entries) {
        family.push_back(turkishLowered(e.word));
        if (!startsCapitalised(e.word) && !e.flags.empty()) {
            out.push_back(e.word);
            flagged.insert(e.word);
        }
    }
    std::sort(family.begin(), family.end());
    family.erase(std::unique(family.begin(), family.end()), family.end());

    struct Offered {
        std::u32string word;
        std::uint32_t stem, ending;
    };
    std::vector<Offered> offered;
    std::vector<std::u32string> stems;
    std::unordered_map<std::u32string, std::uint32_t> stemIds, endingIds;
    std::vector<std::uint64_t> endingCounts;
    const auto offer = [&](const std::u32string& stem, const std::u32string& ending,
                           const std::u32string& word) {
        auto [s, freshStem] = stemIds.emplace(stem, static_cast<std::uint32_t>(stems.size()));
        if (freshStem) stems.push_back(stem);
        auto [e, freshEnding] = endingIds.emplace(ending, static_cast<std::uint32_t>(endingCounts.size()));
        if (freshEnding) endingCounts.push_back(0);
        ++endingCounts[e->second];
        offered.push_back({word, s->second, e->second});
    };
    for (const Stem& e : entries)
        if (!startsCapitalised(e.word) && !e.flags.empty())
            forms(e, [&](const std::u32string& added, const std::u32string& form) {
                offer(e.word, added, form);
            });
    for (const Stem& e : entries) {
        if (startsCapitalised(e.word) || !e.flags.empty()) continue;
        std::size_t k = e.word.size();
        while (k > kShortestTurkishStem && !flagged.count(e.word.substr(0, k - 1)))
            --k;
        if (k > kShortestTurkishStem)
            offer(e.word.substr(0, k - 1), e.word.substr(k - 1), e.word);
        else
            offer(e.word, U"", e.word);
    }

    std::vector<std::uint64_t> familySize(stems.size());
    for (std::size_t i = 0; i < stems.size(); ++i)
        familySize[i] = turkishFamilyOf(family, turkishLowered(stems[i]));
    std::vector<std::uint32_t> order(offered.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    const auto rank = [&](std::uint32_t i) {
        return endingCounts[offered[i].ending] * familySize[offered[i].stem];
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return rank(a) > rank(b); });
    for (std::uint32_t i : order)
        out.push_back(std::move(offered[i].word));
    for (const Stem& e : entries)
        if (startsCapitalised(e.word)) out.push_back(e.word);
    return out;
}

}  // namespace ocrlangdata
