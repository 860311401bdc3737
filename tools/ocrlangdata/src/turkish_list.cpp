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
// FormWeight::kHarmonicEndingByStemForms: the weight's factor for each letter of a form's ending, and the
// power of its stem's count of forms. Measured in a script that models this ranking, before the readings
// were summed, on the Turkish manual pages' words missed by the list: factor 1 7,225, 0.8 7,112, 0.7 7,113,
// 0.6 7,139, 0.5 7,183 (power 2); power 1 7,404, 1.5 7,140, 2 7,113, 3 7,197 (factor 0.7).
constexpr double kLongEndingFactor = 0.7;  // per letter
constexpr int kStemFormsPower = 2;
// The shortest flagged entry a form is also read as the stem of (letters).
constexpr std::size_t kShortestReadStem = 3;
// A stem of at most this many forms is ranked with the forms rather than listed first (forms). Measured in
// the same script on the Turkish manual pages' words missed by the list: 0 (every stem first) 7,044, 1 6,884,
// 2 6,878, 4 6,777, 8 6,759, 32 6,808.
constexpr std::uint64_t kMostFormsOfARankedStem = 8;
constexpr std::uint32_t kNoStem = 0xFFFFFFFF;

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

// The letter that stands for the letters vowel harmony and consonant change exchange in an ending.
char32_t harmonicLetter(char32_t c) {
    switch (c) {
        case U'\u0131':  // ı
        case U'u':
        case U'\u00FC':  // ü
            return U'i';
        case U'e':
            return U'a';
        case U't':
            return U'd';
        case U'\u011F':  // ğ
            return U'g';
        case U'\u00E7':  // ç
            return U'c';
        default:
            return c;
    }
}

// A form's ending as harmony and consonant change leave it: a first letter that doubles the stem's last
// (hak, hakkında) dropped, the other letters by harmonicLetter.
std::u32string harmonicEnding(const std::u32string& stem, const std::u32string& ending) {
    std::u32string out;
    for (std::size_t i = !ending.empty() && !stem.empty() && ending[0] == stem.back() ? 1 : 0;
         i < ending.size(); ++i)
        out += harmonicLetter(ending[i]);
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

std::vector<std::u32string> rankedTurkishWords(const std::vector<Stem>& entries, const SuffixedForms& forms,
                                               FormWeight weight) {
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
        std::size_t endingLetters;
    };
    std::vector<Offered> offered;
    std::vector<std::u32string> stems;
    std::unordered_map<std::u32string, std::uint32_t> stemIds, endingIds;
    std::vector<std::uint64_t> endingCounts, stemForms;
    const bool harmonic = weight == FormWeight::kHarmonicEndingByStemForms;
    const auto offer = [&](const std::u32string& stem, const std::u32string& ending,
                           const std::u32string& word) {
        auto [s, freshStem] = stemIds.emplace(stem, static_cast<std::uint32_t>(stems.size()));
        if (freshStem) {
            stems.push_back(stem);
            stemForms.push_back(0);
        }
        ++stemForms[s->second];
        auto [e, freshEnding] = endingIds.emplace(harmonic ? harmonicEnding(stem, ending) : ending,
                                                  static_cast<std::uint32_t>(endingCounts.size()));
        if (freshEnding) endingCounts.push_back(0);
        ++endingCounts[e->second];
        offered.push_back({word, s->second, e->second, ending.size()});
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

    std::vector<double> rank(offered.size());
    if (harmonic) {
        std::vector<double> lengthFactor(1, 1.0);
        const auto weighed = [&](std::uint32_t stem, const std::u32string& ending) {
            const auto e = endingIds.find(harmonicEnding(stems[stem], ending));
            if (e == endingIds.end()) return 0.0;
            while (lengthFactor.size() <= ending.size())
                lengthFactor.push_back(lengthFactor.back() * kLongEndingFactor);
            double forms = 1.0;
            for (int p = 0; p < kStemFormsPower; ++p)
                forms *= static_cast<double>(stemForms[stem]);
            return static_cast<double>(endingCounts[e->second]) * forms * lengthFactor[ending.size()];
        };
        // A word's weight: its reading as `own` (none: kNoStem) and the rest, and as any other flagged entry
        // it begins with and the rest (durumda is offered as duru + mda, and is durum + da).
        const auto readings = [&](const std::u32string& w, std::uint32_t own, std::size_t ownEnding) {
            double sum = own == kNoStem ? 0.0 : weighed(own, w.substr(w.size() - ownEnding));
            for (std::size_t k = kShortestReadStem; k < w.size(); ++k) {
                const std::u32string prefix = w.substr(0, k);
                if (!flagged.count(prefix)) continue;
                const auto stem = stemIds.find(prefix);
                if (stem == stemIds.end() || stem->second == own) continue;
                sum += weighed(stem->second, w.substr(k));
            }
            return sum;
        };
        for (std::size_t i = 0; i < offered.size(); ++i)
            rank[i] = readings(offered[i].word, offered[i].stem, offered[i].endingLetters);
        // The stems of few forms are ranked with the forms (after them where they tie), as the word itself.
        std::vector<std::u32string> first;
        for (std::u32string& w : out) {
            const auto stem = stemIds.find(w);
            const std::uint32_t own = stem == stemIds.end() ? kNoStem : stem->second;
            if (own != kNoStem && stemForms[own] > kMostFormsOfARankedStem) {
                first.push_back(std::move(w));
                continue;
            }
            rank.push_back(readings(w, own, 0));
            offered.push_back({std::move(w), own, 0, 0});
        }
        out = std::move(first);
    } else {
        std::vector<std::uint64_t> familySize(stems.size());
        for (std::size_t i = 0; i < stems.size(); ++i)
            familySize[i] = turkishFamilyOf(family, turkishLowered(stems[i]));
        for (std::size_t i = 0; i < offered.size(); ++i)
            rank[i] = static_cast<double>(endingCounts[offered[i].ending] * familySize[offered[i].stem]);
    }
    std::vector<std::uint32_t> order(offered.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return rank[a] > rank[b]; });
    for (std::uint32_t i : order)
        out.push_back(std::move(offered[i].word));
    for (const Stem& e : entries)
        if (startsCapitalised(e.word)) out.push_back(e.word);
    return out;
}

}  // namespace ocrlangdata
