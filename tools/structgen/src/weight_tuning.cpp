// Choosing the letter models' weights against labelled samples.
#include "weight_tuning.h"

#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "structrecog/struct_match.h"

namespace structgen {

namespace {

// Must stay in ascending order: costRange takes the last entry for a model's lowest cost and the
// first for its highest.
constexpr int kWeights[] = {80, 90, 100, 110, 120, 135, 150};
// Letters whose two cases differ only in size: the recogniser lists both, one after the other.
constexpr char kSameShape[] = "copsvwxz";

bool sameShape(uint16_t code) {
    // The 0x80 bound keeps the argument within isalpha's range, and isalpha keeps code 0 from
    // matching the string's terminator. Setting 0x20 folds to lower case: 'C' (0x43) becomes 'c'
    // (0x63).
    return code < 0x80 && std::isalpha(code) && std::strchr(kSameShape, code | 0x20) != nullptr;
}

// What a sample's match against one model character leaves for its cost, whatever the weight.
struct Match {
    // Index into the caller's models and weights; matchOf leaves it unset, and tuneWeights fills
    // it in before storing the match.
    int model;
    int fixedPart;  // mask mismatches, the stroke statistics' share and the flag's 100
    int statPart;   // (o / n) / 12, halved with the shape score
    sr::MatchSums sums;
};

bool matchOf(const CharModel& m, const sr::StructModels& models, const Sample& s, int n, Match* out) {
    // A single stroke has no relations to others, so its mask, which may be empty, is not read.
    const int r = n >= 2 ? sr::inside_boundary_struct(m.rel.data(), s.rel, sr::no_relation[n]) : 0;
    const int a = sr::inside_boundary_struct(m.attr.data(), s.attr, sr::no_attribute[n]);
    if (r + a > 29) return false;
    sr::MatchSums sums;
    int o = 0;
    for (int j = 0; j < n; ++j) {
        // Loads the matcher's input, so it has to come before match_stroke_struct for the same
        // stroke.
        loadSegments(s.segs[j]);
        const int t = m.strokes[j];
        if (!sr::match_stroke_struct(models, t, sums)) return false;
        o += sr::diff_stroke_struct(models.stk + 4 * t, s.rec[j]);
        // The first stroke has no movement leading to it from another stroke. Stroke 1 reads
        // stat[3] and stat[4]; stat[0] is the flag used below.
        if (j > 0) {
            o += 8 * hwr::diff_dir(m.stat[1 + 2 * j], s.rec[j].entryDir);
            o += std::abs(m.stat[2 + 2 * j] - s.rec[j].entryLen);
        }
    }
    if (sums.matched <= 0) return false;
    out->fixedPart = r + a + (m.stat[0] == 0 ? 100 : 0);
    // Both divisions truncate: o = 50 over 2 strokes gives 25, then 2.
    out->statPart = (o / n) / 12;
    out->sums = sums;
    return true;
}

int costOf(const Match& m, int weight) {
    // A negative shape score counts as 0. With fixedPart 3, shape score 41 and statPart 2 the cost
    // is 3 + 43 / 2 = 24.
    return m.fixedPart + (std::max(sr::shape_score_struct(weight, m.sums), 0) + m.statPart) / 2;
}

// What the sample's place in the list is worth: 3 first, 1 second or third, else 0.
int placeValue(uint16_t truth, const std::vector<Match>& matches, const std::vector<CharModel*>& models,
               const std::vector<int>& weights) {
    // Cost, then list order: equal costs keep the order the recogniser inserts them in.
    static thread_local std::vector<std::pair<int, int>> ranked;
    ranked.clear();
    for (size_t i = 0; i < matches.size(); ++i)
        ranked.push_back({costOf(matches[i], weights[matches[i].model]), matches[i].model});
    std::sort(ranked.begin(), ranked.end());
    std::vector<uint16_t> codes;
    const auto add = [&](uint16_t c) {
        if (std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
    };
    for (const auto& [cost, model] : ranked) {
        // Tested once per model, so a same-shape letter can bring the list to four codes: after
        // 'a' and 'b', 'c' adds both 'c' and 'C'. The loop below therefore stops at three itself.
        if (codes.size() >= 3) break;
        const uint16_t code = models[model]->code;
        add(code);
        if (sameShape(code)) add(static_cast<uint16_t>(code ^ 0x20));
    }
    for (size_t i = 0; i < codes.size() && i < 3; ++i)
        if (codes[i] == truth || (sameShape(truth) && (codes[i] | 0x20) == (truth | 0x20)))
            return i == 0 ? 3 : 1;
    return 0;
}

}  // namespace

int modelCost(const CharModel& m, int weight, const sr::StructModels& models, const Sample& sample, int n) {
    Match match;
    if (!matchOf(m, models, sample, n, &match)) return -1;
    return costOf(match, weight);
}

void tuneWeights(const std::vector<CharModel*>& models, const std::vector<bool>& fixed,
                 const ModelTables& tables, const std::vector<LabelledSample>& samples, int n) {
    const sr::StructModels view = tables.view();
    std::vector<std::vector<Match>> matches(samples.size());
    std::vector<std::vector<int>> bySample(models.size());  // the samples each model can matter to
    // The lowest and highest cost a match can have during tuning; a fixed model has just one.
    const auto costRange = [&](const Match& m) {
        const int k = m.model;
        return fixed[k] ? std::pair{costOf(m, models[k]->weight), costOf(m, models[k]->weight)}
                        : std::pair{costOf(m, kWeights[std::size(kWeights) - 1]), costOf(m, kWeights[0])};
    };
    for (size_t i = 0; i < samples.size(); ++i) {
        std::vector<Match>& in = matches[i];
        for (size_t k = 0; k < models.size(); ++k) {
            Match m;
            if (!matchOf(*models[k], view, samples[i].sample, n, &m)) continue;
            m.model = static_cast<int>(k);
            in.push_back(m);
        }
        // A match that costs more at its best than four other letters at their worst never reaches the
        // first three.
        std::vector<std::pair<int, uint16_t>> worst;
        for (const Match& m : in)
            worst.push_back({costRange(m).second, models[m.model]->code});
        std::sort(worst.begin(), worst.end());
        std::vector<uint16_t> seen;
        // Stays at the maximum when fewer than four different codes match, so nothing is dropped.
        int bar = std::numeric_limits<int>::max();
        for (const auto& [cost, code] : worst) {
            // Several models may share a code, which takes only one place; the sort makes the
            // first one seen its cheapest. Worst costs a 20, b 25, a 27, c 30, d 34 set the bar at
            // 34, and a match whose best is 35 goes.
            if (std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
            seen.push_back(code);
            if (seen.size() == 4) {
                bar = cost;
                break;
            }
        }
        in.erase(
            std::remove_if(in.begin(), in.end(), [&](const Match& m) { return costRange(m).first > bar; }),
            in.end());
        // Filled after the pruning, so that won() ranks again only the samples where this model
        // still competes.
        for (const Match& m : in)
            bySample[m.model].push_back(static_cast<int>(i));
    }
    std::vector<int> weights;
    for (const CharModel* m : models)
        weights.push_back(m->weight);
    // The second pass judges the early models again, now against the weights the later ones got in
    // the first.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < models.size(); ++k) {
            if (fixed[k] || bySample[k].empty()) continue;
            // Leaves weights[k] at the weight tried, so the chosen one must be stored again after
            // the loop.
            const auto won = [&](int w) {
                weights[k] = w;
                int total = 0;
                for (int i : bySample[k])
                    total += placeValue(samples[i].code, matches[i], models, weights) * samples[i].count;
                return total;
            };
            const int current = weights[k];
            int best = current, bestWon = won(current);
            for (int w : kWeights) {
                const int v = won(w);
                // Strictly more is needed: a tie keeps the current weight, which need not be in
                // kWeights, or else the smallest of the equally good ones.
                if (v > bestWon) best = w, bestWon = v;
            }
            weights[k] = best;
        }
    for (size_t k = 0; k < models.size(); ++k)
        models[k]->weight = static_cast<int16_t>(weights[k]);
}

}  // namespace structgen
