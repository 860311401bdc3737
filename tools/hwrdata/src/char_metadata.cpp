// Unihan fields: kBigFive "A440", kGB0 and kJis0 "1601" (row and column, decimal), kTotalStrokes "7 8"
// (first value for the Chinese mainland form), kFrequency "1".."5", variant fields as lists of
// "U+XXXX<source"; kJoyoKanji "2010" (a year; "U+525D" names the listed form of a character the list
// admits as a variant), kJinmeiyoKanji "2010" or "2010:U+4E57".
#include "hwrdata/char_metadata.h"

#include <algorithm>
#include <cstdlib>

#include "unihan/unihan.h"

namespace hwrdata {

int big5Level(uint16_t b) {
    if (b >= 0xA440 && b <= 0xC67E) return 1;
    if (b >= 0xC940 && b <= 0xF9D5) return 2;
    return 0;
}

int gbLevel(uint16_t gb) {
    const int row = (gb >> 8) - 0xA0;
    if (row >= 16 && row <= 55) return 1;
    if (row >= 56 && row <= 87) return 2;
    return 0;
}

int jisLevel(uint16_t jis) {
    const int row = jis >> 8;
    if (row >= 16 && row <= 47) return 1;
    if (row >= 48 && row <= 84) return 2;
    return 0;
}

namespace {

// "RRCC", row and cell in decimal, each 1..94; 0 for anything else.
uint16_t rowCell(const std::string& v) {
    if (v.size() != 4) return 0;
    const int row = std::atoi(v.substr(0, 2).c_str()), col = std::atoi(v.substr(2, 2).c_str());
    if (row < 1 || row > 94 || col < 1 || col > 94) return 0;
    return static_cast<uint16_t>((row << 8) | col);
}

template <typename Pred>
std::vector<char32_t> charactersWhere(const std::map<char32_t, CharInfo>& chars, Pred pred) {
    std::vector<char32_t> out;
    for (const auto& [cp, i] : chars)
        if (pred(i)) out.push_back(cp);
    return out;
}

}  // namespace

std::optional<CharMetadata> CharMetadata::load(const std::string& dir, std::string* error) {
    auto db = unihan::Database::load(
        dir,
        {"kBigFive", "kGB0", "kTraditionalVariant", "kSimplifiedVariant", "kTotalStrokes", "kFrequency",
         "kJis0", "kJoyoKanji", "kJinmeiyoKanji", "kCompatibilityVariant"},
        error);
    if (!db) return std::nullopt;
    return fromDatabase(*db);
}

CharMetadata CharMetadata::fromDatabase(const unihan::Database& db) {
    CharMetadata m;
    for (const auto& [cp, v] : db.field("kBigFive"))
        m.chars_[cp].big5 = static_cast<uint16_t>(std::strtoul(v.c_str(), nullptr, 16));
    for (const auto& [cp, v] : db.field("kGB0"))
        if (const uint16_t rc = rowCell(v)) m.chars_[cp].gb = static_cast<uint16_t>(rc + 0xA0A0);
    for (const auto& [cp, v] : db.field("kJis0"))
        if (const uint16_t rc = rowCell(v)) m.chars_[cp].jis = rc;
    for (const auto& [cp, v] : db.field("kJoyoKanji")) {
        if (v.rfind("U+", 0) != 0) {
            m.chars_[cp].joyo = true;
            continue;
        }
        // A listed kanji beyond 16 bits (𠮟) is written as the admitted variant of 16 bits (叱), the only
        // form a kernel code can hold.
        if (auto listed = unihan::parseCodePoint(v); listed && *listed > 0xFFFF && cp <= 0xFFFF)
            m.chars_[*listed].compatibilityOf = cp;
    }
    for (const auto& [cp, v] : db.field("kJinmeiyoKanji")) {
        (void)v;
        m.chars_[cp].jinmeiyo = true;
    }
    for (const auto& [cp, v] : db.field("kCompatibilityVariant"))
        if (auto u = unihan::parseCodePoint(v)) m.chars_[cp].compatibilityOf = *u;
    for (const auto& [cp, v] : db.field("kTotalStrokes"))
        m.chars_[cp].strokes = std::atoi(v.c_str());
    for (const auto& [cp, v] : db.field("kFrequency"))
        m.chars_[cp].frequency = std::atoi(v.c_str());
    for (const char* name : {"kTraditionalVariant", "kSimplifiedVariant"}) {
        const bool trad = name[1] == 'T';
        for (const auto& [cp, v] : db.field(name)) {
            (void)v;
            auto list = db.codePoints(cp, name);
            list.erase(std::remove(list.begin(), list.end(), cp), list.end());
            (trad ? m.chars_[cp].traditional : m.chars_[cp].simplified) = std::move(list);
        }
    }
    return m;
}

CharMetadata CharMetadata::fromRecords(std::map<char32_t, CharInfo> records) {
    CharMetadata m;
    m.chars_ = std::move(records);
    return m;
}

const CharInfo& CharMetadata::info(char32_t cp) const {
    static const CharInfo none;
    auto it = chars_.find(cp);
    return it == chars_.end() ? none : it->second;
}

std::vector<char32_t> CharMetadata::gbCharacters(int level) const {
    std::vector<std::pair<uint16_t, char32_t>> v;
    for (const auto& [cp, i] : chars_)
        if (i.gb && gbLevel(i.gb) == level) v.push_back({i.gb, cp});
    std::sort(v.begin(), v.end());
    std::vector<char32_t> out;
    for (auto& p : v)
        out.push_back(p.second);
    return out;
}

std::vector<char32_t> CharMetadata::jisCharacters(int level) const {
    return charactersWhere(chars_, [&](const CharInfo& i) { return i.jis && jisLevel(i.jis) == level; });
}

std::vector<char32_t> CharMetadata::joyoCharacters() const {
    return charactersWhere(chars_, [](const CharInfo& i) { return i.joyo; });
}

std::vector<char32_t> CharMetadata::jinmeiyoCharacters() const {
    return charactersWhere(chars_, [](const CharInfo& i) { return i.jinmeiyo; });
}

std::vector<char32_t> CharMetadata::big5Characters(int level) const {
    std::vector<std::pair<uint16_t, char32_t>> v;
    for (const auto& [cp, i] : chars_)
        if (i.big5 && big5Level(i.big5) == level) v.push_back({i.big5, cp});
    std::sort(v.begin(), v.end());
    std::vector<char32_t> out;
    for (auto& p : v)
        out.push_back(p.second);
    return out;
}

}  // namespace hwrdata
