// Selection and layout of the built-in records. The nearest-template search compares 4-bit values as the
// matcher does; the records themselves keep the full 8-bit values the kernel compares them with.
#include "hwrdata/builtin_records.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "toolparallel/parallel_for.h"

namespace hwrdata {

namespace {

using Packed = std::array<uint8_t, kFeatureValues / 2>;
using Nibbles = std::array<uint8_t, kFeatureValues>;

Nibbles unpack(const Packed& p) {
    Nibbles n{};
    for (size_t b = 0; b < p.size(); ++b) {
        n[2 * b] = p[b] >> 4;
        n[2 * b + 1] = p[b] & 0xF;
    }
    return n;
}

Nibbles nibblesOf(const FeatureVector& v) {
    Nibbles n{};
    for (size_t j = 0; j < n.size(); ++j)
        n[j] = v[j] >> 4;
    return n;
}

// The matcher's city-block distance over 4-bit values; a plain loop over bytes, which compilers vectorise.
int distance(const Nibbles& a, const Nibbles& b) {
    int d = 0;
    for (size_t i = 0; i < a.size(); ++i)
        d += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
    return d;
}

FeatureVector medianOf(const std::vector<const FeatureVector*>& members) {
    FeatureVector m{};
    std::vector<uint8_t> column(members.size());
    for (size_t j = 0; j < m.size(); ++j) {
        for (size_t i = 0; i < members.size(); ++i)
            column[i] = (*members[i])[j];
        std::nth_element(column.begin(), column.begin() + static_cast<long>(column.size() / 2), column.end());
        m[j] = column[column.size() / 2];
    }
    return m;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> layOutBuiltinRecords(const BuiltinRecords& r) {
    const size_t one = std::min(r.groupOne.size(), kBuiltinGroupOne);
    const size_t two = std::min(r.groupTwo.size(), kBuiltinGroupTwo);
    std::vector<uint8_t> out;
    put32(out, static_cast<uint32_t>(one));
    put32(out, static_cast<uint32_t>(two));
    auto record = [&](const BuiltinRecord& b) {
        put16(out, b.seq);
        out.insert(out.end(), b.features.begin(), b.features.end());
    };
    for (size_t i = 0; i < one; ++i)
        record(r.groupOne[i]);
    for (size_t i = 0; i < two; ++i)
        record(r.groupTwo[i]);
    for (size_t i = 0; i < two; ++i) {
        put16(out, static_cast<uint32_t>(r.groupTwo[i].sources.size()));
        for (uint16_t s : r.groupTwo[i].sources)
            put16(out, s);
    }
    return out;
}

BuiltinRecords selectBuiltinRecords(const std::vector<RecordForm>& forms, int threads) {
    BuiltinRecords out;
    // Forms by stroke count, for the neighbourhood of each.
    int maxStrokes = 0;
    for (const auto& f : forms)
        maxStrokes = std::max(maxStrokes, f.strokes);
    std::vector<std::vector<size_t>> byStrokes(static_cast<size_t>(maxStrokes) + 2);
    std::vector<std::vector<Nibbles>> templates(forms.size());
    for (size_t i = 0; i < forms.size(); ++i)
        for (const auto& t : forms[i].templates)
            templates[i].push_back(unpack(t));
    for (size_t i = 0; i < forms.size(); ++i)
        byStrokes[static_cast<size_t>(forms[i].strokes)].push_back(i);
    auto neighbours = [&](int strokes, auto&& visit) {
        for (int s = std::max(0, strokes - 1); s <= std::min(maxStrokes, strokes + 1); ++s)
            for (size_t j : byStrokes[static_cast<size_t>(s)])
                visit(j);
    };

    // Group 1: missed check writings a form.
    struct Miss {
        size_t form = 0;
        int missed = 0;
        long margin = 0;  // how far the wrong templates lead, summed over the missed writings
        std::vector<const FeatureVector*> writings;
    };
    std::vector<Miss> misses(forms.size());
    toolparallel::parallelFor(forms.size(), threads, [&](size_t i, int) {
        const RecordForm& f = forms[i];
        Miss& m = misses[i];
        m.form = i;
        if (f.strokes >= kBuiltinStrokeLimit || f.seqs.empty()) return;
        for (const auto& w : f.writings) {
            const Nibbles p = nibblesOf(w);
            int own = std::numeric_limits<int>::max(), other = std::numeric_limits<int>::max();
            neighbours(f.strokes, [&](size_t j) {
                int& best = forms[j].code == f.code ? own : other;
                for (const auto& t : templates[j])
                    best = std::min(best, distance(p, t));
            });
            if (other < own) {
                ++m.missed;
                m.margin += own - other;
                m.writings.push_back(&w);
            }
        }
    });
    std::vector<Miss*> worst;
    for (auto& m : misses)
        if (m.missed > 0) worst.push_back(&m);
    std::stable_sort(worst.begin(), worst.end(), [](const Miss* a, const Miss* b) {
        return a->missed != b->missed ? a->missed > b->missed : a->margin > b->margin;
    });
    for (const Miss* m : worst) {
        if (out.groupOne.size() == kBuiltinGroupOne) break;
        out.groupOne.push_back({forms[m->form].seqs.front(), medianOf(m->writings), {}});
    }

    // Group 2: each extension form's nearest common form.
    struct LookAlike {
        size_t form = 0, common = 0;
        int distance = std::numeric_limits<int>::max();
    };
    std::vector<LookAlike> near(forms.size());
    toolparallel::parallelFor(forms.size(), threads, [&](size_t i, int) {
        const RecordForm& f = forms[i];
        near[i].form = i;
        if (!f.extension || f.templates.empty() || f.trainWritings.empty()) return;
        neighbours(f.strokes, [&](size_t j) {
            if (!forms[j].common || forms[j].seqs.empty()) return;
            for (const auto& a : templates[i])
                for (const auto& b : templates[j])
                    if (const int d = distance(a, b); d < near[i].distance) {
                        near[i].distance = d;
                        near[i].common = j;
                    }
        });
    });
    std::vector<const LookAlike*> closest;
    for (const auto& n : near)
        if (n.distance != std::numeric_limits<int>::max()) closest.push_back(&n);
    std::stable_sort(closest.begin(), closest.end(),
                     [](const LookAlike* a, const LookAlike* b) { return a->distance < b->distance; });
    for (const LookAlike* n : closest) {
        if (out.groupTwo.size() == kBuiltinGroupTwo) break;
        const RecordForm& f = forms[n->form];
        std::vector<const FeatureVector*> members;
        for (const auto& w : f.trainWritings)
            members.push_back(&w);
        // Every template of the look-alike character, whichever of its forms leads.
        std::vector<uint16_t> sources;
        for (const auto& g : forms)
            if (g.code == forms[n->common].code) sources.insert(sources.end(), g.seqs.begin(), g.seqs.end());
        std::sort(sources.begin(), sources.end());
        out.groupTwo.push_back({f.seqs.front(), medianOf(members), std::move(sources)});
    }
    return out;
}

}  // namespace hwrdata
