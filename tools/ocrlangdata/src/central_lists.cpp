// The Central European word lists.
#include "central_lists.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <map>
#include <string_view>

#include "langres/language_resources.h"
#include "list_writers.h"
#include "ocrlangdata/iconv_codec.h"

namespace ocrlangdata {

namespace {

// A stem's family: the dictionary's stems that share its letters but the last kFamilyLettersFree, and at
// least its first kFamilyPrefixShortest (letters, one byte each).
constexpr std::size_t kFamilyLettersFree = 2;
constexpr std::size_t kFamilyPrefixShortest = 3;

// The letter pairs that the fonts draw as one glyph and the classifier reads as the one letter it was
// taught for them (fi and fl as h or A, ff as H or h): only the word check spells such a word out again,
// and only when it is listed.
constexpr std::string_view kLigatureLetters[] = {"fi", "fl", "ff"};

bool holdsLigature(std::string_view word) {
    for (std::string_view pair : kLigatureLetters)
        if (word.find(pair) != std::string_view::npos) return true;
    return false;
}

// The 1250 page has s and t with cedilla only; Romanian writes them with a comma below.
char32_t cedillaForm(char32_t u) {
    switch (u) {
        case 0x0218:
            return 0x015E;
        case 0x0219:
            return 0x015F;
        case 0x021A:
            return 0x0162;
        case 0x021B:
            return 0x0163;
        default:
            return u;
    }
}

// Keeps `limit` of the words, spread evenly over their sorted order; answers how many went.
std::size_t keepEvenSample(std::vector<std::string>& words, std::size_t limit) {
    if (words.size() <= limit) return 0;
    std::sort(words.begin(), words.end());
    const std::size_t n = words.size();
    std::vector<std::string> kept;
    kept.reserve(limit);
    for (std::size_t j = 0; j < limit; ++j)
        kept.push_back(std::move(words[j * n / limit]));
    words = std::move(kept);
    return n - limit;
}

std::string thousands(std::size_t v) {
    std::string digits = std::to_string(v), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

bool centralOneSuffix(const std::string& file) {
    return std::any_of(std::begin(kCentralLists), std::end(kCentralLists),
                       [&](const CentralList& l) { return l.oneSuffix && file == l.file; });
}

bool centralCasesFirst(const std::string& file) {
    return std::any_of(std::begin(kCentralLists), std::end(kCentralLists),
                       [&](const CentralList& l) { return l.casesFirst && file == l.file; });
}

bool describesCaseFirst(std::string_view morphology) {
    for (std::size_t at = 0; at < morphology.size();) {
        const std::size_t end = std::min(morphology.find(' ', at), morphology.size());
        const std::string_view field = morphology.substr(at, end - at);
        if (field == "is:nominative" || field == "is:accusative" || field == "is:genitive") return true;
        at = end + 1;
    }
    return false;
}

namespace {

bool namesSingular(std::string_view morphology, std::string_view caseField) {
    return morphology.find(caseField) != std::string_view::npos &&
           morphology.find("is:plural") == std::string_view::npos;
}

}  // namespace

std::vector<std::u32string> firstCaseForms(const std::u32string& stem,
                                           const std::vector<DescribedForm>& forms) {
    const DescribedForm* genitiveA = nullptr;
    const DescribedForm* dativeU = nullptr;
    for (const DescribedForm& f : forms) {
        if (f.form == stem + U"a" && namesSingular(f.morphology, "is:genitive")) genitiveA = &f;
        if (f.form == stem + U"u" && namesSingular(f.morphology, "is:dative")) dativeU = &f;
    }
    std::vector<std::u32string> first;
    for (const DescribedForm& f : forms) {
        if (describesCaseFirst(f.morphology)) first.push_back(f.form);
        if (&f == genitiveA && dativeU) first.push_back(dativeU->form);
    }
    return first;
}

bool describesOneAffix(std::string_view morphology) {
    int affixes = 0;
    for (std::size_t at = 0; at < morphology.size();) {
        const std::size_t end = std::min(morphology.find(' ', at), morphology.size());
        const std::string_view field = morphology.substr(at, end - at);
        if (!field.empty() && field.substr(0, 3) != "ts:" && field != "is:NOM") ++affixes;
        at = end + 1;
    }
    return affixes == 1;
}

bool describesFormFirst(std::string_view morphology) {
    return morphology == "is:PLUR is:NOM" || morphology == "is:PAST_INDIC_INDEF_SG_3";
}

bool takesOneSuffixForms(const std::u32string& entry, bool first) {
    return entry.size() >= (first ? kShortestFirstFormStem : kShortestOneSuffixStem);
}

std::optional<std::string> toCentralBytes(const std::u32string& word) {
    std::u32string letters;
    for (char32_t u : word) {
        u = cedillaForm(u);
        if (u > 0xFFFF || !std::iswalpha(static_cast<wint_t>(u))) return std::nullopt;
        letters += u;
    }
    if (letters.empty()) return std::nullopt;
    static IconvCodec codec("CP1250", "UTF-32LE");
    std::string in(reinterpret_cast<const char*>(letters.data()), letters.size() * 4), out;
    if (!codec.valid() || !codec.convert(in, out) || out.size() != letters.size()) return std::nullopt;
    for (char& c : out)
        c = static_cast<char>(langres::CodePageToLower(18, static_cast<std::uint8_t>(c)));
    return out;
}

CentralWords::CentralWords(bool rankForms, bool ligaturesFirst, bool acrossPrefixes)
    : rankForms_(rankForms),
      ligaturesFirst_(ligaturesFirst),
      acrossPrefixes_(acrossPrefixes),
      words_(kCentralLongest + 1),
      spelled_(kCentralLongest + 1) {}

bool CentralWords::convert(const std::u32string& word, std::string* bytes) {
    auto b = toCentralBytes(word);
    if (!b) {
        ++report_.misfits;
        return false;
    }
    if (b->size() < static_cast<std::size_t>(kCentralShortest) ||
        b->size() > static_cast<std::size_t>(kCentralLongest)) {
        ++report_.outsideLength;
        return false;
    }
    *bytes = std::move(*b);
    return true;
}

bool CentralWords::add(const std::string& bytes) {
    const std::size_t n = bytes.size();
    if (words_[n].size() >= kCentralPerLength) return false;
    if (spelled_[n].insert(bytes).second) words_[n].push_back(bytes);
    return true;
}

void CentralWords::addStems(const std::vector<std::u32string>& stems) {
    // Per length and spelling: whether every entry behind it is capitalised.
    std::vector<std::map<std::string, bool>> byLength(kCentralLongest + 1);
    for (const auto& s : stems) {
        std::string b;
        if (!convert(s, &b)) continue;
        family_.push_back(b);
        const bool capital = std::iswupper(static_cast<wint_t>(s[0])) != 0;
        auto [it, fresh] = byLength[b.size()].emplace(b, capital);
        if (!fresh) it->second = it->second && capital;
    }
    for (int L = kCentralShortest; L <= kCentralLongest; ++L) {
        std::vector<std::string> lower, capital;
        for (auto& [bytes, isCapital] : byLength[L])
            if (!spelled_[L].count(bytes)) (isCapital ? capital : lower).push_back(bytes);
        std::vector<std::string> kept = std::move(lower);
        const std::size_t room = kCentralPerLength - words_[L].size();
        if (rankForms_) {
            for (auto& c : capital)
                capitalisedLeft_.push_back(std::move(c));
            capital.clear();
        }
        if (kept.size() + capital.size() <= room) {
            kept.insert(kept.end(), capital.begin(), capital.end());
        } else {
            report_.capitalised += capital.size();
            report_.sampled += keepEvenSample(kept, room);
        }
        for (const auto& b : kept)
            add(b);
        report_.stems += kept.size();
    }
    std::sort(family_.begin(), family_.end());
    family_.erase(std::unique(family_.begin(), family_.end()), family_.end());
}

void CentralWords::addForm(const std::u32string& form) {
    std::string b;
    if (!convert(form, &b)) return;
    if (spelled_[b.size()].count(b)) return;
    if (!add(b))
        ++report_.formsWithoutRoom;
    else
        ++report_.forms;
}

void CentralWords::offerForm(const std::u32string& stem, const std::u32string& form, bool ahead) {
    std::string b;
    if (!convert(form, &b)) return;
    if (spelled_[b.size()].count(b)) return;
    const std::string s = toCentralBytes(stem).value_or(std::string());
    if (offeredStems_.empty() || offeredStems_.back() != s) offeredStems_.push_back(s);
    std::size_t same = 0;
    while (same < s.size() && same < b.size() && s[same] == b[same])
        ++same;
    std::string ending = static_cast<char>(s.size() - same) + b.substr(same);
    if (acrossPrefixes_ && same < kPrefixedStemShared && s.size() >= kPrefixedStemShared) {
        // The prefix and the ending apart, marked by 0xFF (no letter of the page).
        for (std::size_t p = 1; p <= kFormPrefixLongest && p < b.size(); ++p) {
            std::size_t k = 0;
            while (k < s.size() && p + k < b.size() && s[k] == b[p + k])
                ++k;
            if (k >= kPrefixedStemShared) {
                ending = "\xFF" + b.substr(0, p) + "\xFF" + static_cast<char>(s.size() - k) + b.substr(p + k);
                break;
            }
        }
    }
    auto [it, fresh] = endingIds_.emplace(ending, static_cast<std::uint32_t>(endingCounts_.size()));
    if (fresh) endingCounts_.push_back(0);
    ++endingCounts_[it->second];
    offered_.push_back({static_cast<std::uint32_t>(offeredLetters_.size()),
                        static_cast<std::uint8_t>(b.size()), ahead,
                        static_cast<std::uint32_t>(offeredStems_.size() - 1), it->second});
    offeredLetters_ += b;
}

std::size_t CentralWords::familyOf(const std::string& stem) const {
    if (stem.empty()) return 1;
    if (acrossPrefixes_) {
        const std::string root = stem.substr(
            0, std::max(kRootShortest, stem.size() - std::min<std::size_t>(stem.size(), kFamilyLettersFree)));
        const auto first = std::lower_bound(tails_.begin(), tails_.end(), root);
        auto last = first;
        while (last != tails_.end() && last->compare(0, root.size(), root) == 0)
            ++last;
        return std::max<std::size_t>(1, static_cast<std::size_t>(last - first));
    }
    const std::string prefix = stem.substr(
        0, std::max<std::size_t>(kFamilyPrefixShortest,
                                 stem.size() - std::min<std::size_t>(stem.size(), kFamilyLettersFree)));
    const auto first = std::lower_bound(family_.begin(), family_.end(), prefix);
    auto last = first;
    while (last != family_.end() && last->compare(0, prefix.size(), prefix) == 0)
        ++last;
    return static_cast<std::size_t>(last - first);
}

void CentralWords::keepOfferedForms() {
    if (acrossPrefixes_) {
        for (const std::string& w : family_)
            for (std::size_t q = 0; q <= kFamilyPrefixLongest && q + kRootShortest <= w.size(); ++q)
                tails_.push_back(w.substr(q));
        std::sort(tails_.begin(), tails_.end());
    }
    std::vector<std::uint64_t> family(offeredStems_.size());
    for (std::size_t i = 0; i < offeredStems_.size(); ++i)
        family[i] = familyOf(offeredStems_[i]);
    tails_.clear();
    tails_.shrink_to_fit();
    std::vector<std::uint64_t> rank(offered_.size());
    std::vector<bool> ligature(offered_.size());
    for (std::size_t i = 0; i < offered_.size(); ++i) {
        rank[i] = endingCounts_[offered_[i].ending] * family[offered_[i].stem];
        ligature[i] =
            offered_[i].ahead ||
            (ligaturesFirst_ &&
             holdsLigature(std::string_view(offeredLetters_).substr(offered_[i].at, offered_[i].size)));
    }
    std::vector<std::uint32_t> order(offered_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (ligature[a] != ligature[b]) return static_cast<bool>(ligature[a]);
        return rank[a] > rank[b];
    });
    for (std::uint32_t i : order) {
        const std::string b = offeredLetters_.substr(offered_[i].at, offered_[i].size);
        if (spelled_[b.size()].count(b)) continue;
        if (!add(b))
            ++report_.formsWithoutRoom;
        else
            ++report_.forms;
    }
    offered_.clear();
    offered_.shrink_to_fit();
    offeredLetters_.clear();
    offeredLetters_.shrink_to_fit();
    for (const std::string& b : capitalisedLeft_) {
        if (spelled_[b.size()].count(b)) continue;
        if (add(b))
            ++report_.stems;
        else
            ++report_.capitalised;
    }
    capitalisedLeft_.clear();
}

void CentralWords::addUnion(const std::vector<std::vector<std::string>>& lengths) {
    for (std::size_t L = kCentralShortest; L < lengths.size() && L <= kCentralLongest; ++L)
        for (const auto& b : lengths[L])
            if (spelled_[L].insert(b).second) words_[L].push_back(b);
}

void CentralWords::sampleUnion() {
    report_.stems = 0;
    for (int L = kCentralShortest; L <= kCentralLongest; ++L) {
        report_.sampled += keepEvenSample(words_[L], kCentralPerLength);
        report_.stems += words_[L].size();
    }
}

std::string CentralWords::file() const {
    std::vector<ByteWord> all;
    for (int L = kCentralShortest; L <= kCentralLongest; ++L) {
        for (const auto& w : words_[L])
            all.push_back({w, 0});
    }
    return plainWordList(std::move(all));
}

std::string describeCentralReport(const std::string& file, const CentralReport& r) {
    return file + ": " + thousands(r.stems + r.forms) + " words (" + thousands(r.stems) + " stems, " +
           thousands(r.forms) + " forms); dropped " + thousands(r.misfits) +
           " not letters of code page 1250, " + thousands(r.outsideLength) + " outside 2-30 letters, " +
           thousands(r.capitalised) + " capitalised and " + thousands(r.sampled) +
           " sampled stems over 32,768 a length, " + thousands(r.formsWithoutRoom) + " forms without room";
}

}  // namespace ocrlangdata
