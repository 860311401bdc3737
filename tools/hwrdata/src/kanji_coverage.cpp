// Coverage of the Japanese and Chinese character lists by the templates of a data file.
#include "hwrdata/kanji_coverage.h"

#include <algorithm>

#include "hwrdata/ink.h"

namespace hwrdata {

namespace {

// Missing characters a short list names.
constexpr size_t kNamedMissing = 20;

char32_t unified(const CharMetadata& meta, char32_t cp) {
    const char32_t u = meta.info(cp).compatibilityOf;
    return u ? u : cp;
}

}  // namespace

std::vector<CharacterList> coverageLists(const CharMetadata& meta) {
    std::vector<char32_t> gb = meta.gbCharacters(1);
    const std::vector<char32_t> gb2 = meta.gbCharacters(2);
    gb.insert(gb.end(), gb2.begin(), gb2.end());
    return {{"Joyo", meta.joyoCharacters()},
            {"Jinmeiyo", meta.jinmeiyoCharacters()},
            {"JIS X 0208 level 1", meta.jisCharacters(1)},
            {"JIS X 0208 level 2", meta.jisCharacters(2)},
            {"GB 2312", gb}};
}

std::vector<char32_t> japaneseKanji(const CharMetadata& meta) {
    std::set<char32_t> all;
    const auto lists = coverageLists(meta);
    for (size_t i = 0; i + 1 < lists.size(); ++i)
        for (char32_t c : lists[i].chars)
            all.insert(unified(meta, c));
    return {all.begin(), all.end()};
}

std::vector<Coverage> coverageOf(const std::vector<CharacterList>& lists, const std::set<char32_t>& templated,
                                 const CharMetadata& meta) {
    std::vector<Coverage> out;
    for (const auto& list : lists) {
        Coverage c{list.name, list.chars.size(), 0, {}};
        for (char32_t cp : list.chars) {
            if (templated.count(cp) || templated.count(unified(meta, cp)))
                ++c.covered;
            else
                c.missing.push_back(cp);
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::string coverageLine(const std::vector<Coverage>& coverage) {
    std::string line;
    for (const auto& c : coverage) {
        if (!line.empty()) line += ", ";
        line += c.name + " " + std::to_string(c.covered) + " of " + std::to_string(c.total);
        if (c.missing.empty()) continue;
        line += " (missing";
        for (size_t i = 0; i < c.missing.size() && i < kNamedMissing; ++i) {
            line += ' ';
            line += utf8(c.missing[i]);
        }
        if (c.missing.size() > kNamedMissing) line += " ...";
        line += ")";
    }
    return line;
}

}  // namespace hwrdata
