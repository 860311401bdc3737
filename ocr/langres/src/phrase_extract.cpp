// Phrase extraction around a point of a recognised line.
#include "langres/phrase_extract.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "langres/base_form.h"
#include "langres/code_pages.h"
#include "langres/langres_services.h"
#include "langres/language_resources.h"
#include "langres/line_recognizer_builds.h"
#include "langres/stardict_index.h"
#include "ocrcore/ocr_language.h"

namespace langres {

using namespace ocr::ids;

namespace {

constexpr std::uint32_t kUnusable = 1000000;
constexpr int kMaxWindow = 79;
constexpr int kMaxPaths = 5, kMaxWays = 10, kStates = 5, kCellCandidates = 10;
constexpr std::uint16_t kPointMarker = 0xFFFE;

using Units = const std::uint16_t (*)[10];

// ---- cells ---------------------------------------------------------------------------------------------

bool holds(const PhraseLatticeCell& cell, std::uint64_t value) {
    return std::find(cell.values, cell.values + cell.count, value) != cell.values + cell.count;
}

// Into the ascending list after the entries of equal score, at most ten kept.
void insertByScore(PhraseLatticeCell& cell, std::uint16_t score, std::uint64_t value) {
    int at = cell.count;
    while (at > 0 && cell.scores[at - 1] > score)
        --at;
    if (at >= kCellCandidates) return;
    for (int i = std::min(cell.count, kCellCandidates - 1); i > at; --i) {
        cell.scores[i] = cell.scores[i - 1];
        cell.values[i] = cell.values[i - 1];
    }
    cell.scores[at] = score;
    cell.values[at] = value;
    cell.count = std::min(cell.count + 1, kCellCandidates);
}

// Written at the end of the list, over its last entry when the list is full; the position used.
int appendCandidate(PhraseLatticeCell& cell, std::uint16_t score, std::uint64_t value) {
    int at = std::min(cell.count, kCellCandidates - 1);
    cell.values[at] = value;
    cell.scores[at] = score;
    cell.count = std::min(cell.count + 1, kCellCandidates);
    if (cell.best >= kUnusable) cell.best = cell.scores[0];
    return at;
}

std::uint64_t valueOf(const std::vector<int>& ranks) {
    std::uint64_t v = 0;
    for (int r : ranks)
        v = v * 10 + static_cast<std::uint64_t>(r);
    return v;
}

int digitOf(std::uint64_t value, int length, int k) {
    for (int i = length - 1; i > k; --i)
        value /= 10;
    return static_cast<int>(value % 10);
}

std::uint16_t clampScore(long long s) {
    return static_cast<std::uint16_t>(std::clamp<long long>(s, 0, 65535));
}

bool allSymbols(const std::uint16_t* unicode, int count) {
    for (int k = 0; k < count; ++k)
        if (!isEngNumSymbolChar(unicode[k])) return false;
    return true;
}

// Steps through every choice of candidate ranks (ranks[j] < limits[j]), the last varying fastest;
// `advance(p)` moves to the next choice that differs in position p or earlier. False when done.
bool advance(std::vector<int>& ranks, const std::vector<int>& limits, int p) {
    for (size_t q = static_cast<size_t>(p) + 1; q < ranks.size(); ++q)
        ranks[q] = 0;
    while (p >= 0) {
        if (++ranks[p] < limits[p]) return true;
        ranks[p] = 0;
        --p;
    }
    return false;
}

// Japanese base forms: inflected words whose base form the word lists know.
void japanesePass(PhraseLatticeCell& cell, Units u, Units d, const int* counts, int l, U16 previous,
                  const PhraseLatticeCell* pair) {
    if (l < 2) return;
    auto first = [&](int j) -> U16 { return counts[j] > 0 ? u[j][0] : 0; };
    U16 c0 = first(0), c1 = first(1), c2 = l >= 3 ? first(2) : 0;
    bool runs =
        !IsCjkIdeograph(previous) && ((IsCjkIdeograph(c0) && IsHiragana(c1)) ||
                                      (l >= 3 && IsCjkIdeograph(c0) && IsCjkIdeograph(c1) && IsHiragana(c2)));
    if (!runs) return;
    std::vector<int> limits(l), ranks(l, 0);
    for (int j = 0; j < l; ++j) {
        limits[j] = std::min(counts[j], 3);
        if (limits[j] < 1) return;
    }
    PhraseLatticeCell accepted;
    for (bool more = true; more;) {
        U16 word[kMaxWindow + 1], out[kMaxWindow + 64];
        std::uint32_t sum = 0;
        for (int j = 0; j < l; ++j) {
            word[j] = u[j][ranks[j]];
            sum += d[j][ranks[j]];
        }
        word[l] = 0;
        int r = JapaneseBaseForm(kOcrJapanese, word, out);
        if (r < 0) break;
        if (r == 0) {
            std::uint64_t value = valueOf(ranks);
            if (!holds(cell, value)) insertByScore(accepted, clampScore(sum / l), value);
        }
        more = advance(ranks, limits, r > 0 && r < l ? r - 1 : l - 1);
    }
    int keep = accepted.count;
    std::uint64_t kept[kCellCandidates];
    std::uint16_t scores[kCellCandidates];
    std::copy(accepted.values, accepted.values + keep, kept);
    std::copy(accepted.scores, accepted.scores + keep, scores);
    if (keep >= 2) {
        if (l == 2) {
            keep = 1;
        } else {
            std::uint64_t scale = 1;
            for (int i = 2; i < l; ++i)
                scale *= 10;
            int n = 0;
            for (int i = 0; i < accepted.count; ++i)
                if (pair && holds(*pair, accepted.values[i] / scale)) {
                    kept[n] = accepted.values[i];
                    scores[n++] = accepted.scores[i];
                }
            if (n > 0) {
                keep = n;
            } else {
                bool nearPair = false;
                for (int i = 0; pair && i < pair->count; ++i)
                    nearPair = nearPair || (pair->values[i] / 10 < 3 && pair->values[i] % 10 < 3);
                keep = nearPair ? 0 : 1;
            }
        }
    }
    for (int i = 0; i < keep; ++i)
        insertByScore(cell, scores[i], kept[i]);
}

// Matches the phrases that `forEachPhrase(first, visit)` offers (their later characters as units) against
// the candidates of the following characters.
template <class Phrases>
PhraseLatticeCell combine(Units u, Units d, const int* counts, int l, int id, U16 previous,
                          const PhraseLatticeCell* pair, Phrases&& forEachPhrase) {
    PhraseLatticeCell cell;
    for (int j = 0; j < l; ++j)
        if (allSymbols(u[j], counts[j])) return cell;
    for (int r0 = 0; r0 < counts[0]; ++r0) {
        std::uint16_t c = u[0][r0];
        if (c < 128 || isEngNumSymbolChar(c)) continue;
        if (d[0][r0] > 2500) break;
        forEachPhrase(c, [&](const U16* rest) {
            std::uint64_t value = static_cast<std::uint64_t>(r0);
            std::uint32_t sum = d[0][r0];
            for (int j = 1; j < l; ++j) {
                int rank = -1;
                for (int k = 0; k < counts[j] && d[j][k] <= 2500; ++k)
                    if (u[j][k] == rest[j - 1]) {
                        rank = k;
                        break;
                    }
                if (rank < 0) return;
                value = value * 10 + static_cast<std::uint64_t>(rank);
                sum += d[j][rank];
            }
            insertByScore(cell, clampScore(sum / l), value);
        });
    }
    if (id == kOcrJapanese) japanesePass(cell, u, d, counts, l, previous, pair);
    int bonus = 30 * l * l;
    for (int i = 0; i < cell.count; ++i)
        cell.scores[i] = clampScore(cell.scores[i] - bonus);
    cell.best = cell.count ? cell.scores[0] : kUnusable;
    return cell;
}

// ---- paths ---------------------------------------------------------------------------------------------

// An entry of a DP state: one of the five cheapest ways to reach it.
struct PhraseDpEntry {
    std::uint32_t cost;
    int length;  // of the way's last cell
    int previous;
};

// The entries of the state (r, e): the cheapest ways to cover 0..e with r multi-character cells.
using PhraseDpNode = std::vector<PhraseDpEntry>;
using PhraseDpTable = std::vector<std::vector<PhraseDpNode>>;  // [r][e]

struct PhrasePathRecord {
    std::uint32_t cost;
    std::vector<std::pair<int, int>> cells;  // (start, length)
    std::vector<int> ranks;                  // chosen candidate of each cell
};

// After the paths of equal cost; false when the path would fall outside the list.
bool insertByCost(std::vector<PhrasePathRecord>& list, PhrasePathRecord p, size_t keep) {
    auto at = std::upper_bound(list.begin(), list.end(), p.cost,
                               [](std::uint32_t c, const PhrasePathRecord& q) { return c < q.cost; });
    if (static_cast<size_t>(at - list.begin()) >= keep) return false;
    list.insert(at, std::move(p));
    if (list.size() > keep) list.pop_back();
    return true;
}

void insertAt(std::vector<PhrasePathRecord>& list, PhrasePathRecord p, size_t at) {
    if (at >= static_cast<size_t>(kMaxPaths)) return;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), std::move(p));
    if (list.size() > kMaxPaths) list.pop_back();
}

// The window's characters as the lattice reads them.
struct WindowChars {
    ocr::OcrNode* nodes[kMaxWindow + 1];
    int counts[kMaxWindow + 1];
    std::uint16_t unicode[kMaxWindow + 1][10];
    std::uint16_t distance[kMaxWindow + 1][10];
    std::uint16_t score[kMaxWindow + 1][10];  // single-character scores: Thai weighs the first distance up
};

// The lattice, table and result list of one run of characters (the window, or a part of it that the name
// and extension passes analyse alone).
class PhraseExtractContext {
  public:
    PhraseExtractContext(const WindowChars& w, int offset, int n, int id, bool span)
        : w_(w), offset_(offset), n_(n), id_(id), span_(span), K_(id < kOcrEnglish ? 12 : 20) {}

    bool PhraseContextSetup() {
        if (n_ < 1 || n_ > kMaxWindow) return false;
        cells_.assign(static_cast<size_t>(K_ + 1) * n_, PhraseLatticeCell{});
        return true;
    }

    void PhraseBestPaths() {
        PhraseLatticeBuild();
        FillDictStrToResultPhrase(GetBestPathPhrase(PhraseDynamicProgramme()));
    }

    // The three cheapest choices of candidates of each way, into the result list.
    void FillDictStrToResultPhrase(const std::vector<PhrasePathRecord>& ways) {
        for (const PhrasePathRecord& way : ways) {
            std::vector<PhrasePathRecord> choices{PhrasePathRecord{0, way.cells, {}}};
            for (auto [s, l] : way.cells) {
                std::vector<PhrasePathRecord> next;
                int options = l == 1 ? 1 : cell(s, l).count;
                for (const PhrasePathRecord& c : choices)
                    for (int k = 0; k < options; ++k) {
                        PhrasePathRecord p = c;
                        p.cost +=
                            static_cast<std::uint32_t>(l) * (l == 1 ? best(s, 1) : cell(s, l).scores[k]);
                        p.ranks.push_back(k);
                        insertByCost(next, std::move(p), 3);
                    }
                choices = std::move(next);
            }
            for (PhrasePathRecord& c : choices)
                insertByCost(results_, std::move(c), kMaxPaths);
        }
    }

    int n() const { return n_; }
    int K() const { return K_; }
    bool thai() const { return id_ == kOcrThai; }
    std::vector<PhrasePathRecord>& results() { return results_; }
    PhraseLatticeCell& cell(int s, int l) { return cells_[static_cast<size_t>(l) * n_ + s]; }
    std::uint32_t best(int s, int l) {
        if (l == 1) return w_.counts[offset_ + s] ? w_.score[offset_ + s][0] : kUnusable;
        return cell(s, l).best;
    }
    int count(int s) const { return w_.counts[offset_ + s]; }
    U16 unit(int s, int rank) const { return w_.unicode[offset_ + s][rank]; }
    U16 firstUnit(int s) const { return count(s) ? unit(s, 0) : 0; }
    bool symbolFirst(int s) const { return isEngNumSymbolChar(firstUnit(s)) != 0; }
    std::uint16_t distance(int s, int rank) const { return w_.distance[offset_ + s][rank]; }

    // One rank per character of the cell (s, l) with the cell's candidate `rank`.
    std::vector<int> cellRanks(int s, int l, int rank) {
        std::vector<int> ranks;
        for (int k = 0; k < l; ++k)
            ranks.push_back(l == 1 ? 0 : digitOf(cell(s, l).values[rank], l, k));
        return ranks;
    }
    std::vector<int> pathRanks(const PhrasePathRecord& p) {
        std::vector<int> ranks;
        for (size_t i = 0; i < p.cells.size(); ++i) {
            auto more = cellRanks(p.cells[i].first, p.cells[i].second, p.ranks[i]);
            ranks.insert(ranks.end(), more.begin(), more.end());
        }
        return ranks;
    }
    // The score of the characters from `s` with the given ranks taken as one phrase.
    std::uint16_t joinedScore(int s, const std::vector<int>& ranks) const {
        long long sum = 0;
        for (size_t k = 0; k < ranks.size(); ++k)
            sum += distance(s + static_cast<int>(k), ranks[k]);
        long long l = static_cast<long long>(ranks.size());
        return clampScore(sum / l - (thai() ? 10 : 30) * l * l);
    }

  private:
    void PhraseLatticeBuild() {
        bool index = starDictIndex().mapped();
        for (int s = 0; s < n_; ++s) {
            if (s > 0 && !span_) break;
            const int at = offset_ + s;
            U16 previous = s > 0 ? firstUnit(s - 1) : 0;
            for (int l = 2; l <= K_ && s + l <= n_; ++l) {
                Units u = w_.unicode + at, d = w_.distance + at;
                const int* counts = w_.counts + at;
                const PhraseLatticeCell* pair = l > 2 ? &cell(s, 2) : nullptr;
                if (IsCjkLanguage(id_)) {
                    cell(s, l) = index ? PhraseCombineIndex(u, d, counts, l, id_, previous, pair)
                                       : PhraseCombineCjk(u, d, counts, l, id_, previous, pair);
                } else if (id_ == kOcrThai && !index) {
                    cell(s, l) = PhraseCombineThai(u, d, counts, l);
                }
            }
        }
    }

    // The five cheapest ways to cover 0..e with r multi-character cells, for every e and r.
    PhraseDpTable PhraseDynamicProgramme() {
        int rows = n_ / 2 + 1;
        PhraseDpTable t(rows, std::vector<PhraseDpNode>(n_));
        std::uint64_t sum = 0;
        for (int e = 0; e < n_; ++e) {
            sum += best(e, 1);
            if (sum < kUnusable) t[0][e].push_back({static_cast<std::uint32_t>(sum), 1, -1});
        }
        auto capped = [](std::uint64_t v) {
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, kUnusable));
        };
        for (int r = 1; r < rows; ++r)
            for (int e = 2 * r - 1; e < n_; ++e) {
                PhraseDpNode candidates;
                if (e >= 1)
                    for (size_t i = 0; i < t[r][e - 1].size(); ++i)
                        candidates.push_back({capped(std::uint64_t{t[r][e - 1][i].cost} + best(e, 1)), 1,
                                              static_cast<int>(i)});
                for (int l = 2; l <= K_ && e - l + 1 >= 0; ++l) {
                    std::uint64_t add = static_cast<std::uint64_t>(l) * best(e - l + 1, l);
                    if (r == 1 && e - l + 1 == 0) {
                        candidates.push_back({capped(add), l, -1});
                        continue;
                    }
                    if (e - l < 0) continue;
                    for (size_t i = 0; i < t[r - 1][e - l].size(); ++i)
                        candidates.push_back({capped(t[r - 1][e - l][i].cost + add), l, static_cast<int>(i)});
                }
                PhraseDpNode kept;
                for (const PhraseDpEntry& c : candidates) {
                    if (c.cost >= kUnusable) continue;
                    auto at =
                        std::upper_bound(kept.begin(), kept.end(), c.cost,
                                         [](std::uint32_t v, const PhraseDpEntry& s) { return v < s.cost; });
                    kept.insert(at, c);
                    if (kept.size() > kStates) kept.pop_back();
                }
                t[r][e] = kept;
            }
        return t;
    }

    std::vector<PhrasePathRecord> GetBestPathPhrase(const PhraseDpTable& t) {
        std::vector<PhrasePathRecord> ways;
        for (int r = 0; r < static_cast<int>(t.size()); ++r)
            for (size_t i = 0; i < t[r][n_ - 1].size(); ++i) {
                PhrasePathRecord w{t[r][n_ - 1][i].cost, {}, {}};
                int rr = r, e = n_ - 1, entry = static_cast<int>(i);
                while (e >= 0) {
                    if (rr == 0) {
                        for (int k = e; k >= 0; --k)
                            w.cells.push_back({k, 1});
                        break;
                    }
                    const PhraseDpEntry& s = t[rr][e][entry];
                    w.cells.push_back({e - s.length + 1, s.length});
                    if (s.length > 1) --rr;
                    e -= s.length;
                    entry = s.previous;
                    if (entry < 0) break;
                }
                std::reverse(w.cells.begin(), w.cells.end());
                insertByCost(ways, std::move(w), kMaxWays);
            }
        return ways;
    }

    const WindowChars& w_;
    int offset_, n_, id_;
    bool span_;
    int K_;
    std::vector<PhraseLatticeCell> cells_;  // l * n + s for the cell of l characters from s
    std::vector<PhrasePathRecord> results_;
};

// ---- the passes after the path search ---------------------------------------------------------------------

bool singleWholeCell(const PhrasePathRecord& p, int n) {
    return p.cells.size() == 1 && p.cells[0] == std::pair{0, n};
}

// Korean: the whole window as one word when the grammar rules or the compound rule accept it.
void PhraseKoreanWord(PhraseExtractContext& a) {
    const int n = a.n();
    auto& results = a.results();
    if (n < 2 || n > a.K() || (!results.empty() && singleWholeCell(results[0], n))) return;
    PhraseLatticeCell& whole = a.cell(0, n);
    std::vector<int> limits(n), ranks(n, 0);
    for (int j = 0; j < n; ++j) {
        limits[j] = std::min(a.count(j), 2);
        if (limits[j] < 1) return;
    }
    for (bool more = whole.count < kCellCandidates; more; more = advance(ranks, limits, n - 1)) {
        U16 word[kMaxWindow + 1], out[kMaxWindow + 64];
        for (int j = 0; j < n; ++j)
            word[j] = a.unit(j, ranks[j]);
        word[n] = 0;
        if (KoreanStripGrammarAffix(kOcrKorean, word, out) != 0 &&
            KoreanCheckCompound(kOcrKorean, word, out) != 0)
            continue;
        std::uint64_t value = valueOf(ranks);
        if (holds(whole, value)) continue;
        std::uint16_t score = a.joinedScore(0, ranks);
        PhrasePathRecord p{static_cast<std::uint32_t>(score) * n, {{0, n}}, {whole.count}};
        if (!insertByCost(results, std::move(p), kMaxPaths)) continue;
        appendCandidate(whole, score, value);
        if (whole.count >= kCellCandidates) break;
    }
}

// Two points: every way through the span becomes a candidate of the span as one phrase.
void PhraseMergeSpan(PhraseExtractContext& a, bool span) {
    const int n = a.n();
    if (!span || n < 2 || n > a.K()) return;
    PhraseLatticeCell& whole = a.cell(0, n);
    if (whole.count > 9) return;
    auto& results = a.results();
    for (size_t i = 0; i < results.size() && whole.count < kCellCandidates;) {
        if (singleWholeCell(results[i], n)) {
            ++i;
            continue;
        }
        std::vector<int> ranks = a.pathRanks(results[i]);
        std::uint64_t value = valueOf(ranks);
        if (holds(whole, value)) {
            results.erase(results.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::uint16_t score = a.joinedScore(0, ranks);
        int at = appendCandidate(whole, score, value);
        results[i] = PhrasePathRecord{static_cast<std::uint32_t>(score) * n, {{0, n}}, {at}};
        ++i;
    }
}

// The first phrase of the best way through characters from..from + length - 1 of the window, as ranks
// per character; empty when the analysis finds nothing.
std::vector<int> firstPhrase(const WindowChars& w, int id, int from, int length) {
    PhraseExtractContext sub(w, from, length, id, false);
    if (!sub.PhraseContextSetup()) return {};
    sub.PhraseBestPaths();
    if (sub.results().empty()) return {};
    const PhrasePathRecord& best = sub.results()[0];
    return sub.cellRanks(best.cells[0].first, best.cells[0].second, best.ranks[0]);
}

// Chinese: a surname followed by a given name of one or two characters as one phrase. 0 when the window
// is not a name (the extension pass then runs).
int PhraseChineseName(PhraseExtractContext& a, const WindowChars& w, int id, bool span) {
    const int n = a.n();
    auto& results = a.results();
    if (!IsChineseLanguage(id) || span || n < 2) return 0;
    bool singleFirst = std::any_of(results.begin(), results.end(),
                                   [](const PhrasePathRecord& p) { return p.cells[0].second == 1; });
    if (!singleFirst || !w.counts[0] || !IsChineseSurname(w.nodes[0]->cand.codes[0], id)) return 0;
    if (firstPhrase(w, id, 1, std::min(n - 1, 12)).size() >= 3) return 0;
    int g = 1;  // the given name's last character, from the window's start
    if (n == 3) {
        g = 2;
    } else if (n > 3) {
        g = firstPhrase(w, id, 2, std::min(n - 2, 12)).size() == 1 ? 2 : 1;
    }
    int last = 0;
    while (last < g && !a.symbolFirst(last + 1))
        ++last;
    if (last == 0) return 0;
    g = last;
    PhraseExtractContext given(w, 1, g, id, false);
    if (!given.PhraseContextSetup()) return 0;
    given.PhraseBestPaths();
    const int m = g + 1;
    PhraseLatticeCell& name = a.cell(0, m);
    size_t position = 0;
    for (const PhrasePathRecord& p : given.results()) {
        std::vector<int> ranks{0};
        auto more = given.pathRanks(p);
        ranks.insert(ranks.end(), more.begin(), more.end());
        std::uint16_t score = a.joinedScore(0, ranks);
        int at = appendCandidate(name, score, valueOf(ranks));
        insertAt(results, PhrasePathRecord{static_cast<std::uint32_t>(score) * m, {{0, m}}, {at}},
                 position++);
    }
    return 1;
}

// The first phrase joined with what follows it, as the second result.
void PhraseExtendFirst(PhraseExtractContext& a, const WindowChars& w, int id, bool span) {
    const int n = a.n(), K = a.K();
    auto& results = a.results();
    if (id == kOcrKorean || span || n < 2) return;
    auto first = std::find_if(results.begin(), results.end(), [](const PhrasePathRecord& p) {
        return p.cells[0].second >= 1 && p.cells[0].second <= 3;
    });
    if (first == results.end()) return;
    const int f = first->cells[0].second;
    if (f == 1 && a.symbolFirst(0)) return;
    if (f >= n) return;
    std::vector<int> ranks = a.cellRanks(0, f, first->ranks[0]);
    std::vector<int> second = firstPhrase(w, id, f, std::min(n - f, K - 1));
    if (second.empty() || (second.size() == 1 && a.symbolFirst(f))) return;
    ranks.insert(ranks.end(), second.begin(), second.end());
    if (f == 1 && second.size() == 1 && n > 2) {
        std::vector<int> third = firstPhrase(w, id, 2, std::min(n - 2, K - 1));
        if (third.size() > 1) {
            ranks.insert(ranks.end(), third.begin(), third.end());
        } else if (third.size() == 1 && !a.symbolFirst(2)) {
            ranks.push_back(0);
        }
    }
    const int l = static_cast<int>(ranks.size());
    if (l > K || l > n) return;
    std::uint16_t score = a.joinedScore(0, ranks);
    int at = appendCandidate(a.cell(0, l), score, valueOf(ranks));
    insertAt(results, PhrasePathRecord{static_cast<std::uint32_t>(score) * l, {{0, l}}, {at}}, 1);
}

// ---- the window ------------------------------------------------------------------------------------------

struct Window {
    int start = -1, end = -1;
    bool span = false;
};

bool isSpace(const ocr::OcrNode* c) {
    return c->cand.count > 0 && c->cand.codes[0] == 32;
}

// Thai marks recognised over the same box as the letter before them join that letter.
void mergeThaiMarks(ocr::OcrNodeList* tree, ocr::OcrNode* line) {
    if (!tree) return;
    for (ocr::OcrNode* c = line->firstChild; c && c->next;) {
        ocr::OcrNode* next = c->next;
        if (next->box == c->box && c->cand.count < ocr::kMaxCandidates && next->cand.count > 0) {
            c->cand.codes[c->cand.count] = next->cand.codes[0];
            c->cand.distances[c->cand.count] = next->cand.distances[0];
            ++c->cand.count;
            ocr::ReturnCharacter(tree, next);
        } else {
            c = next;
        }
    }
}

bool PhraseWindowFind(const std::vector<ocr::OcrNode*>& all, const ocr::OcrNode* line, int id, int p, int q,
                      Window& win) {
    const int count = static_cast<int>(all.size());
    const int K = id < kOcrEnglish ? 12 : 20;
    const int height = line->box.top + 1 - line->box.bottom;
    auto x0 = [&](int i) { return static_cast<int>(all[i]->box.left); };
    auto x1 = [&](int i) { return static_cast<int>(all[i]->box.right); };
    auto firstUnicode = [&](int i) -> U16 {
        return all[i]->cand.count ? EngineCodeToUnicode(all[i]->cand.codes[0], id, 0) : 0;
    };
    win.span = p <= q;
    if (win.span) {
        auto overlap = [&](int i) { return 2 * (std::min(x1(i), q) + 1 - std::max(p, x0(i))); };
        auto extent = [&](int i) { return std::min(x1(i) - x0(i), q - p) + 1; };
        for (int i = 0; i < count && win.start < 0; ++i) {
            if (x0(i) > q) return false;
            if (overlap(i) > extent(i)) win.start = i;
        }
        if (win.start < 0) return false;
        win.end = win.start;
        while (win.end + 1 < count && overlap(win.end + 1) >= extent(win.end + 1))
            ++win.end;
        win.end = std::min(win.end, win.start + K - 1);
        return true;
    }
    int& start = win.start;
    for (int i = 0; i < count && start < 0; ++i) {
        if (p < x0(i)) {
            if (q != static_cast<std::int16_t>(kPointMarker)) return false;
            int here = x0(i) - p, before = i > 0 ? std::abs(p - x1(i - 1)) : 9999;
            if (std::min(before, here) >= height) return false;
            start = before < here ? i - 1 : i;
        } else if (p <= x1(i)) {
            start = i;
        }
    }
    if (start < 0) {
        if (q != static_cast<std::int16_t>(kPointMarker) ||
            !(x1(count - 1) < p && p < x1(count - 1) + height))
            return false;
        start = count - 1;
    }
    int& end = win.end;
    if (id >= kOcrChineseTraditional && id <= kOcrJapanese) {
        end = std::min(start + 11, count - 1);
        if (end - start >= 2) {
            int h = line->box.top - line->box.bottom, w = (3 * h + 3) / 4;
            auto gap = [&](int i) { return x0(i + 1) - x1(i); };
            int g0 = gap(start);
            if (g0 >= w && 3 * g0 > gap(start + 1)) {
                end = start;
            } else {
                for (int k = start + 1; k < end; ++k)
                    if (gap(k) >= w && 3 * gap(k) > g0) {
                        end = k;
                        break;
                    }
            }
        }
    } else if (id == kOcrThai) {
        int taken = 0, units = 0;
        while (start + taken < count && !isSpace(all[start + taken]) &&
               units + all[start + taken]->cand.count <= 20)
            units += all[start + taken++]->cand.count;
        if (taken == 0) return false;
        end = start + taken - 1;
    } else {
        int left = start - 1, right = start;
        while (left >= 0 && !isSpace(all[left]))
            --left;
        while (right < count && !isSpace(all[right]))
            ++right;
        end = start;
        while (end + 1 < right && !isEngNumSymbolChar(firstUnicode(end + 1)))
            ++end;
        int from = start;
        while (from - 1 > left && !isEngNumSymbolChar(firstUnicode(from - 1)))
            --from;
        if (end - from + 1 < 13) start = from;
        end = std::min(end, start + 11);
        win.span = left >= 0 || right < count;
    }
    return true;
}

// ---- results ---------------------------------------------------------------------------------------------

int PhraseWriteResults(PhraseExtractContext& a, const WindowChars& w, int id, bool vertical, int H,
                       int interpolated, std::int16_t second, std::uint16_t* output, std::uint32_t capacity,
                       std::int32_t* firstWordRect) {
    std::uint32_t used = 0;
    int written = 0;
    auto convert = [&](int l0, int t0, int r0, int b0, std::int32_t* out) {
        if (vertical) {
            out[0] = b0, out[1] = l0, out[2] = t0, out[3] = r0;
        } else {
            out[0] = l0, out[1] = H - 1 - t0, out[2] = r0, out[3] = H - 1 - b0;
        }
        if (interpolated)
            for (int i = 0; i < 4; ++i)
                out[i] /= 2;
    };
    for (const PhrasePathRecord& path : a.results()) {
        auto [s, l] = path.cells.front();
        std::vector<int> ranks = a.cellRanks(s, l, path.ranks.front());
        std::vector<std::uint16_t> text;
        int left = 32767, top = -32768, right = -32768, bottom = 32767;
        for (int k = 0; k < l; ++k) {
            if (id == kOcrThai) {
                for (int c = 0; c < w.counts[s + k]; ++c)
                    text.push_back(w.unicode[s + k][c]);
            } else {
                text.push_back(w.unicode[s + k][ranks[k]]);
            }
            const ocr::PackedRect& b = w.nodes[s + k]->box;
            left = std::min<int>(left, b.left);
            top = std::max<int>(top, b.top);
            right = std::max<int>(right, b.right);
            bottom = std::min<int>(bottom, b.bottom);
        }
        if (text.empty()) continue;
        if (second != static_cast<std::int16_t>(kPointMarker) && isEngNumSymbolChar(text[0])) continue;
        if (used + text.size() + 7 >= capacity) break;
        std::int32_t box[4];
        convert(left, top, right, bottom, box);
        for (int i = 0; i < 4; ++i)
            output[used++] = static_cast<std::uint16_t>(box[i]);
        for (std::uint16_t u : text)
            output[used++] = u;
        output[used++] = 0;
        output[used++] = 0xFFFF;
        if (written == 0 && firstWordRect) {
            if (id == kOcrKorean || l == 1) {
                std::memcpy(firstWordRect, box, sizeof box);
            } else {
                const ocr::PackedRect& b = w.nodes[s]->box;
                convert(b.left, b.top, b.right, b.bottom, firstWordRect);
            }
        }
        ++written;
    }
    if (!written) {
        output[0] = kPointMarker;
        return 0;
    }
    output[used] = kPointMarker;
    return 1;
}

// Common surnames of the traditional (Big5) and simplified (GB) scripts.
const char16_t kSimplifiedSurnames[] =
    u"艾安敖白柏班包鲍贝毕边卞蔡曹查柴常车陈成程仇楚丛崔戴单邓狄翟刁丁董杜段樊范方房费丰冯凤符傅甘高葛庚耿龚"
    u"宫巩辜古谷顾关管桂郭韩杭郝何贺洪侯胡花华怀桓黄霍蓟季纪贾简姜江蒋焦解金靳荆景康柯孔寇库赖蓝郎劳乐雷冷黎"
    u"李厉连梁廖林凌刘柳龙隆娄芦卢鲁陆吕罗骆马麦毛梅蒙孟米苗莫慕穆那倪聂牛钮欧潘庞裴彭戚齐钱乔秦邱区曲屈饶任"
    u"戎阮桑尚邵申沈慎盛施石史寿舒宋苏隋孙谭谈汤唐陶腾田童涂屠万汪王危韦魏卫温文翁巫乌吴武伍夏咸项萧肖谢辛邢"
    u"熊徐许宣薛严颜阎燕杨姚叶伊易殷尹应雍尤游于虞余俞禹郁袁越岳云曾詹章张赵甄郑钟周朱祝庄卓邹祖左佟佘冼谌邝"
    u"邬邰酆蔺奚岑闵缪璩栾锺窦褚覃瞿";
const char16_t kTraditionalSurnames[] =
    u"丁刁于尹仇卞孔尤文方毛牛王包古史左甘田申白石伊伍任危安戎成曲朱江米艾何余冷吳呂宋岑巫李杜沈汪狄肖谷貝車"
    u"辛邢那阮卓周孟季尚屈岳房易杭林武花邵邱金侯俞咸姜姚宣施柯查柏柳段洪禹紀胡范苗郎郁韋倪凌唐夏奚孫宮徐桓桂"
    u"桑柴殷烏班祖祝秦翁耿荊袁郝馬高區婁寇屠崔常康庾張戚敖曹梁梅畢盛符莫莊許連郭陳陸陶章麥傅勞單喬彭景曾游湯"
    u"焦程童舒華覃費賀越辜鈕閔隋隆雲項馮黃慎楚楊溫萬葉葛董虞解詹賈鄒雷壽廖熊甄管翟臧蒙裴褚趙鳳齊劉厲樊樂歐潘"
    u"蔣蔡衛談鄭鄧鞏魯黎燕盧穆蕭諶賴錢閻霍駱鮑龍應戴璩繆薄薛薊謝鍾韓叢瞿簡聶藍豐顏魏龐懷羅譚邊關嚴竇藺蘆蘇鐘"
    u"饒騰顧龔佟佘冼邰厙涂甯鄔靳鄺酆";

}  // namespace

PhraseLatticeCell PhraseCombineCjk(Units u, Units d, const int* counts, int l, int id, U16 previous,
                                   const PhraseLatticeCell* pair) {
    return combine(u, d, counts, l, id, previous, pair, [l](U16 c, auto&& visit) {
        const std::uint8_t *p, *end;
        if (!phraseRecords(c, p, end)) return;
        for (; p < end; p += *p + 1) {
            int b = *p;
            if (p + 1 + b > end) break;
            if (b != 2 * (l - 1)) continue;
            U16 rest[kMaxWindow];
            for (int j = 0; j < l - 1; ++j)
                rest[j] = static_cast<U16>((p[1 + 2 * j] << 8) | p[2 + 2 * j]);
            visit(rest);
        }
    });
}

PhraseLatticeCell PhraseCombineIndex(Units u, Units d, const int* counts, int l, int id, U16 previous,
                                     const PhraseLatticeCell* pair) {
    if (!IsCjkLanguage(id) || l < 2) return PhraseLatticeCell{};
    return combine(u, d, counts, l, id, previous, pair, [l](U16 c, auto&& visit) {
        const std::uint8_t* first = nullptr;
        int count = starDictGroup(l, &first);
        const size_t stride = 2u * l + 8;
        auto unitAt = [&](int i, int k) {
            const std::uint8_t* e = first + stride * static_cast<size_t>(i) + 2 * k;
            return static_cast<U16>(e[0] | (e[1] << 8));
        };
        int lo = 0, hi = count;  // the first entry whose folded first unit is not below c
        while (lo < hi) {
            int mid = lo + (hi - lo) / 2;
            if (StarDictFoldChar(unitAt(mid, 0)) < c) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        for (int i = lo; i < count && unitAt(i, 0) == c; ++i) {
            U16 rest[kMaxWindow];
            for (int j = 1; j < l; ++j)
                rest[j - 1] = unitAt(i, j);
            visit(rest);
        }
    });
}

PhraseLatticeCell PhraseCombineThai(Units u, Units d, const int* counts, int l) {
    PhraseLatticeCell cell;
    U16 word[kMaxWindow * 10 + 1];
    int n = 0;
    std::uint32_t sum = 0;
    for (int j = 0; j < l; ++j) {
        if (counts[j] < 1) return cell;
        for (int k = 0; k < counts[j]; ++k)
            word[n++] = u[j][k];
        sum += d[j][0];
    }
    word[n] = 0;
    if (lineRecognizerBuilds().lookupLexiconWordWideThai(word) != 0) return cell;
    cell.count = 1;
    cell.values[0] = 0;
    cell.scores[0] = clampScore(static_cast<long long>(sum / l) - 10LL * l * l);
    cell.best = cell.scores[0];
    return cell;
}

bool IsChineseSurname(std::uint16_t engineCode, int id) {
    if (!IsChineseLanguage(id)) return false;
    // The tables are kept as characters, sorted once; the code reads back through the script's code table.
    static const auto sorted = [] {
        std::pair<std::u16string, std::u16string> t{kTraditionalSurnames, kSimplifiedSurnames};
        std::sort(t.first.begin(), t.first.end());
        std::sort(t.second.begin(), t.second.end());
        return t;
    }();
    const std::u16string& table = id == kOcrChineseTraditional ? sorted.first : sorted.second;
    auto u = static_cast<char16_t>(EngineCodeToUnicode(engineCode, id, 0));
    return u >= 0x4E00 && std::binary_search(table.begin(), table.end(), u);
}

bool PhraseFileHasPhrase(const U16* phrase) {
    if (!phrase || !phrase[0]) return false;
    if (!phrase[1]) return phrase[0] >= 0x3400 && phrase[0] <= 0xFF00;
    return PhraseLookup(phrase) == 0;
}

int TypicalGapWidth(const int* values, int count) {
    if (count < 1 || !values) return 1;
    long long sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    const long long m = sum / count;
    long long narrowSum = 0, wideSum = 0;
    int narrow = 0, wide = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] <= m) {
            narrowSum += values[i];
            ++narrow;
        } else if (values[i] <= 3 * m) {
            wideSum += values[i];
            ++wide;
        }
    }
    if (!narrow || !wide) return static_cast<int>(m);
    const long long a = narrowSum / narrow + 1, b = wideSum / wide;
    long long r = wide < 2 ? 3 * a : (a + 2 * b) / 3 + 1;
    return static_cast<int>(std::clamp(r, 2 * a, 4 * a));
}

int PhraseExtractAtPoint(ocr::OcrImage image, ocr::OcrNodeList* tree, ocr::OcrNode* line,
                         std::uint32_t modeMask, std::int16_t x, std::int16_t second, std::int16_t y,
                         int interpolated, std::uint16_t* output, std::uint32_t capacity,
                         std::int32_t* firstWordRect) {
    if (!output || capacity < 1) return 0;
    output[0] = kPointMarker;
    if (!line || !line->firstChild) return 0;
    const int id = static_cast<int>(modeMask & kModeLanguageBits);
    const bool vertical = line->orient == 1;
    if (vertical) ocr::SortCharacter(line, 1);
    if (id == kOcrThai) mergeThaiMarks(tree, line);
    std::vector<ocr::OcrNode*> all;
    for (ocr::OcrNode* c = line->firstChild; c; c = c->next)
        all.push_back(c);
    Window win;
    if (!PhraseWindowFind(all, line, id, vertical ? y : x, second, win)) return 0;
    const int n = win.end - win.start + 1;
    if (n < 1 || n > kMaxWindow) return 0;
    WindowChars w{};
    for (int i = 0; i < n; ++i) {
        ocr::OcrNode* node = all[win.start + i];
        w.nodes[i] = node;
        w.counts[i] = std::min<int>(node->cand.count, ocr::kMaxCandidates);
        for (int k = 0; k < w.counts[i]; ++k) {
            w.unicode[i][k] = EngineCodeToUnicode(node->cand.codes[k], id, 0);
            w.distance[i][k] = node->cand.distances[k];
            w.score[i][k] = node->cand.distances[k];
        }
        if (id == kOcrThai && w.counts[i]) w.score[i][0] = clampScore(32LL * node->cand.distances[0]);
    }
    PhraseExtractContext a(w, 0, n, id, win.span);
    if (!a.PhraseContextSetup()) return 0;
    a.PhraseBestPaths();
    if (id == kOcrKorean) PhraseKoreanWord(a);
    PhraseMergeSpan(a, win.span);
    if (!PhraseChineseName(a, w, id, win.span)) PhraseExtendFirst(a, w, id, win.span);
    const int H = image.header ? std::abs(image.header->biHeight) : 0;
    return PhraseWriteResults(a, w, id, vertical, H, interpolated, second, output, capacity, firstWordRect);
}

}  // namespace langres
