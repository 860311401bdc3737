// Phrase extraction around a point of a recognised line.
#include "langres/phrase_extract.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "langres/code_pages.h"
#include "langres/langres_services.h"
#include "langres/language_resources.h"

namespace langres {

namespace {

constexpr std::uint32_t kUnusable = 1000000;
constexpr int kMaxWindow = 79;
constexpr int kMaxPaths = 5, kMaxWays = 10, kStates = 5;

struct Character {
    ocr::OcrNode* node;
    int x0, x1;  // extent along the line
    int count;
    std::uint16_t unicode[10];
    std::uint16_t distance[10];
    bool allSymbol;
};

struct State {
    std::uint32_t cost;
    int length;  // of the way's last cell
    int previous;
};

struct Path {
    std::uint32_t cost;
    std::vector<std::pair<int, int>> cells;  // (start, length)
    std::vector<int> ranks;                  // chosen candidate of each cell
};

void insertSorted(std::vector<Path>& list, Path p, size_t keep) {
    auto at = std::upper_bound(list.begin(), list.end(), p.cost,
                               [](std::uint32_t c, const Path& q) { return c < q.cost; });
    if (static_cast<size_t>(at - list.begin()) >= keep) return;
    list.insert(at, std::move(p));
    if (list.size() > keep) list.pop_back();
}

int digitsOf(std::uint64_t value, int length, int k) {
    for (int i = length - 1; i > k; --i)
        value /= 10;
    return static_cast<int>(value % 10);
}

struct Extraction {
    int id;
    bool vertical, span;
    std::vector<Character> chars;  // the window
    int n = 0, K = 12;
    std::vector<PhraseCell> cells;  // (length - 1) * n + start, length >= 2
    std::vector<Path> results;

    const PhraseCell& cell(int s, int l) const { return cells[static_cast<size_t>(l - 1) * n + s]; }
    PhraseCell& cell(int s, int l) { return cells[static_cast<size_t>(l - 1) * n + s]; }
    std::uint32_t best(int s, int l) const {
        if (l == 1) return chars[s].count ? chars[s].distance[0] : kUnusable;
        return cell(s, l).best;
    }

    void buildLattice() {
        cells.assign(static_cast<size_t>(K) * n, PhraseCell{});
        if (id < 1 || id > 4) return;
        for (int s = 0; s < n; ++s) {
            if (s > 0 && !span) break;
            for (int l = 2; l <= K && s + l <= n; ++l) {
                std::uint16_t u[kMaxWindow][10], d[kMaxWindow][10];
                int counts[kMaxWindow];
                bool symbol = false;
                for (int j = 0; j < l; ++j) {
                    const Character& c = chars[s + j];
                    std::memcpy(u[j], c.unicode, sizeof u[j]);
                    std::memcpy(d[j], c.distance, sizeof d[j]);
                    counts[j] = c.count;
                    symbol = symbol || c.allSymbol;
                }
                if (!symbol) cell(s, l) = PhraseCombineCjk(u, d, counts, l);
            }
        }
    }

    // The five cheapest ways to cover 0..e with r multi-character cells, for every e and r.
    std::vector<std::vector<std::vector<State>>> dynamicProgramme() const {
        int rows = n / 2 + 1;
        std::vector<std::vector<std::vector<State>>> t(rows, std::vector<std::vector<State>>(n));
        std::uint64_t sum = 0;
        for (int e = 0; e < n; ++e) {
            sum += best(e, 1);
            if (sum < kUnusable) t[0][e].push_back({static_cast<std::uint32_t>(sum), 1, -1});
        }
        for (int r = 1; r < rows; ++r)
            for (int e = 2 * r - 1; e < n; ++e) {
                std::vector<State> candidates;
                if (e >= 1)
                    for (size_t i = 0; i < t[r][e - 1].size(); ++i)
                        candidates.push_back({t[r][e - 1][i].cost + best(e, 1), 1, static_cast<int>(i)});
                for (int l = 2; l <= K && e - l + 1 >= 0; ++l) {
                    std::uint64_t add = static_cast<std::uint64_t>(l) * best(e - l + 1, l);
                    if (r == 1 && e - l + 1 == 0) {
                        candidates.push_back(
                            {static_cast<std::uint32_t>(std::min<std::uint64_t>(add, kUnusable)), l, -1});
                        continue;
                    }
                    if (e - l < 0) continue;
                    for (size_t i = 0; i < t[r - 1][e - l].size(); ++i)
                        candidates.push_back({static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                  t[r - 1][e - l][i].cost + add, kUnusable)),
                                              l, static_cast<int>(i)});
                }
                std::vector<State> kept;
                for (const State& c : candidates) {
                    if (c.cost >= kUnusable) continue;
                    auto at = std::upper_bound(kept.begin(), kept.end(), c.cost,
                                               [](std::uint32_t v, const State& s) { return v < s.cost; });
                    kept.insert(at, c);
                    if (kept.size() > kStates) kept.pop_back();
                }
                t[r][e] = kept;
            }
        return t;
    }

    void bestPaths() {
        if (n < 1) return;
        auto t = dynamicProgramme();
        std::vector<Path> ways;
        for (int r = 0; r < static_cast<int>(t.size()); ++r)
            for (size_t i = 0; i < t[r][n - 1].size(); ++i) {
                Path w{t[r][n - 1][i].cost, {}, {}};
                int rr = r, e = n - 1, entry = static_cast<int>(i);
                while (e >= 0) {
                    if (rr == 0) {
                        for (int k = e; k >= 0; --k)
                            w.cells.push_back({k, 1});
                        break;
                    }
                    const State& s = t[rr][e][entry];
                    w.cells.push_back({e - s.length + 1, s.length});
                    if (s.length > 1) --rr;
                    e -= s.length;
                    entry = s.previous;
                    if (entry < 0) break;
                }
                std::reverse(w.cells.begin(), w.cells.end());
                insertSorted(ways, std::move(w), kMaxWays);
            }
        // The three cheapest choices of candidates of each way, into the result list.
        for (const Path& way : ways) {
            std::vector<Path> choices{Path{0, way.cells, {}}};
            for (auto [s, l] : way.cells) {
                std::vector<Path> next;
                int options = l == 1 ? 1 : cell(s, l).count;
                for (const Path& c : choices)
                    for (int k = 0; k < options; ++k) {
                        Path p = c;
                        p.cost +=
                            static_cast<std::uint32_t>(l) * (l == 1 ? best(s, 1) : cell(s, l).scores[k]);
                        p.ranks.push_back(k);
                        insertSorted(next, std::move(p), 3);
                    }
                choices = std::move(next);
            }
            for (Path& c : choices)
                insertSorted(results, std::move(c), kMaxPaths);
        }
    }
};

}  // namespace

PhraseCell PhraseCombineCjk(const std::uint16_t (*u)[10], const std::uint16_t (*d)[10], const int* counts,
                            int l) {
    PhraseCell cell;
    auto insert = [&](std::uint16_t score, std::uint64_t value) {
        int at = cell.count;
        while (at > 0 && cell.scores[at - 1] > score)
            --at;
        if (at >= 10) return;
        int last = std::min(cell.count, 9);
        for (int i = last; i > at; --i) {
            cell.scores[i] = cell.scores[i - 1];
            cell.values[i] = cell.values[i - 1];
        }
        cell.scores[at] = score;
        cell.values[at] = value;
        cell.count = std::min(cell.count + 1, 10);
    };
    for (int r0 = 0; r0 < counts[0]; ++r0) {
        std::uint16_t c = u[0][r0];
        if (c < 128 || isEngNumSymbolChar(c)) continue;
        if (d[0][r0] > 2500) break;
        const std::uint8_t *p, *end;
        if (!phraseRecords(c, p, end)) continue;
        for (; p < end; p += *p + 1) {
            int b = *p;
            if (p + 1 + b > end) break;
            if (b != 2 * (l - 1)) continue;
            std::uint64_t value = static_cast<std::uint64_t>(r0);
            std::uint32_t sum = d[0][r0];
            bool all = true;
            for (int j = 1; j < l && all; ++j) {
                std::uint16_t want = static_cast<std::uint16_t>((p[2 * j - 1] << 8) | p[2 * j]);
                int rank = -1;
                for (int k = 0; k < counts[j] && d[j][k] <= 2500; ++k)
                    if (u[j][k] == want) {
                        rank = k;
                        break;
                    }
                all = rank >= 0;
                if (all) {
                    value = value * 10 + static_cast<std::uint64_t>(rank);
                    sum += d[j][rank];
                }
            }
            if (all) insert(static_cast<std::uint16_t>(std::min<std::uint32_t>(sum / l, 65535)), value);
        }
    }
    int bonus = 30 * l * l;
    for (int i = 0; i < cell.count; ++i)
        cell.scores[i] = static_cast<std::uint16_t>(std::max(0, cell.scores[i] - bonus));
    cell.best = cell.count ? cell.scores[0] : kUnusable;
    return cell;
}

int PhraseExtractAtPoint(ocr::OcrImage image, ocr::OcrNodeList*, ocr::OcrNode* line, std::uint32_t modeMask,
                         std::int16_t x, std::int16_t second, std::int16_t y, int interpolated,
                         std::uint16_t* output, std::uint32_t capacity, std::int32_t* firstWordRect) {
    output[0] = 0xFFFE;
    if (!line || !line->firstChild) return 0;
    Extraction ex;
    ex.id = static_cast<int>(modeMask & 0x7F);
    ex.vertical = line->orient == 1;
    if (ex.vertical) ocr::SortCharacter(line, 1);
    ex.K = ex.id < 5 ? 12 : 20;
    const int p = ex.vertical ? y : x, q = second;
    ex.span = p <= q;
    std::vector<ocr::OcrNode*> all;
    for (ocr::OcrNode* c = line->firstChild; c; c = c->next)
        all.push_back(c);
    const int height = line->box.top + 1 - line->box.bottom;
    auto x0 = [&](int i) { return static_cast<int>(all[i]->box.left); };
    auto x1 = [&](int i) { return static_cast<int>(all[i]->box.right); };
    const int count = static_cast<int>(all.size());
    int start = -1, end = -1;
    if (!ex.span) {
        for (int i = 0; i < count && start < 0; ++i) {
            if (p < x0(i)) {
                if (q != -2) return 0;
                int here = x0(i) - p, before = i > 0 ? std::abs(p - x1(i - 1)) : 9999;
                int nearer = before < here ? before : here;
                if (nearer >= height) return 0;
                start = before < here ? i - 1 : i;
            } else if (p <= x1(i)) {
                start = i;
            }
        }
        if (start < 0) {
            if (q != -2 || !(x1(count - 1) < p && p < x1(count - 1) + height)) return 0;
            start = count - 1;
        }
        if (ex.id >= 1 && ex.id <= 3) {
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
        } else {
            end = std::min(start + ex.K - 1, count - 1);
        }
    } else {
        auto overlap = [&](int i) { return 2 * (std::min(x1(i), q) + 1 - std::max(p, x0(i))); };
        auto extent = [&](int i) { return std::min(x1(i) - x0(i), q - p) + 1; };
        for (int i = 0; i < count; ++i) {
            if (x0(i) > q) return 0;
            if (overlap(i) > extent(i)) {
                start = i;
                break;
            }
        }
        if (start < 0) return 0;
        end = start;
        while (end + 1 < count && overlap(end + 1) >= extent(end + 1))
            ++end;
        end = std::min(end, start + ex.K - 1);
    }
    ex.n = end - start + 1;
    if (ex.n > kMaxWindow) return 0;
    for (int i = start; i <= end; ++i) {
        Character c{all[i], x0(i), x1(i), std::min<int>(all[i]->cand.count, 10), {}, {}, true};
        for (int k = 0; k < c.count; ++k) {
            c.unicode[k] = EngineCodeToUnicode(all[i]->cand.codes[k], ex.id, 0);
            c.distance[k] = all[i]->cand.distances[k];
            c.allSymbol = c.allSymbol && isEngNumSymbolChar(c.unicode[k]);
        }
        ex.chars.push_back(c);
    }
    ex.buildLattice();
    ex.bestPaths();

    const int H = image.header ? std::abs(image.header->biHeight) : 0;
    std::uint32_t used = 0;
    int written = 0;
    for (const Path& path : ex.results) {
        auto [s, l] = path.cells.front();
        std::vector<std::uint16_t> text;
        int left = 32767, top = -32768, right = -32768, bottom = 32767;
        for (int k = 0; k < l; ++k) {
            int rank = l == 1 ? 0 : digitsOf(ex.cell(s, l).values[path.ranks.front()], l, k);
            text.push_back(ex.chars[s + k].unicode[rank]);
            const ocr::PackedRect& b = ex.chars[s + k].node->box;
            left = std::min<int>(left, b.left);
            top = std::max<int>(top, b.top);
            right = std::max<int>(right, b.right);
            bottom = std::min<int>(bottom, b.bottom);
        }
        if (second != -2 && isEngNumSymbolChar(text[0])) continue;
        if (used + text.size() + 7 >= capacity) break;
        auto convert = [&](int l0, int t0, int r0, int b0, std::int32_t* out) {
            if (ex.vertical) {
                out[0] = b0, out[1] = l0, out[2] = t0, out[3] = r0;
            } else {
                out[0] = l0, out[1] = H - 1 - t0, out[2] = r0, out[3] = H - 1 - b0;
            }
            if (interpolated)
                for (int i = 0; i < 4; ++i)
                    out[i] /= 2;
        };
        std::int32_t box[4];
        convert(left, top, right, bottom, box);
        for (int i = 0; i < 4; ++i)
            output[used++] = static_cast<std::uint16_t>(box[i]);
        for (std::uint16_t u : text)
            output[used++] = u;
        output[used++] = 0;
        output[used++] = 0xFFFF;
        if (written == 0 && firstWordRect) {
            if (ex.id == 4 || l == 1) {
                std::memcpy(firstWordRect, box, sizeof box);
            } else {
                const ocr::PackedRect& b = ex.chars[s].node->box;
                convert(b.left, b.top, b.right, b.bottom, firstWordRect);
            }
        }
        ++written;
    }
    if (!written) {
        output[0] = 0xFFFE;
        return 0;
    }
    output[used] = 0xFFFE;
    return 1;
}

}  // namespace langres
