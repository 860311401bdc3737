// Training runs the recogniser's query path on every writing (insert_rawdata and the work-point
// resampler, the trajectory, get_qvector, the pre-classification features), so the tables see the
// symbols and vectors that recognition will compute. Each symbol is labelled with the stroke (or the pen-up
// move) it was read from; models are cut along those labels and each state takes an even share of its
// stroke's symbols. Costs are scaled negative log-probabilities, smoothed over neighbouring directions.
#include "hwrdata/hmm_trainer.h"

#include <hwrfeature/feature_work.h>
#include <hwrfeature/point_list.h>
#include <hwrfeature/trajectory.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "hwrdata/feature_path.h"
#include "hwrdata/joined_forms.h"
#include "toolparallel/parallel_for.h"

namespace hwrdata {

namespace {

// Emission and transition bytes: offset + scale x (-ln p). The offset keeps a well-matched symbol's cost
// near the bottom of the matcher's 100..500 range (4 x emission + transition a symbol).
constexpr double kEmissionOffset = 16, kEmissionScale = 14, kTransitionScale = 14;
// Sharpness of the smoothing over neighbouring directions, and symbols a state stands for.
constexpr double kKappa = 12, kStatesDiv = 3;
constexpr double kClusterScale = 6;  // pre-classification distance bytes
constexpr double kFloor = 0.003;     // smallest probability any direction keeps
constexpr int kProfileParts = 6;     // direction samples of a stroke's profile
constexpr int kDims = 2 * kProfileParts + 1;
constexpr int kMaxStates = 8;
constexpr int kClusters = 256;
// Stroke components for the strokes of the digits, of the Latin letters and of the other non-Chinese forms
// (kana, symbols, gestures, Hangul); the strokes of the Chinese forms take the rest of the component ids.
constexpr int kDigitComponents = 48, kLatinComponents = 96, kOtherComponents = 128;

struct Sample {
    std::vector<uint8_t> symbols;
    std::vector<uint8_t> strokeOf;  // 1-based stroke of each symbol, 0 on a pen-up move
    hwr::PreclassFeatures features;
};

struct Form {
    int strokes = 0;
    std::vector<Sample> train, heldOut;
};

std::vector<uint8_t> littleEndian(const std::vector<int16_t>& words) {
    std::vector<uint8_t> b;
    for (int16_t w : words) {
        b.push_back(static_cast<uint8_t>(w));
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
    }
    return b;
}

// The query path up to the smoothed trajectory; m = 0 when the writing gives none.
struct Trajectory {
    point_type smooth[hwr::kMaxTrajectoryPoints];
    uint8_t ids[hwr::kMaxTrajectoryPoints];
    int m = 0;
};

bool trajectoryOf(hwr::FeatureWork& fw, const IntInk& ink, Trajectory& t) {
    const std::vector<point_type> list = kernelPointList(ink);
    std::memset(static_cast<void*>(&fw), 0, sizeof fw);
    t.m = 0;
    if (list.empty() || hwr::insert_rawdata(fw, list.data()) != 0) return false;
    hwr::resample_work_points(fw);
    t.m = hwr::prepare_trajectory(fw.workPoints, t.smooth, t.ids);
    if (t.m < 6) t.m = 0;
    return t.m > 0;
}

bool sampleOf(hwr::FeatureWork& fw, const IntInk& ink, const hwr::DataView& book, Sample& s) {
    auto t = std::make_unique<Trajectory>();
    if (!trajectoryOf(fw, ink, *t)) return false;
    point_type work[249];
    uint8_t symbols[248];
    const int k = hwr::get_qvector(book, t->smooth, t->m, work, symbols);
    if (k <= 0) return false;
    s.symbols.assign(symbols, symbols + k);
    // The resampler spaces the symbol points evenly over the trajectory's (already even) points.
    s.strokeOf.resize(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) {
        const int at = std::clamp(static_cast<int>(std::lround((i + 0.5) * (t->m - 1) / k)), 0, t->m - 1);
        s.strokeOf[static_cast<size_t>(i)] = t->ids[at];
    }
    hwr::preclass_features(t->smooth, t->m, t->ids, s.features);
    return true;
}

// Index of the nearest of k centres to every row of `rows` (row indexes into x), in parallel; of centres
// at the same distance the first. The row's centre in `own` (of the round before) is measured first, so that
// its distance cuts the sums of the others short from the start.
void assignRows(const std::vector<double>& x, int dim, const std::vector<double>& c, int k,
                const std::vector<size_t>& rows, int threads, std::vector<int>& own) {
    const size_t n = rows.size();
    toolparallel::parallelFor((n + 255) / 256, threads, [&](size_t block, int) {
        for (size_t r = block * 256; r < std::min(n, block * 256 + 256); ++r) {
            const double* v = &x[rows[r] * static_cast<size_t>(dim)];
            const int start = std::clamp(own[rows[r]], 0, k - 1);
            const double* cs = &c[static_cast<size_t>(start) * static_cast<size_t>(dim)];
            double best = 0;
            for (int e = 0; e < dim; ++e)
                best += (v[e] - cs[e]) * (v[e] - cs[e]);
            int bj = start;
            for (int j = 0; j < k; ++j) {
                if (j == start) continue;
                const double* cj = &c[static_cast<size_t>(j) * static_cast<size_t>(dim)];
                double d = 0;
                for (int e = 0; e < dim && d <= best; ++e)
                    d += (v[e] - cj[e]) * (v[e] - cj[e]);
                if (d < best || (d == best && j < bj)) best = d, bj = j;
            }
            own[rows[r]] = bj;
        }
    });
}

// Key of a form, from what names it (character, form, writing code) and not from where it lies among the
// others.
uint64_t formKey(const SourceChar& c) {
    return writerSeed(0x6B6D65616E73ull, c, -1);
}

// Key of the row `part` of what is keyed `whole` (splitmix64's finaliser over both).
uint64_t rowKey(uint64_t whole, uint64_t part) {
    uint64_t x = whole ^ (part * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Lloyd's k-means over rows of `dim` doubles, each named by its key in `keys`. The rows fitted are those that
// `fitted` marks (all when it is null) whose key, drawn through the seed, falls to one in `stride`; centres
// start at the fitted rows of the smallest draws. Which rows are fitted and where the centres start thus
// depend on each row's own key and not on the rows before it, so that a few rows coming or going move the
// centres little, instead of drawing a new start for all of them. `owner` then gives the nearest centre of
// every row, fitted or not.
std::vector<double> kmeans(const std::vector<double>& x, const std::vector<uint64_t>& keys, int dim, int k,
                           int rounds, int threads, uint64_t seed, std::vector<int>* owner, size_t stride = 1,
                           const std::vector<char>* fitted = nullptr) {
    const size_t n = x.size() / static_cast<size_t>(dim);
    std::vector<std::pair<uint64_t, size_t>> drawn;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t d = rowKey(seed, keys[i]);
        if ((!fitted || (*fitted)[i]) && d % std::max<size_t>(stride, 1) == 0) drawn.push_back({d, i});
    }
    std::vector<size_t> fit;
    for (const auto& [d, i] : drawn)
        fit.push_back(i);
    k = static_cast<int>(std::min<size_t>(static_cast<size_t>(k), fit.size()));
    std::vector<double> c(static_cast<size_t>(k) * dim, 0.0);
    if (k == 0) return c;
    std::partial_sort(drawn.begin(), drawn.begin() + k, drawn.end());
    for (int j = 0; j < k; ++j)
        std::copy_n(&x[drawn[static_cast<size_t>(j)].second * dim], dim, &c[static_cast<size_t>(j) * dim]);
    std::vector<int> own(n, 0);
    for (int round = 0; round < rounds; ++round) {
        assignRows(x, dim, c, k, fit, threads, own);
        std::vector<double> sum(c.size(), 0.0);
        std::vector<size_t> count(static_cast<size_t>(k), 0);
        for (size_t i : fit) {
            ++count[static_cast<size_t>(own[i])];
            for (int e = 0; e < dim; ++e)
                sum[static_cast<size_t>(own[i]) * dim + e] += x[i * dim + e];
        }
        for (int j = 0; j < k; ++j)
            if (count[static_cast<size_t>(j)] > 0)
                for (int e = 0; e < dim; ++e)
                    c[static_cast<size_t>(j) * dim + e] = sum[static_cast<size_t>(j) * dim + e] /
                                                          static_cast<double>(count[static_cast<size_t>(j)]);
    }
    if (owner) {
        std::vector<size_t> all(n);
        for (size_t i = 0; i < n; ++i)
            all[i] = i;
        assignRows(x, dim, c, k, all, threads, own);
        *owner = own;
    }
    return c;
}

// Directions the codebook's codewords point in, as unit vectors.
std::vector<std::array<double, 2>> unitVectors(const std::vector<int16_t>& book) {
    std::vector<std::array<double, 2>> u(hwr::kCodewords);
    for (int j = 0; j < hwr::kCodewords; ++j) {
        const double x = book[2 * static_cast<size_t>(j)], y = book[2 * static_cast<size_t>(j) + 1];
        const double l = std::hypot(x, y);
        u[static_cast<size_t>(j)] = l > 0 ? std::array<double, 2>{x / l, y / l} : std::array<double, 2>{0, 0};
    }
    return u;
}

// Smoothing kernel between codewords: a count of one direction lends weight to directions near it.
std::vector<double> directionKernel(const std::vector<std::array<double, 2>>& u) {
    const int K = hwr::kCodewords;
    std::vector<double> w(static_cast<size_t>(K) * K);
    for (int a = 0; a < K; ++a) {
        double total = 0;
        for (int b = 0; b < K; ++b) {
            const double cosine = u[a][0] * u[b][0] + u[a][1] * u[b][1];
            total += w[static_cast<size_t>(a) * K + b] = std::exp(kKappa * (cosine - 1.0));
        }
        for (int b = 0; b < K; ++b)
            w[static_cast<size_t>(a) * K + b] /= total;
    }
    return w;
}

uint8_t costByte(double offset, double scale, double p) {
    return static_cast<uint8_t>(
        std::clamp(std::lround(offset + scale * -std::log(std::max(p, 1e-9))), 0L, 255L));
}

// A component under training: symbol counts and time spent in each state.
struct ComponentCounts {
    int states = 1;
    std::vector<double> counts;  // states x 32
    std::vector<double> symbols, runs;
    void setStates(int a) {
        states = a;
        counts.assign(static_cast<size_t>(a) * hwr::kCodewords, 0.0);
        symbols.assign(static_cast<size_t>(a), 0.0);
        runs.assign(static_cast<size_t>(a), 0.0);
    }
    // A run of symbols, split evenly over the states.
    void addRun(const std::vector<uint8_t>& run) {
        const size_t n = run.size();
        if (n == 0) return;
        for (size_t j = 0; j < n; ++j) {
            const size_t s = j * static_cast<size_t>(states) / n;
            counts[s * hwr::kCodewords + run[j]] += 1;
            symbols[s] += 1;
        }
        for (int s = 0; s < states; ++s)
            runs[static_cast<size_t>(s)] += 1;
    }
    std::vector<uint8_t> bytes(const std::vector<double>& kernel) const {
        const int K = hwr::kCodewords;
        std::vector<uint8_t> b{static_cast<uint8_t>(states)};
        for (int s = 0; s < states; ++s) {
            double total = 0;
            std::vector<double> p(static_cast<size_t>(K), 0.0);
            for (int a = 0; a < K; ++a)
                for (int q = 0; q < K; ++q)
                    p[static_cast<size_t>(q)] +=
                        counts[static_cast<size_t>(s) * K + a] * kernel[static_cast<size_t>(a) * K + q];
            for (double v : p)
                total += v;
            for (int q = 0; q < K; ++q) {
                const double pq = total > 0 ? p[static_cast<size_t>(q)] / total : 1.0 / K;
                b.push_back(costByte(kEmissionOffset, kEmissionScale, (1 - K * kFloor) * pq + kFloor));
            }
        }
        std::vector<uint8_t> stay, advance;
        for (int s = 0; s < states; ++s) {
            const double d =
                runs[static_cast<size_t>(s)] > 0
                    ? std::max(1.0, symbols[static_cast<size_t>(s)] / runs[static_cast<size_t>(s)])
                    : 1.5;
            const double pAdvance = std::clamp(1.0 / d, 0.05, 0.95);
            stay.push_back(costByte(0, kTransitionScale, 1 - pAdvance));
            advance.push_back(costByte(0, kTransitionScale, pAdvance));
        }
        b.insert(b.end(), stay.begin(), stay.end());
        b.insert(b.end(), advance.begin(), advance.end());
        return b;
    }
};

// The symbols of stroke `stroke` (1-based) of a sample, and those of the pen-up move after it.
std::vector<uint8_t> strokeRun(const Sample& s, int stroke) {
    std::vector<uint8_t> run;
    for (size_t i = 0; i < s.symbols.size(); ++i)
        if (s.strokeOf[i] == stroke) run.push_back(s.symbols[i]);
    return run;
}
std::vector<uint8_t> gapRun(const Sample& s, int stroke) {
    std::vector<uint8_t> run;
    int last = 0;
    for (size_t i = 0; i < s.symbols.size(); ++i) {
        if (s.strokeOf[i] != 0)
            last = s.strokeOf[i];
        else if (last == stroke)
            run.push_back(s.symbols[i]);
    }
    return run;
}

// Alignment cost of a sample against a model given as its list of component byte blocks, as the
// matcher scores it: every symbol pays its state's emission (x 4) and a stay or advance.
int32_t alignCost(const std::vector<const uint8_t*>& comps, const std::vector<uint8_t>& q) {
    struct State {
        const uint8_t* emit;
        int stay, advance;
    };
    std::vector<State> states;
    for (const uint8_t* c : comps) {
        const int a = c[0];
        for (int s = 0; s < a; ++s)
            states.push_back({c + 1 + 32 * s, c[1 + 32 * a + s], c[1 + 33 * a + s]});
    }
    const size_t S = states.size(), k = q.size();
    if (S == 0 || k < S) return -1;
    constexpr int64_t kInf = std::numeric_limits<int32_t>::max() / 2;
    std::vector<int64_t> col(S, kInf), next(S);
    col[0] = 4 * states[0].emit[q[0]];
    for (size_t t = 1; t < k; ++t) {
        for (size_t s = 0; s < S; ++s) {
            int64_t best = col[s] + states[s].stay;
            if (s > 0) best = std::min(best, col[s - 1] + states[s - 1].advance);
            next[s] = std::min(kInf, best + 4 * states[s].emit[q[t]]);
        }
        std::swap(col, next);
    }
    return static_cast<int32_t>(std::min(kInf, col[S - 1] + states[S - 1].advance));
}

// Codebook of 32 vectors of `dim` values for one pre-classification feature, its clusters of forms and
// distance rows, laid out as the feature's block for `formOfSeq`. The codebook, the clusters and their rows
// are fitted on the forms that `shared` marks; the others take their nearest cluster.
void preclassFeature(const std::vector<Form>& forms, const std::vector<uint64_t>& formKeys,
                     const std::vector<char>& shared, int dim, int threads, uint64_t seed,
                     const std::function<const int16_t*(const Sample&)>& get,
                     const std::vector<int>& formOfSeq, uint32_t limit, std::vector<int16_t>& book,
                     std::vector<uint8_t>& blocks) {
    const int K = hwr::kCodewords;
    std::vector<double> x;
    std::vector<uint64_t> keys;
    for (size_t f = 0; f < forms.size(); ++f)
        for (size_t i = 0; shared[f] && i < forms[f].train.size(); i += 2) {
            const int16_t* v = get(forms[f].train[i]);
            x.insert(x.end(), v, v + dim);
            keys.push_back(rowKey(formKeys[f], i));
        }
    std::vector<double> centres = kmeans(x, keys, dim, K, 10, threads, seed, nullptr);
    centres.resize(static_cast<size_t>(K) * dim, 0.0);
    std::vector<int16_t> words;
    for (double v : centres)
        words.push_back(static_cast<int16_t>(std::clamp<long>(std::lround(v), -32768, 32767)));
    book.insert(book.end(), words.begin(), words.end());
    const std::vector<uint8_t> bookBytes = littleEndian(words);
    const hwr::DataView view{bookBytes.data(), static_cast<uint32_t>(bookBytes.size())};

    // Each form's distribution over the codewords, clustered.
    std::vector<double> hist(forms.size() * K, 0.0);
    std::vector<double> counts(forms.size() * K, 0.0);
    toolparallel::parallelFor(forms.size(), threads, [&](size_t f, int) {
        for (const Sample& s : forms[f].train) {
            uint8_t c = 0;
            hwr::quantizedata(get(s), 1, dim, view, 0, K, &c);
            counts[f * K + c] += 1;
        }
        const double n = static_cast<double>(forms[f].train.size());
        for (int q = 0; q < K; ++q)
            hist[f * K + q] = n > 0 ? counts[f * K + q] / n : 1.0 / K;
    });
    std::vector<int> owner;
    kmeans(hist, formKeys, K, kClusters, 8, threads, seed + 1, &owner, 1, &shared);
    std::vector<double> pc(static_cast<size_t>(kClusters) * K, 0.5);
    for (size_t f = 0; f < forms.size(); ++f)
        for (int q = 0; shared[f] && q < K; ++q)
            pc[static_cast<size_t>(owner[f]) * K + q] += counts[f * K + q];
    std::vector<uint8_t> block(limit + 8192, 0);
    for (uint32_t s = 0; s < limit && s < formOfSeq.size(); ++s)
        block[s] = static_cast<uint8_t>(owner[static_cast<size_t>(formOfSeq[s])]);
    for (int c = 0; c < kClusters; ++c) {
        double total = 0;
        for (int q = 0; q < K; ++q)
            total += pc[static_cast<size_t>(c) * K + q];
        for (int q = 0; q < K; ++q)
            block[limit + 256 * static_cast<size_t>(q) + static_cast<size_t>(c)] =
                costByte(0, kClusterScale, pc[static_cast<size_t>(c) * K + q] / total);
    }
    blocks.insert(blocks.end(), block.begin(), block.end());
}

// Feature work areas, one a thread.
using FeatureWorks = std::vector<std::unique_ptr<hwr::FeatureWork>>;

// Direction codebook: k-means over the steps of two writers of each shared form, from a circle of codewords.
std::vector<int16_t> trainDirectionCodebook(const std::vector<SourceChar>& chars,
                                            const std::vector<char>& shared, const HmmOptions& o, int threads,
                                            FeatureWorks& works) {
    const int K = hwr::kCodewords;
    std::vector<int16_t> circle;
    for (int j = 0; j < K; ++j) {
        const double a = 2 * M_PI * j / K;
        circle.push_back(static_cast<int16_t>(std::lround(800 * std::cos(a))));
        circle.push_back(static_cast<int16_t>(std::lround(800 * std::sin(a))));
    }
    const std::vector<uint8_t> circleBytes = littleEndian(circle);
    const hwr::DataView circleView{circleBytes.data(), static_cast<uint32_t>(circleBytes.size())};
    std::vector<std::vector<double>> stepsOf(chars.size());
    std::vector<std::vector<uint64_t>> keysOf(chars.size());
    toolparallel::parallelFor(chars.size(), threads, [&](size_t f, int w) {
        if (!shared[f]) return;
        auto t = std::make_unique<Trajectory>();
        const uint64_t key = formKey(chars[f]);
        for (const IntInk& ink : augment(chars[f], 2, o.seed, o.distortion, o.area)) {
            if (!trajectoryOf(*works[static_cast<size_t>(w)], ink, *t)) continue;
            point_type work[249];
            uint8_t symbols[248];
            const int k = hwr::get_qvector(circleView, t->smooth, t->m, work, symbols);
            for (int i = 0; i < k; ++i) {
                stepsOf[f].push_back(work[i + 1].x - work[i].x);
                stepsOf[f].push_back(work[i + 1].y - work[i].y);
                keysOf[f].push_back(rowKey(key, keysOf[f].size()));
            }
        }
    });
    std::vector<double> steps;
    std::vector<uint64_t> keys;
    for (size_t f = 0; f < chars.size(); ++f) {
        steps.insert(steps.end(), stepsOf[f].begin(), stepsOf[f].end());
        keys.insert(keys.end(), keysOf[f].begin(), keysOf[f].end());
    }
    stepsOf.clear();
    keysOf.clear();
    std::vector<double> c = kmeans(steps, keys, 2, K, 15, threads, o.seed, nullptr, 4);
    c.resize(2 * static_cast<size_t>(K), 0.0);
    std::vector<int16_t> book;
    for (size_t j = 0; j < c.size(); ++j)
        book.push_back(static_cast<int16_t>(std::lround(c[j])));
    // Codewords in order of angle, so dumps read round the circle.
    std::vector<std::pair<double, int>> byAngle;
    for (int j = 0; j < K; ++j)
        byAngle.push_back({std::atan2(c[2 * j + 1], c[2 * j]), j});
    std::sort(byAngle.begin(), byAngle.end());
    std::vector<int16_t> sorted;
    for (auto [a, j] : byAngle)
        sorted.insert(sorted.end(), {book[2 * static_cast<size_t>(j)], book[2 * static_cast<size_t>(j) + 1]});
    return sorted;
}

// Symbols and features of every form's writers, and of held-out writers of its own seed.
std::vector<Form> writtenForms(const std::vector<SourceChar>& chars, const HmmOptions& o,
                               const hwr::DataView& book, int threads, FeatureWorks& works) {
    std::vector<Form> forms(chars.size());
    toolparallel::parallelFor(chars.size(), threads, [&](size_t f, int w) {
        Form& form = forms[f];
        form.strokes = static_cast<int>(chars[f].strokes.size());
        hwr::FeatureWork& fw = *works[static_cast<size_t>(w)];
        for (const IntInk& ink : augment(chars[f], o.writers, o.seed, o.distortion, o.area)) {
            Sample s;
            if (sampleOf(fw, ink, book, s)) form.train.push_back(std::move(s));
        }
        for (const IntInk& ink :
             augment(chars[f], o.heldOut, o.seed ^ 0x5EED0F4E1D0u, o.distortion, o.area)) {
            Sample s;
            if (sampleOf(fw, ink, book, s)) form.heldOut.push_back(std::move(s));
        }
    });
    return forms;
}

bool isModelled(const Form& f) {
    return !f.train.empty() && f.strokes > 0 && f.strokes <= kMaxModelStrokes;
}

// Stroke profiles: mean direction in each part of the stroke, and its length in symbols.
struct StrokeProfiles {
    std::vector<double> profiles;                  // kDims a stroke
    std::vector<std::pair<size_t, int>> strokeAt;  // (form, stroke) of each profile
    std::vector<double> lengths;
};

StrokeProfiles strokeProfiles(const std::vector<Form>& forms,
                              const std::vector<std::array<double, 2>>& unit) {
    StrokeProfiles sp;
    for (size_t f = 0; f < forms.size(); ++f) {
        if (!isModelled(forms[f])) continue;
        for (int s = 1; s <= forms[f].strokes; ++s) {
            std::array<double, kDims> p{};
            double length = 0;
            for (const Sample& sample : forms[f].train) {
                const std::vector<uint8_t> run = strokeRun(sample, s);
                length += static_cast<double>(run.size());
                for (size_t j = 0; j < run.size(); ++j) {
                    const size_t part = j * kProfileParts / run.size();
                    p[2 * part] += unit[run[j]][0] / static_cast<double>(run.size()) * kProfileParts;
                    p[2 * part + 1] += unit[run[j]][1] / static_cast<double>(run.size()) * kProfileParts;
                }
            }
            const double n = static_cast<double>(forms[f].train.size());
            for (int e = 0; e < 2 * kProfileParts; ++e)
                p[static_cast<size_t>(e)] /= n;
            length /= n;
            p[kDims - 1] = 0.7 * std::log2(1 + length);
            sp.profiles.insert(sp.profiles.end(), p.begin(), p.end());
            sp.strokeAt.push_back({f, s});
            sp.lengths.push_back(length);
        }
    }
    return sp;
}

// What a stroke is clustered with: the strokes of forms of its own kind of writing.
enum class StrokeKind { Chinese, Digit, Latin, Other };
StrokeKind strokeKind(Script script) {
    if (script == Script::Hanzi) return StrokeKind::Chinese;
    if (script == Script::Digit) return StrokeKind::Digit;
    if (script == Script::LatinLower || script == Script::LatinUpper) return StrokeKind::Latin;
    return StrokeKind::Other;
}

// Stroke components by k-means over the stroke profiles of each kind apart, so that a digit's stroke is
// modelled on digits' strokes and not on a kana's of the same course, fitted on the strokes of the forms that
// `shared` marks; `owner` the component of each profile. Returns the number of components.
int strokeComponents(const std::vector<SourceChar>& chars, const std::vector<char>& shared,
                     const StrokeProfiles& sp, int threads, uint64_t seed, std::vector<int>& owner) {
    owner.assign(sp.strokeAt.size(), 0);
    int components = 0;
    for (const auto& [kind, k] :
         {std::pair{StrokeKind::Digit, kDigitComponents}, std::pair{StrokeKind::Latin, kLatinComponents},
          std::pair{StrokeKind::Other, kOtherComponents}, std::pair{StrokeKind::Chinese, 0}}) {
        std::vector<double> rows;
        std::vector<uint64_t> keys;
        std::vector<size_t> at;
        std::vector<char> fitted;
        for (size_t i = 0; i < sp.strokeAt.size(); ++i)
            if (strokeKind(chars[sp.strokeAt[i].first].script) == kind) {
                at.push_back(i);
                keys.push_back(rowKey(formKey(chars[sp.strokeAt[i].first]),
                                      static_cast<uint64_t>(sp.strokeAt[i].second)));
                fitted.push_back(shared[sp.strokeAt[i].first]);
                rows.insert(rows.end(), sp.profiles.begin() + static_cast<long>(i * kDims),
                            sp.profiles.begin() + static_cast<long>((i + 1) * kDims));
            }
        if (at.empty()) continue;
        // A kind of none but joined forms (no build has one) is fitted on them.
        const bool anyFitted = std::find(fitted.begin(), fitted.end(), 1) != fitted.end();
        const int want = kind == StrokeKind::Chinese ? kMaxStrokeComponents - components : k;
        std::vector<int> own;
        const std::vector<double> c =
            kmeans(rows, keys, kDims, want, 12, threads, seed, &own, kind == StrokeKind::Chinese ? 3 : 1,
                   anyFitted ? &fitted : nullptr);
        for (size_t j = 0; j < at.size(); ++j)
            owner[at[j]] = components + own[j];
        components += static_cast<int>(c.size() / kDims);
    }
    return components;
}

// The components under training, the stroke components (of ids below `strokeComponents`) and the connectors
// after them; the components of each form's strokes and pen-up moves; and where each component's bytes
// begin in the models.
struct ComponentSet {
    int strokeComponents = 0;
    std::vector<ComponentCounts> comps;
    std::vector<std::vector<int>> strokeComp, gapComp;
    std::vector<uint64_t> componentAt;
};

// States of each stroke component from its shared members' median length (`owner` the component of each
// stroke profile); then counts.
void setComponentStates(const std::vector<int>& owner, const std::vector<char>& shared,
                        const StrokeProfiles& sp, ComponentSet& cs) {
    const int C = cs.strokeComponents;
    cs.comps.resize(static_cast<size_t>(C + kConnectors));
    std::vector<std::vector<double>> memberLengths(static_cast<size_t>(C));
    for (size_t i = 0; i < owner.size(); ++i)
        if (shared[sp.strokeAt[i].first])
            memberLengths[static_cast<size_t>(owner[i])].push_back(sp.lengths[i]);
    for (int c = 0; c < C; ++c) {
        auto& l = memberLengths[static_cast<size_t>(c)];
        double median = 1;
        if (!l.empty()) {
            std::nth_element(l.begin(), l.begin() + static_cast<long>(l.size() / 2), l.end());
            median = l[l.size() / 2];
        }
        cs.comps[static_cast<size_t>(c)].setStates(
            std::clamp(static_cast<int>(std::lround(median / kStatesDiv)), 1, kMaxStates));
    }
    for (int j = 0; j < kConnectors; ++j)
        cs.comps[static_cast<size_t>(C + j)].setStates(1);
}

// The shared forms' strokes counted into their components.
void countStrokes(const std::vector<Form>& forms, const std::vector<char>& shared,
                  const std::vector<int>& owner, const std::vector<std::pair<size_t, int>>& strokeAt,
                  ComponentSet& cs) {
    cs.strokeComp.resize(forms.size());
    for (size_t i = 0; i < owner.size(); ++i) {
        auto [f, s] = strokeAt[i];
        cs.strokeComp[f].push_back(owner[i]);
        for (size_t j = 0; shared[f] && j < forms[f].train.size(); ++j)
            cs.comps[static_cast<size_t>(owner[i])].addRun(strokeRun(forms[f].train[j], s));
    }
}

// Connector of each pen-up move: the codeword nearest its mean direction (from the source ink when
// the move is too short to give a symbol); the shared forms' moves counted into it.
void countConnectors(const std::vector<SourceChar>& chars, const std::vector<char>& shared,
                     const std::vector<Form>& forms, const std::vector<std::array<double, 2>>& unit,
                     ComponentSet& cs) {
    const int K = hwr::kCodewords, C = cs.strokeComponents;
    cs.gapComp.resize(forms.size());
    for (size_t f = 0; f < forms.size(); ++f) {
        if (!isModelled(forms[f])) continue;
        for (int g = 1; g < forms[f].strokes; ++g) {
            double x = 0, y = 0;
            std::vector<std::vector<uint8_t>> runs;
            for (const Sample& sample : forms[f].train) {
                runs.push_back(gapRun(sample, g));
                for (uint8_t q : runs.back())
                    x += unit[q][0], y += unit[q][1];
            }
            if (x == 0 && y == 0) {
                const auto& a = chars[f].strokes[static_cast<size_t>(g - 1)];
                const auto& b = chars[f].strokes[static_cast<size_t>(g)];
                if (!a.empty() && !b.empty()) x = b.front().x - a.back().x, y = b.front().y - a.back().y;
            }
            int best = 0;
            double bestCos = -2;
            const double l = std::hypot(x, y);
            for (int j = 0; j < K; ++j) {
                const double cosine = l > 0 ? (unit[j][0] * x + unit[j][1] * y) / l : (j == 0 ? 1 : 0);
                if (cosine > bestCos) bestCos = cosine, best = j;
            }
            cs.gapComp[f].push_back(best);
            for (size_t j = 0; shared[f] && j < runs.size(); ++j)
                cs.comps[static_cast<size_t>(C + best)].addRun(runs[j]);
        }
    }
    for (int j = 0; j < kConnectors; ++j)  // a connector no move used still prefers its own direction
        cs.comps[static_cast<size_t>(C + j)].counts[static_cast<size_t>(j)] += 1;
}

// Components laid out in id order.
void layOutComponents(const std::vector<double>& kernel, ComponentSet& cs, HmmTables& out) {
    uint32_t statesBefore = 0;
    for (const ComponentCounts& c : cs.comps) {
        cs.componentAt.push_back(out.models.size());
        out.componentOffset.push_back(static_cast<uint16_t>(statesBefore));
        statesBefore += static_cast<uint32_t>(c.states);
        const std::vector<uint8_t> b = c.bytes(kernel);
        out.models.insert(out.models.end(), b.begin(), b.end());
    }
}

// The word of each form's model in the model index; `noModel` that of the model of the forms without one.
struct ModelWords {
    std::vector<int32_t> word;
    int32_t noModel = -1;
    bool hasModel(size_t f) const { return word[f] >= 0 && word[f] != noModel; }
};

// One model a form; templates of a form share it.
ModelWords layOutModels(const std::vector<Form>& forms, const ComponentSet& cs,
                        const std::vector<int>& formOfSeq, uint32_t seqLimit, HmmTables& out, HmmReport& r) {
    ModelWords mw;
    mw.word.assign(forms.size(), -1);
    for (size_t f = 0; f < forms.size(); ++f) {
        if (!isModelled(forms[f]) || cs.strokeComp[f].size() != static_cast<size_t>(forms[f].strokes)) {
            ++r.formsWithoutModel;
            if (mw.noModel < 0) {
                // Always 500: more states than any trajectory has symbols, and no components.
                mw.noModel = static_cast<int32_t>(out.modelIndex.size());
                out.modelIndex.push_back(255);
            }
            mw.word[f] = mw.noModel;
            continue;
        }
        const int n = forms[f].strokes;
        int states = 0;
        for (int s = 0; s < n; ++s) {
            states += cs.comps[static_cast<size_t>(cs.strokeComp[f][static_cast<size_t>(s)])].states;
            if (s + 1 < n) states += 1;
        }
        mw.word[f] = static_cast<int32_t>(out.modelIndex.size());
        out.modelIndex.push_back(static_cast<uint16_t>(std::min(states, 255) | ((2 * n - 1) << 8)));
        for (int s = 0; s < n; ++s) {
            uint16_t word = static_cast<uint16_t>(cs.strokeComp[f][static_cast<size_t>(s)]);
            if (s + 1 < n) word = static_cast<uint16_t>(word | (cs.gapComp[f][static_cast<size_t>(s)] << 10));
            out.modelIndex.push_back(word);
        }
        ++r.models;
    }
    for (size_t s = 0; s < formOfSeq.size(); ++s)
        out.seqOffset.push_back(mw.word[static_cast<size_t>(formOfSeq[s])] - 2 * static_cast<int32_t>(s));
    out.seqLimit = seqLimit;
    return mw;
}

// The right model's cost on held-out writing, as the matcher scores its best candidate; and, for
// every eighth form, whether the right model beats those of the next forms with as many strokes.
void measureHeldOut(const std::vector<Form>& forms, const ComponentSet& cs, const ModelWords& mw,
                    const HmmTables& out, int threads, HmmReport& r) {
    auto blocksOf = [&](size_t f) {
        std::vector<const uint8_t*> blocks;
        const int n = forms[f].strokes;
        for (int s = 0; s < n; ++s) {
            blocks.push_back(out.models.data() +
                             cs.componentAt[static_cast<size_t>(cs.strokeComp[f][static_cast<size_t>(s)])]);
            if (s + 1 < n)
                blocks.push_back(out.models.data() +
                                 cs.componentAt[static_cast<size_t>(cs.strokeComponents +
                                                                    cs.gapComp[f][static_cast<size_t>(s)])]);
        }
        return blocks;
    };
    std::vector<std::array<int, kHistogramBins>> bins(forms.size());
    std::vector<std::array<int64_t, 4>> tallies(forms.size());  // rival trials, right first, symbols, states
    toolparallel::parallelFor(forms.size(), threads, [&](size_t f, int) {
        if (!mw.hasModel(f)) return;
        const std::vector<const uint8_t*> blocks = blocksOf(f);
        std::vector<std::vector<const uint8_t*>> rivals;
        if (f % 8 == 0)
            for (size_t g = f + 1; g < forms.size() && rivals.size() < 31; ++g)
                if (mw.hasModel(g) && forms[g].strokes == forms[f].strokes) rivals.push_back(blocksOf(g));
        for (const Sample& s : forms[f].heldOut) {
            const int32_t d = alignCost(blocks, s.symbols);
            const int k = static_cast<int>(s.symbols.size());
            const int cost = d < 0 ? 500 : std::clamp(d / k, 100, 500);
            const int bin = cost <= 100   ? 0
                            : cost >= 500 ? kHistogramBins - 1
                                          : std::min(kHistogramBins - 2, 1 + (cost - 101) / 50);
            ++bins[f][static_cast<size_t>(bin)];
            tallies[f][2] += k;
            tallies[f][3] += out.modelIndex[static_cast<size_t>(mw.word[f])] & 0xFF;
            if (rivals.empty()) continue;
            bool first = d >= 0;
            for (const auto& rival : rivals) {
                const int32_t e = alignCost(rival, s.symbols);
                if (e >= 0 && e <= d) first = false;
            }
            ++tallies[f][0];
            tallies[f][1] += first;
        }
    });
    int64_t symbols = 0, states = 0, samples = 0;
    for (size_t f = 0; f < forms.size(); ++f) {
        for (int i = 0; i < kHistogramBins; ++i) {
            r.histogram[static_cast<size_t>(i)] += bins[f][static_cast<size_t>(i)];
            samples += bins[f][static_cast<size_t>(i)];
        }
        r.rivalTrials += static_cast<int>(tallies[f][0]);
        r.rivalWins += static_cast<int>(tallies[f][1]);
        symbols += tallies[f][2];
        states += tallies[f][3];
    }
    r.meanSymbols = samples ? static_cast<double>(symbols) / static_cast<double>(samples) : 0;
    r.meanStates = samples ? static_cast<double>(states) / static_cast<double>(samples) : 0;
}

// Pre-classification.
void preclassTables(const std::vector<SourceChar>& chars, const std::vector<Form>& forms,
                    const std::vector<char>& shared, int threads, uint64_t seed,
                    const std::vector<int>& formOfSeq, uint32_t seqLimit, HmmTables& out) {
    std::vector<uint64_t> formKeys;
    for (const SourceChar& c : chars)
        formKeys.push_back(formKey(c));
    for (int a = 0; a < hwr::kTrajFeatures; ++a)
        preclassFeature(
            forms, formKeys, shared, 8, threads, seed + 100 + static_cast<uint64_t>(a),
            [a](const Sample& s) { return s.features.traj[a]; }, formOfSeq, seqLimit, out.trajCodebooks,
            out.trajClusters);
    for (int f = 0; f < hwr::kImageFeatures; ++f)
        preclassFeature(
            forms, formKeys, shared, 16, threads, seed + 200 + static_cast<uint64_t>(f),
            [f](const Sample& s) { return s.features.image[f]; }, formOfSeq, seqLimit, out.imageCodebooks,
            out.imageClusters);
}

}  // namespace

HmmTables trainHmmTables(const std::vector<SourceChar>& chars, const std::vector<int>& formOfSeq,
                         uint32_t seqLimit, const HmmOptions& o, HmmReport* report) {
    HmmReport local;
    HmmReport& r = report ? *report : local;
    const int threads = std::max(1, o.threads);
    FeatureWorks works;
    for (int t = 0; t < threads; ++t)
        works.push_back(std::make_unique<hwr::FeatureWork>());

    // The forms the shared tables are fitted on: all but the joined ones (all when there are only those).
    std::vector<char> shared(chars.size());
    for (size_t f = 0; f < chars.size(); ++f)
        shared[f] = !isJoinedForm(chars[f]);
    if (std::find(shared.begin(), shared.end(), 1) == shared.end()) shared.assign(chars.size(), 1);

    HmmTables out;
    out.directionCodebook = trainDirectionCodebook(chars, shared, o, threads, works);
    const std::vector<uint8_t> bookBytes = littleEndian(out.directionCodebook);
    const hwr::DataView book{bookBytes.data(), static_cast<uint32_t>(bookBytes.size())};
    const auto unit = unitVectors(out.directionCodebook);
    const std::vector<double> kernel = directionKernel(unit);
    const std::vector<Form> forms = writtenForms(chars, o, book, threads, works);

    // Stroke components: k-means over the stroke profiles.
    const StrokeProfiles sp = strokeProfiles(forms, unit);
    std::vector<int> owner;
    ComponentSet cs;
    cs.strokeComponents = strokeComponents(chars, shared, sp, threads, o.seed + 7, owner);
    r.strokeComponents = cs.strokeComponents;
    out.connectorBase = static_cast<uint32_t>(cs.strokeComponents);
    setComponentStates(owner, shared, sp, cs);
    countStrokes(forms, shared, owner, sp.strokeAt, cs);
    countConnectors(chars, shared, forms, unit, cs);
    layOutComponents(kernel, cs, out);

    const ModelWords mw = layOutModels(forms, cs, formOfSeq, seqLimit, out, r);
    measureHeldOut(forms, cs, mw, out, threads, r);
    preclassTables(chars, forms, shared, threads, o.seed, formOfSeq, seqLimit, out);
    return out;
}

uint64_t hmmSeedOf(uint64_t base, uint64_t buildSeed) {
    // An odd multiplier maps distinct build seeds to distinct offsets; seed 1 adds none.
    return base ^ ((buildSeed - 1) * 0x9E3779B97F4A7C15u);
}

std::string histogramLine(const HmmReport& r) {
    static const char* const kBins[kHistogramBins] = {"100 (clamp)", "101-150",    "151-200", "201-250",
                                                      "251-300",     "301-350",    "351-400", "401-450",
                                                      "451-499",     "500 (clamp)"};
    char head[200];
    std::snprintf(
        head, sizeof head,
        "held-out writing: %.0f symbols for %.0f states on average; the right model first against 31 "
        "others of its stroke count in %d of %d; hmmCost of the right model:",
        r.meanSymbols, r.meanStates, r.rivalWins, r.rivalTrials);
    std::string line = head;
    for (int i = 0; i < kHistogramBins; ++i) {
        line += i ? ", " : " ";
        line += kBins[i];
        line += ' ';
        line += std::to_string(r.histogram[static_cast<size_t>(i)]);
    }
    return line;
}

}  // namespace hwrdata
