#include "page_confusions.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <vector>

#include "platform/utf8.h"

namespace ocreval {

namespace {

// A run of edits longer than this on either side (lines read out of order, a column read across) is counted
// as one confusion under its first characters.
constexpr std::size_t kLongestConfusionChars = 6;

std::string Quoted(const std::u32string& s) {
    std::string quoted(1, '"');
    quoted += platform::utf8Of(s);
    quoted += '"';
    return quoted;
}

}  // namespace

void PageConfusions::Add(const std::u32string& truth, const std::u32string& read) {
    const std::size_t n = truth.size(), m = read.size();
    // The full table of distances, for the path back.
    std::vector<std::uint32_t> d((n + 1) * (m + 1));
    auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = 0; i <= n; ++i)
        d[at(i, 0)] = static_cast<std::uint32_t>(i);
    for (std::size_t j = 0; j <= m; ++j)
        d[at(0, j)] = static_cast<std::uint32_t>(j);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            d[at(i, j)] = std::min({d[at(i - 1, j)] + 1, d[at(i, j - 1)] + 1,
                                    d[at(i - 1, j - 1)] + (truth[i - 1] != read[j - 1] ? 1u : 0u)});
    edits_ += d[at(n, m)];
    // Back from the end: matches close a run of edits.
    std::u32string from, to;
    auto close = [&] {
        if (from.empty() && to.empty()) return;
        std::reverse(from.begin(), from.end());
        std::reverse(to.begin(), to.end());
        ++counts_[{from.substr(0, kLongestConfusionChars), to.substr(0, kLongestConfusionChars)}];
        from.clear();
        to.clear();
    };
    std::size_t i = n, j = m;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && truth[i - 1] == read[j - 1] && d[at(i, j)] == d[at(i - 1, j - 1)]) {
            close();
            --i, --j;
        } else if (i > 0 && j > 0 && d[at(i, j)] == d[at(i - 1, j - 1)] + 1) {
            from += truth[--i];
            to += read[--j];
        } else if (i > 0 && d[at(i, j)] == d[at(i - 1, j)] + 1) {
            from += truth[--i];
        } else {
            to += read[--j];
        }
    }
    close();
}

void PageConfusions::Print(std::ostream& out, std::size_t limit) const {
    std::vector<std::pair<int, std::pair<std::u32string, std::u32string>>> ranked;
    for (const auto& [pair, count] : counts_)
        ranked.push_back({count, pair});
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    out << "confusions truth read count edit_share (" << edits_ << " edits)\n";
    for (std::size_t k = 0; k < ranked.size() && k < limit; ++k) {
        const auto& [count, pair] = ranked[k];
        const double edits =
            static_cast<double>(count) * static_cast<double>(std::max(pair.first.size(), pair.second.size()));
        out << "confusion " << Quoted(pair.first) << " " << Quoted(pair.second) << " " << count << " "
            << std::fixed << std::setprecision(3) << (edits_ > 0 ? edits / edits_ : 0) << "\n";
        out.unsetf(std::ios::fixed);
    }
}

int PageConfusions::Count(const std::u32string& from, const std::u32string& to) const {
    const auto it = counts_.find({from, to});
    return it == counts_.end() ? 0 : it->second;
}

}  // namespace ocreval
