// The Central European word lists.
#include "central_lists.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "langres/language_resources.h"
#include "list_writers.h"
#include "ocrlangdata/iconv_codec.h"

namespace ocrlangdata {

namespace {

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

CentralWords::CentralWords() : words_(kCentralLongest + 1), spelled_(kCentralLongest + 1) {}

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
