// Learning vector quantisation over the 4-bit template values, in rounds: every writing finds its
// character's nearest template and the nearest template of any other character; where the other is
// nearer, or its own ahead by less than the margin, the writing asks its own template to step towards it
// and the other's to step away, one vote a feature. A round moves each feature of a template by one step
// where its votes agree enough, so the result does not depend on the writings' order or the threads.
#include "hwrdata/template_tuning.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "toolparallel/parallel_for.h"

namespace hwrdata {

namespace {

using Values = std::array<int8_t, kFeatureValues>;

struct Slot {
    size_t form;
    size_t index;
};

Values unpack(const BuiltTemplate& t) {
    Values v;
    for (int b = 0; b < kFeatureValues / 2; ++b) {
        v[static_cast<size_t>(2 * b)] = static_cast<int8_t>(t.packed[static_cast<size_t>(b)] >> 4);
        v[static_cast<size_t>(2 * b + 1)] = static_cast<int8_t>(t.packed[static_cast<size_t>(b)] & 15);
    }
    return v;
}

void pack(const Values& v, BuiltTemplate& t) {
    for (int b = 0; b < kFeatureValues / 2; ++b)
        t.packed[static_cast<size_t>(b)] =
            static_cast<uint8_t>((v[static_cast<size_t>(2 * b)] << 4) | v[static_cast<size_t>(2 * b + 1)]);
}

int distance(const Values& a, const Values& b) {
    int d = 0;
    for (int j = 0; j < kFeatureValues; ++j)
        d += std::abs(a[static_cast<size_t>(j)] - b[static_cast<size_t>(j)]);
    return d;
}

// One writing's verdict: its class's nearest template and the nearest of another class.
struct Verdict {
    int own = -1, other = -1;
    int ownDistance = 0, otherDistance = 0;
};

}  // namespace

TuningReport tuneTemplates(const std::vector<int>& classOf, const std::vector<int>& writerOf,
                           const std::vector<bool>& frozen,
                           const std::vector<std::vector<FeatureValues>>& writings,
                           std::vector<std::vector<BuiltTemplate>>& templates, const TuningOptions& o) {
    TuningReport report;
    std::vector<Values> values;
    std::vector<Slot> slots;
    std::vector<int> slotClass, slotWriter;
    for (size_t f = 0; f < templates.size(); ++f) {
        if (classOf[f] < 0) continue;
        for (size_t i = 0; i < templates[f].size(); ++i) {
            values.push_back(unpack(templates[f][i]));
            slots.push_back({f, i});
            slotClass.push_back(classOf[f]);
            slotWriter.push_back(writerOf[f]);
        }
    }
    std::vector<Values> xs;
    std::vector<int> xClass, xWriter;
    for (size_t f = 0; f < writings.size(); ++f) {
        if (classOf[f] < 0 || writerOf[f] < 0 || templates[f].empty()) continue;
        for (const FeatureValues& w : writings[f]) {
            Values v;
            for (int j = 0; j < kFeatureValues; ++j)
                v[static_cast<size_t>(j)] = static_cast<int8_t>(w[static_cast<size_t>(j)] >> 4);
            xs.push_back(v);
            xClass.push_back(classOf[f]);
            xWriter.push_back(writerOf[f]);
        }
    }
    report.writings = xs.size();
    if (xs.empty() || values.empty()) return report;
    std::vector<Verdict> verdicts(xs.size());
    auto judge = [&] {
        toolparallel::parallelFor(xs.size(), std::max(1, o.threads), [&](size_t i, int) {
            Verdict v;
            v.ownDistance = v.otherDistance = std::numeric_limits<int>::max();
            for (size_t s = 0; s < values.size(); ++s) {
                if (slotWriter[s] == xWriter[i]) continue;
                const int d = distance(xs[i], values[s]);
                if (slotClass[s] == xClass[i]) {
                    if (d < v.ownDistance) v.ownDistance = d, v.own = static_cast<int>(s);
                } else if (d < v.otherDistance) {
                    v.otherDistance = d, v.other = static_cast<int>(s);
                }
            }
            verdicts[i] = v;
        });
        size_t wrong = 0;
        for (const Verdict& v : verdicts)
            wrong += v.other >= 0 && v.otherDistance < v.ownDistance;
        return wrong;
    };
    report.wrongBefore = judge();
    for (const Verdict& v : verdicts) {
        report.ownDistance += v.own >= 0 ? v.ownDistance : 0;
        report.otherDistance += v.other >= 0 ? v.otherDistance : 0;
    }
    report.ownDistance /= static_cast<double>(xs.size());
    report.otherDistance /= static_cast<double>(xs.size());
    report.wrongAfter = report.wrongBefore;
    for (int round = 0; round < o.rounds; ++round) {
        std::vector<std::array<int, kFeatureValues>> votes(values.size());
        std::vector<int> voters(values.size(), 0);
        for (auto& v : votes)
            v.fill(0);
        for (size_t i = 0; i < xs.size(); ++i) {
            const Verdict& v = verdicts[i];
            if (v.own < 0 || v.other < 0) continue;
            if (v.ownDistance > v.otherDistance + o.reach || v.ownDistance + o.margin <= v.otherDistance)
                continue;
            const size_t own = static_cast<size_t>(v.own), other = static_cast<size_t>(v.other);
            ++voters[own];
            ++voters[other];
            for (int j = 0; j < kFeatureValues; ++j) {
                const size_t k = static_cast<size_t>(j);
                const int x = xs[i][k];
                if (values[own][k] != x) votes[own][k] += x > values[own][k] ? 1 : -1;
                if (values[other][k] != x) votes[other][k] += x > values[other][k] ? -1 : 1;
            }
        }
        for (size_t s = 0; s < values.size(); ++s) {
            if (voters[s] == 0 || frozen[slots[s].form]) continue;
            const double need = std::max(1.0, o.agreement * voters[s]);
            for (int j = 0; j < kFeatureValues; ++j) {
                const size_t k = static_cast<size_t>(j);
                const int step = votes[s][k] >= need ? 1 : votes[s][k] <= -need ? -1 : 0;
                const int moved = std::clamp(values[s][k] + step, 0, 15);
                if (moved != values[s][k]) {
                    values[s][k] = static_cast<int8_t>(moved);
                    ++report.steps;
                }
            }
        }
        report.wrongAfter = judge();
    }
    for (size_t s = 0; s < values.size(); ++s)
        pack(values[s], templates[slots[s].form][slots[s].index]);
    return report;
}

}  // namespace hwrdata
