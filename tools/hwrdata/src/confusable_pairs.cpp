// The confusable-pair lists from the pair table.
#include "hwrdata/confusable_pairs.h"

#include <hwrfeature/feature_work.h>

#include <algorithm>
#include <map>
#include <set>

namespace hwrdata {

namespace {

#include "confusable_pair_table.h"

constexpr uint32_t kListWords = kConfusableListPairs + 1;
static_assert(hwr::tmpl::kConfusableListA + 2 * kListWords == hwr::tmpl::kConfusableListB,
              "list A ends where list B begins");

}  // namespace

std::span<const ConfusablePair> confusablePairs() {
    std::span<const ConfusablePair> all(kConfusablePairTable);
    // A table without pairs holds one empty row.
    return all.front().a == 0 ? all.first(0) : all;
}

std::vector<std::pair<uint16_t, uint16_t>> confusableSeqs(const TemplateSet& set,
                                                          std::span<const ConfusablePair> pairs) {
    std::map<char32_t, std::vector<uint16_t>> seqsOf;
    for (size_t s = 0; s < set.templates.size() && s <= 0xFFFF; ++s)
        seqsOf[set.templates[s].code].push_back(static_cast<uint16_t>(s));
    auto seqOf = [&](char32_t c, int index) -> int {
        auto it = seqsOf.find(c);
        if (it == seqsOf.end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return -1;
        return it->second[static_cast<size_t>(index)];
    };
    std::vector<std::pair<uint16_t, uint16_t>> out;
    std::set<int> used;
    for (const ConfusablePair& p : pairs) {
        const int a = seqOf(p.a, p.aIndex), b = seqOf(p.b, p.bIndex);
        // Template 0 cannot stand in a list: 0 ends it.
        if (a <= 0 || b <= 0 || a == b || used.count(a) || used.count(b)) continue;
        used.insert({a, b});
        out.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(b)});
        if (out.size() == kConfusableListPairs) break;
    }
    return out;
}

void putConfusableLists(std::vector<uint8_t>& table, const std::vector<std::pair<uint16_t, uint16_t>>& seqs) {
    table.resize(std::max<size_t>(table.size(), hwr::tmpl::kConfusableListB + 2 * kListWords), 0);
    auto put = [&](uint32_t at, uint16_t v) {
        table[at] = static_cast<uint8_t>(v);
        table[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    for (uint32_t i = 0; i < kListWords; ++i) {
        const bool used = i < seqs.size() && i < kConfusableListPairs;
        put(hwr::tmpl::kConfusableListA + 2 * i, used ? seqs[i].first : 0);
        put(hwr::tmpl::kConfusableListB + 2 * i, used ? seqs[i].second : 0);
    }
}

}  // namespace hwrdata
