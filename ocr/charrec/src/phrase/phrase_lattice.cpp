// The lattice of the phrase pass: its cells, the search for the cheapest cuts of the line into cells, and
// the write-back of the best one.
#include <algorithm>
#include <new>

#include "ocrcharrec/code_tables.h"
#include "ocrcharrec/phrase_pass.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

// Inserts by ascending key after equal keys into a list held to `limit`; false when it would fall off.
template <typename T, typename Key>
bool InsertSorted(std::vector<T>& list, T item, std::size_t limit, Key key) {
    auto at = std::upper_bound(list.begin(), list.end(), key(item),
                               [&](std::uint64_t k, const T& e) { return k < key(e); });
    if (static_cast<std::size_t>(at - list.begin()) >= limit) return false;
    list.insert(at, std::move(item));
    if (list.size() > limit) list.pop_back();
    return true;
}

std::uint64_t Pow10(int n) {
    std::uint64_t v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

// Taken off the averaged distance of a phrase of `span` characters.
int PhraseBonus(int span) {
    return 30 * span * span;
}

}  // namespace

bool Ph30LatticeCreate(Ph30Lattice* lattice, const std::vector<OcrNode*>& nodes, int languageIndex) {
    const int n = static_cast<int>(nodes.size());
    if (n > kPh30MaxLine) return false;
    try {
        *lattice = Ph30Lattice{};
        lattice->length = n;
        lattice->rows = (n + 3) / 4 * 4;
        lattice->languageIndex = languageIndex;
        lattice->nodes = nodes;
        const std::size_t cells = static_cast<std::size_t>(lattice->rows) * kPh30MaxSpan;
        lattice->cells.assign(cells, Ph30Cell{});
        lattice->marks.assign(cells, 0);
        const std::size_t states = static_cast<std::size_t>(n / 2 + 1) * static_cast<std::size_t>(n);
        lattice->table.assign(states * kPh30KeptPaths, Ph30PathEntry{});
        lattice->tableCount.assign(states, 0);
    } catch (const std::bad_alloc&) {
        *lattice = Ph30Lattice{};
        return false;
    }
    return true;
}

void Ph30LatticeFill(Ph30Lattice* lat, const Ph30Dictionary& dictionary) {
    const int n = lat->length;
    for (int i = 0; i < n; ++i) {
        const OcrNode* node = lat->nodes[i];
        Ph30Cell& c = lat->Cell(i, 1);
        c = Ph30Cell{};
        c.box = node->box;
        c.boxExtra = node->tag;
        c.count = std::min<int>(node->cand.count, kPh30CellCandidates);
        c.nonCjk = true;
        for (int j = 0; j < c.count; ++j) {
            const std::uint16_t u = CodeToUnicode(dictionary, node->cand.codes[j], lat->languageIndex);
            c.values[j] = u;
            c.distances[j] = node->cand.distances[j];
            if (IsNonPhraseChar(u) == 0) c.nonCjk = false;
        }
        c.best = c.count > 0 ? c.distances[0] : 0;
        lat->marks[lat->CellIndex(i, 1)] = 2;
    }
    for (int s = 0; s < n; ++s)
        for (int k = 2; k <= kPh30MaxSpan; ++k) {
            if (s + k <= n) {
                Ph30SpanCell(lat, dictionary, s, k);
                lat->marks[lat->CellIndex(s, k)] = 2;
            } else {
                lat->Cell(s, k) = Ph30Cell{};
            }
        }
}

bool Ph30ReplacementAllowed(const Ph30Cell& character, int rank, int span, int languageIndex) {
    if (rank <= 0) return true;
    const int top = character.distances[0], distance = character.distances[rank];
    const int percent = languageIndex == kOcrJapanese || languageIndex == kOcrKorean
                            ? kPh30KanaHangulClearlyBetterPercent
                            : kPh30ClearlyBetterPercent;
    return distance * 100 <= top * percent || distance - top <= PhraseBonus(span);
}

void Ph30SpanCell(Ph30Lattice* lat, const Ph30Dictionary& dictionary, int s, int k) {
    Ph30Cell& cell = lat->Cell(s, k);
    cell = Ph30Cell{};
    for (int i = s; i < s + k; ++i)
        if (lat->Cell(i, 1).nonCjk) return;
    struct Match {
        std::uint64_t value;
        std::uint16_t average;
    };
    std::vector<Match> found;
    const Ph30Cell& first = lat->Cell(s, 1);
    for (int j = 0; j < first.count; ++j) {
        const auto u = static_cast<std::uint16_t>(first.values[j]);
        if (u < 0x80 || IsNonPhraseChar(u) == 1) continue;
        if (first.distances[j] > kPh30CutOff) break;
        if (!Ph30ReplacementAllowed(first, j, k, lat->languageIndex)) continue;
        const std::uint8_t *p, *end;
        if (!Ph30EntryRecords(dictionary, u, &p, &end)) continue;
        for (; p < end; p += 1 + *p) {
            if (*p != 2 * (k - 1)) continue;
            std::uint64_t value = static_cast<std::uint64_t>(j);
            std::uint32_t sum = first.distances[j];
            bool all = true;
            for (int m = 1; m < k && all; ++m) {
                const std::uint16_t unit = static_cast<std::uint16_t>(p[2 * m - 1] << 8 | p[2 * m]);
                const Ph30Cell& next = lat->Cell(s + m, 1);
                int match = -1;
                for (int t = 0; t < next.count && next.distances[t] <= kPh30CutOff; ++t)
                    if (next.values[t] == unit) {
                        if (Ph30ReplacementAllowed(next, t, k, lat->languageIndex)) match = t;
                        break;
                    }
                if (match < 0) {
                    all = false;
                } else {
                    value = value * 10 + static_cast<std::uint64_t>(match);
                    sum += next.distances[match];
                }
            }
            if (!all) continue;
            InsertSorted(found, Match{value, static_cast<std::uint16_t>(sum / static_cast<std::uint32_t>(k))},
                         kPh30CellCandidates, [](const Match& m) { return std::uint64_t{m.average}; });
        }
    }
    if (found.empty()) return;
    const int reduce = PhraseBonus(k);
    cell.count = static_cast<int>(found.size());
    for (int i = 0; i < cell.count; ++i) {
        cell.values[i] = found[i].value;
        cell.distances[i] = static_cast<std::uint16_t>(std::max(0, found[i].average - reduce));
    }
    cell.best = cell.distances[0];
}

void Ph30PathSearch(Ph30Lattice* lat) {
    const int n = lat->length;
    if (n == 0) return;
    auto state = [&](int r, int p) { return static_cast<std::size_t>(r) * n + p; };
    std::vector<Ph30PathEntry> kept;
    auto store = [&](int r, int p) {
        const std::size_t at = state(r, p);
        lat->tableCount[at] = static_cast<std::uint8_t>(kept.size());
        std::copy(kept.begin(), kept.end(),
                  lat->table.begin() + static_cast<std::ptrdiff_t>(at * kPh30KeptPaths));
    };
    auto entries = [&](int r, int p) {
        const std::size_t at = state(r, p);
        const Ph30PathEntry* first = &lat->table[at * kPh30KeptPaths];
        return std::vector<Ph30PathEntry>(first, first + lat->tableCount[at]);
    };
    auto byCost = [](const Ph30PathEntry& e) { return e.cost; };
    // No phrase cell: the characters one by one.
    std::uint64_t sum = 0;
    for (int p = 0; p < n; ++p) {
        sum += lat->Cell(p, 1).best;
        kept = {Ph30PathEntry{sum, 1, 0}};
        store(0, p);
    }
    for (int r = 1; r <= n / 2; ++r)
        for (int p = 2 * r - 1; p < n; ++p) {
            kept.clear();
            if (p != 2 * r - 1) {
                const std::vector<Ph30PathEntry> before = entries(r, p - 1);
                for (int rank = 0; rank < static_cast<int>(before.size()); ++rank)
                    InsertSorted(kept, Ph30PathEntry{before[rank].cost + lat->Cell(p, 1).best, 1, rank},
                                 kPh30KeptPaths, byCost);
            }
            for (int k = 2; k <= kPh30MaxSpan && k <= p - 2 * r + 3; ++k) {
                const int start = p - k + 1;
                const Ph30Cell& cell = lat->Cell(start, k);
                if (cell.count == 0) continue;
                const std::uint64_t cost = static_cast<std::uint64_t>(k) * cell.best;
                if (start == 0) {
                    if (r == 1) InsertSorted(kept, Ph30PathEntry{cost, k, 0}, kPh30KeptPaths, byCost);
                    continue;
                }
                const std::vector<Ph30PathEntry> before = entries(r - 1, start - 1);
                for (int rank = 0; rank < static_cast<int>(before.size()); ++rank)
                    InsertSorted(kept, Ph30PathEntry{before[rank].cost + cost, k, rank}, kPh30KeptPaths,
                                 byCost);
            }
            store(r, p);
        }
}

void Ph30CollectPaths(Ph30Lattice* lat) {
    const int n = lat->length;
    lat->paths.clear();
    if (n == 0) return;
    auto byCost = [](const Ph30Path& path) { return path.cost; };
    for (int r = 0; r <= n / 2; ++r) {
        const std::size_t at = static_cast<std::size_t>(r) * n + (n - 1);
        for (int rank = 0; rank < lat->tableCount[at]; ++rank) {
            Ph30Path path;
            path.cost = lat->table[at * kPh30KeptPaths + rank].cost;
            // Trace back from the end to the first cell.
            int row = r, p = n - 1, k = rank;
            while (p >= 0) {
                const Ph30PathEntry& e =
                    lat->table[(static_cast<std::size_t>(row) * n + p) * kPh30KeptPaths + k];
                path.cells.push_back(lat->CellIndex(p - e.span + 1, e.span));
                if (e.span > 1) --row;
                p -= e.span;
                k = e.predecessor;
            }
            std::reverse(path.cells.begin(), path.cells.end());
            InsertSorted(lat->paths, std::move(path), kPh30Paths, byCost);
        }
    }
}

void Ph30RankResults(Ph30Lattice* lat) {
    lat->results.clear();
    auto byCost = [](const Ph30Path& path) { return path.cost; };
    for (const Ph30Path& path : lat->paths) {
        Ph30Path result;
        result.cells = path.cells;
        result.choices.assign(path.cells.size(), 0);
        for (int index : path.cells) {
            const Ph30Cell& c = lat->cells[static_cast<std::size_t>(index)];
            result.cost +=
                static_cast<std::uint64_t>(lat->SpanOf(index)) * (c.count > 0 ? c.distances[0] : 0);
        }
        InsertSorted(lat->results, std::move(result), kPh30Results, byCost);
    }
}

void Ph30Search(Ph30Lattice* lat, const Ph30Dictionary& dictionary) {
    Ph30LatticeFill(lat, dictionary);
    Ph30PathSearch(lat);
    Ph30CollectPaths(lat);
    Ph30RankResults(lat);
}

void CandListPromote(OcrNode* node, int i) {
    CharCandidates& c = node->cand;
    if (i <= 0 || i >= c.count || i >= kMaxCandidates) return;
    const EngineCharCode code = c.codes[i];
    for (int k = i; k > 0; --k)
        c.codes[k] = c.codes[k - 1];
    for (int k = i; k > 1; --k)
        c.distances[k] = c.distances[k - 1];
    c.distances[1] = c.distances[0];
    c.codes[0] = code;
}

void Ph30ApplyBest(Ph30Lattice* lat) {
    if (lat->results.empty()) return;
    const Ph30Path& best = lat->results.front();
    for (std::size_t i = 0; i < best.cells.size(); ++i) {
        const int index = best.cells[i], start = lat->StartOf(index), span = lat->SpanOf(index);
        if (span == 1) continue;
        const Ph30Cell& cell = lat->cells[static_cast<std::size_t>(index)];
        const int choice = best.choices[i];
        if (choice < 0 || choice >= cell.count) continue;
        const std::uint64_t value = cell.values[choice];
        for (int m = 0; m < span; ++m) {
            const int digit = static_cast<int>(value / Pow10(span - 1 - m) % 10);
            CandListPromote(lat->nodes[static_cast<std::size_t>(start + m)], digit);
        }
    }
}

}  // namespace ocr
