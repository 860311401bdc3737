// Training of the structure recogniser's models: sample description, variants, stroke models.
#include "model_training.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "hwrdata/augment.h"
#include "structrecog/struct_match.h"
#include "structrecog/struct_models.h"
#include "structrecog/struct_recog.h"

namespace structgen {

namespace {

// Turns ink samples of a character into stroke models for the sr matcher. describe runs the sr
// feature code on one sample and copies out its segments, features and a numeric vector;
// clusterSamples splits the described samples into groups, and clusterModel fits one model to a
// group, stroke by stroke. Candidate models are packed by ModelTables and scored through sr's own
// matcher, and the lowest total loss wins. The sr input and results are shared state, so describe
// copies what it needs before it returns, and loading segments must be followed directly by the
// match that reads them.
constexpr double kTwoPi = 6.28318530717958647692;
// Slots a stroke model holds at most.
constexpr size_t kMaxSlots = 14;
// Score of a stroke that its model does not match, and of a match too poor to compete.
constexpr int kFailScore = 150;
constexpr int kPoorScore = 75;

// Squared distance; where the lengths differ, only the common leading part counts.
double dist2(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        d += (a[i] - b[i]) * (a[i] - b[i]);
    return d;
}

// Mean vector of the members. There must be at least one, since the first sets the length of the
// result.
std::vector<double> centreOf(const std::vector<Sample>& s, const std::vector<int>& members) {
    std::vector<double> c(s[members[0]].vec.size(), 0);
    for (int m : members)
        for (size_t d = 0; d < c.size() && d < s[m].vec.size(); ++d)
            c[d] += s[m].vec[d] / static_cast<double>(members.size());
    return c;
}

// k-means of the members into exactly k groups (each non-empty when there are k members or more).
std::vector<std::vector<int>> kmeans(const std::vector<Sample>& s, const std::vector<int>& members, int k,
                                     uint64_t seed) {
    std::vector<std::vector<int>> groups(k);
    if (members.empty() || k <= 0) return groups;
    if (k == 1) {
        groups[0] = members;
        return groups;
    }
    hwrdata::Random random(seed);
    std::vector<std::vector<double>> centre;
    centre.push_back(s[members[random.next() % members.size()]].vec);
    // Each further centre is the member farthest from its nearest centre so far, which spreads the
    // starting points; only the first is drawn at random, from the seed.
    while (static_cast<int>(centre.size()) < k) {
        int far = members[0];
        double best = -1;
        for (int m : members) {
            double d = std::numeric_limits<double>::max();
            for (const auto& c : centre)
                d = std::min(d, dist2(s[m].vec, c));
            if (d > best) best = d, far = m;
        }
        centre.push_back(s[far].vec);
    }
    std::vector<int> of(members.size(), 0);
    for (int iter = 0; iter < 20; ++iter) {
        for (size_t i = 0; i < members.size(); ++i) {
            double best = std::numeric_limits<double>::max();
            for (int c = 0; c < k; ++c) {
                const double d = dist2(s[members[i]].vec, centre[c]);
                if (d < best) best = d, of[i] = c;
            }
        }
        for (int c = 0; c < k; ++c) {
            std::vector<int> in;
            for (size_t i = 0; i < members.size(); ++i)
                if (of[i] == c) in.push_back(members[i]);
            // A centre that lost all its members restarts at a random one instead of averaging
            // nothing.
            centre[c] = in.empty() ? s[members[random.next() % members.size()]].vec : centreOf(s, in);
        }
    }
    for (size_t i = 0; i < members.size(); ++i)
        groups[of[i]].push_back(members[i]);
    // An empty group takes a sample of the largest one.
    for (auto& g : groups)
        if (g.empty()) {
            auto& big = *std::max_element(groups.begin(), groups.end(),
                                          [](const auto& a, const auto& b) { return a.size() < b.size(); });
            // Moving a sample keeps the groups disjoint. When even the largest group has one
            // sample, there are fewer members than k, and the sample is shared: two members and k
            // = 3 give two groups with the same sample.
            if (big.size() > 1) {
                g.push_back(big.back());
                big.pop_back();
            } else {
                g = big;
            }
        }
    return groups;
}

double spread(const std::vector<Sample>& s, const std::vector<int>& members) {
    const std::vector<double> c = centreOf(s, members);
    double d = 0;
    for (int m : members)
        d += dist2(s[m].vec, c);
    return d;
}

// Segments with the one-sample pieces folded into their neighbours: the backbone of a stroke model.
std::vector<Segment> cleaned(const std::vector<Segment>& in) {
    std::vector<Segment> out;
    for (const Segment& s : in) {
        if (!out.empty() && (s.label == out.back().label || s.length <= 1)) {
            out.back().length += s.length;
            continue;
        }
        if (out.empty() && s.length <= 1 && &s != &in.back()) {
            // A leading one-sample piece joins the next segment.
            out.push_back({-1, s.length});
            continue;
        }
        if (!out.empty() && out.back().label == -1) {
            out.back() = {s.label, out.back().length + s.length};
            continue;
        }
        out.push_back(s);
    }
    // The placeholder survives only when the stroke has nothing but one-sample pieces. It needs a
    // real label here, since bit() and labelDistance() work on 0 to 7.
    if (!out.empty() && out.back().label == -1) out.back().label = 6;
    if (out.size() > kMaxSlots) out.resize(kMaxSlots);
    return out;
}

// Labels lie on a circle of eight, so 1 and 7 are 2 apart, not 6; the result runs from 0 to 4.
int labelDistance(int a, int b) {
    const int d = std::abs(a - b) % 8;
    return std::min(d, 8 - d);
}

uint8_t bit(int label) {
    return static_cast<uint8_t>(1u << (label & 7));
}

// Packs one segment model as six header bytes, then k masks, then k lengths, so 6 + 2k bytes in
// all. The fifth byte joins the first two masks. masks must not be empty and must be as long as
// lens.
std::vector<uint8_t> segModelBytes(const std::vector<uint8_t>& masks, const std::vector<uint8_t>& lens,
                                   int minSlots) {
    const int k = static_cast<int>(masks.size());
    std::vector<uint8_t> m = {static_cast<uint8_t>(k),
                              static_cast<uint8_t>(minSlots),
                              50,
                              0,
                              static_cast<uint8_t>(masks[0] | (k > 1 ? masks[1] : 0)),
                              0};
    m.insert(m.end(), masks.begin(), masks.end());
    m.insert(m.end(), lens.begin(), lens.end());
    return m;
}

// Leaves room for missing slots in proportion to the size: 3 slots require 1, 6 require 3 and 14
// require 9.
int defaultMinSlots(int k) {
    return std::max(0, k - 1 - k / 3);
}

// The slots split into `pieces` segment models.
StrokeSpec specOf(const std::vector<uint8_t>& masks, const std::vector<uint8_t>& lens, int pieces,
                  int minSlotsDrop) {
    StrokeSpec spec;
    const size_t k = masks.size();
    if (k == 0) return spec;
    // At most one piece a slot, so that no piece is empty and segModelBytes can read its first
    // mask.
    const size_t p = std::min<size_t>(std::max(pieces, 1), k);
    for (size_t c = 0; c < p; ++c) {
        // Integer bounds cover every slot once with nearly equal pieces: 7 slots in 2 pieces give
        // slots 0 to 2 and 3 to 6.
        const size_t a = c * k / p, b = (c + 1) * k / p;
        const int slots = static_cast<int>(b - a);
        spec.segModels.push_back(segModelBytes({masks.begin() + a, masks.begin() + b},
                                               {lens.begin() + a, lens.begin() + b},
                                               std::max(0, defaultMinSlots(slots) - minSlotsDrop)));
    }
    return spec;
}

// For an even count this is the upper of the two middle values, so {2, 4} gives 4; an empty list
// gives 0.
int median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Slots {
    std::vector<uint8_t> masks, lens;
};

// Slot masks and lengths from the members' segments aligned to a backbone: a label joins a slot when
// enough members show it there, the length is the members' median run; a slot few members fill goes, and
// a slot whose labels the slot before it already takes is merged into that one (the matcher fills slots
// greedily, so it could never be reached).
Slots slotsFrom(const std::vector<Segment>& backbone,
                const std::vector<const std::vector<Segment>*>& strokes) {
    const size_t k = backbone.size();
    std::vector<std::array<int, 8>> seen(k, std::array<int, 8>{});
    std::vector<std::vector<int>> runs(k);
    for (const auto* segs : strokes) {
        const std::vector<int> at = alignToSlots(backbone, *segs);
        std::vector<int> run(k, 0);
        std::vector<std::array<int, 8>> len(k, std::array<int, 8>{});
        for (size_t i = 0; i < segs->size(); ++i)
            if (at[i] >= 0) {
                run[at[i]] += (*segs)[i].length;
                len[at[i]][(*segs)[i].label & 7] += (*segs)[i].length;
            }
        for (size_t s = 0; s < k; ++s) {
            // A member that leaves the slot empty adds no run, so the median length speaks only
            // for those that fill it, and the size of runs[s] tells how many do.
            if (run[s] == 0) continue;
            runs[s].push_back(run[s]);
            // A label held for a single sample is taken as jitter unless it is all the member has
            // in this slot.
            for (int l = 0; l < 8; ++l)
                if (len[s][l] >= 2 || (len[s][l] > 0 && len[s][l] == run[s])) ++seen[s][l];
        }
    }
    Slots out;
    const size_t members = strokes.size();
    for (size_t s = 0; s < k; ++s) {
        // With 40 members a slot needs at least 10 runs to stay. The only slot of a backbone is
        // kept regardless, so that a model remains.
        if (runs[s].size() * 4 < members && k > 1) continue;
        uint8_t mask = bit(backbone[s].label);
        // An eighth of the runs, rounded up, but at least two members: 40 runs need 5, 10 runs
        // need 2. Labels more than two steps from the backbone's stay out however common they are,
        // which keeps the mask from opening to opposite directions.
        const size_t need = std::max<size_t>(2, (runs[s].size() + 7) / 8);
        for (int l = 0; l < 8; ++l)
            if (static_cast<size_t>(seen[s][l]) >= need && labelDistance(l, backbone[s].label) <= 2)
                mask |= bit(l);
        const uint8_t len = static_cast<uint8_t>(std::clamp(median(runs[s]), 1, 255));
        // The test is for a subset, so the previous mask stays as it is and only takes over the
        // length, capped at what a byte holds.
        if (!out.masks.empty() && (mask & out.masks.back()) == mask) {
            out.lens.back() = static_cast<uint8_t>(std::min(255, out.lens.back() + len));
            continue;
        }
        out.masks.push_back(mask);
        out.lens.push_back(len);
    }
    return out;
}

// What a stroke's score costs a model: a poor match loses to the models of other characters as surely as
// no match, so the loss stops growing there.
int loss(int score) {
    return std::min(score, kPoorScore);
}

// Fits the model of stroke j by trial: each backbone gives slots, the slots give a strict and a
// looser spec, and the spec with the lowest summed loss over all members is kept. members must not
// be empty and medoid is an index into all.
StrokeSpec strokeSpec(const std::vector<Sample>& all, const std::vector<int>& members, int medoid, int j,
                      int pieces) {
    std::vector<const std::vector<Segment>*> strokes;
    for (int m : members)
        strokes.push_back(&all[m].segs[j]);
    // Backbones to try: the group's most central sample, the most central sample of each form in it, and
    // a few samples spread over the group.
    std::vector<int> tries = {medoid};
    std::map<int, std::vector<int>> byForm;
    for (int m : members)
        byForm[all[m].form].push_back(m);
    if (byForm.size() > 1)
        for (const auto& [form, in] : byForm) {
            const std::vector<double> c = centreOf(all, in);
            int best = in[0];
            for (int m : in)
                if (dist2(all[m].vec, c) < dist2(all[best].vec, c)) best = m;
            tries.push_back(best);
        }
    // Takes members at one to four fifths of the list: with 10 members those at 2, 4, 6 and 8.
    // Small groups repeat some, which costs time but does not change the result.
    for (size_t i = 1; i <= 4 && i * members.size() / 5 < members.size(); ++i)
        tries.push_back(members[i * members.size() / 5]);
    StrokeSpec best;
    int bestScore = std::numeric_limits<int>::max();
    std::vector<int> followers;  // the members the best model matches well
    // Scores against all strokes of the group, even when the slots came from a part of it, so that
    // the totals of different tries can be compared. Starting the looser spec at one point a
    // member means that it must gain more than that in total: with 30 members, over 30 points.
    const auto consider = [&](const Slots& slots) {
        for (int drop = 0; drop <= 1 && !slots.masks.empty(); ++drop) {
            const StrokeSpec spec = specOf(slots.masks, slots.lens, pieces, drop);
            // A looser model must earn its place: the strict one wins ties.
            int score = drop * static_cast<int>(members.size());
            std::vector<int> good;
            const StrokeMatcher matcher(spec);
            for (size_t i = 0; i < strokes.size(); ++i) {
                const int l = loss(matcher.score(*strokes[i]));
                score += l;
                if (l < kPoorScore) good.push_back(static_cast<int>(i));
            }
            // The spec and its followers are replaced together, so followers describes the best
            // model so far, which may come from an earlier backbone.
            if (score < bestScore) bestScore = score, best = spec, followers = good;
        }
    };
    for (int t : tries) {
        const std::vector<Segment> backbone = cleaned(all[t].segs[j]);
        if (backbone.empty()) continue;
        consider(slotsFrom(backbone, strokes));
        // Again from the members that model follows, so that a form it cannot follow does not blur it.
        if (followers.size() * 4 < strokes.size() || followers.size() == strokes.size()) continue;
        // Reached only when the followers are at least a quarter of the group but not all of it:
        // fewer are too thin a base, and all of them would give the same slots again.
        std::vector<const std::vector<Segment>*> kept;
        for (int i : followers)
            kept.push_back(strokes[i]);
        consider(slotsFrom(backbone, kept));
    }
    std::vector<int> mv[4];
    // When no member scored below kPoorScore, the whole group sets the movement values, so the
    // medians have data.
    if (followers.empty())
        for (size_t i = 0; i < members.size(); ++i)
            followers.push_back(static_cast<int>(i));
    for (int i : followers) {
        const sr::NormStroke& r = all[members[i]].rec[j];
        mv[0].push_back(r.moveLeft), mv[1].push_back(r.moveRight);
        mv[2].push_back(r.moveUp), mv[3].push_back(r.moveDown);
    }
    // The order left, right, up, down is that of the bytes in stk; the clamp keeps each value
    // within a byte.
    for (int i = 0; i < 4; ++i)
        best.stk[i] = static_cast<uint8_t>(std::clamp(median(mv[i]), 0, 255));
    return best;
}

}  // namespace

// Returns false, with *s untouched, when sr counts a number of strokes other than n. Stroke
// analysis has to run before feature computation, and both leave their results in sr's variables,
// which the next call overwrites.
bool describe(const hwrdata::IntInk& ink, int n, int form, Sample* s) {
    std::vector<point_type> pts;
    for (const auto& stroke : ink) {
        for (const auto& p : stroke)
            pts.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
        // The pair -1, -1 closes each stroke and -2, -2 closes the ink, so the array needs no
        // separate length.
        pts.push_back({-1, -1});
    }
    pts.push_back({-2, -2});
    sr::install_recognition_struct();
    sr::compute_stroke_struct(pts.data());
    if (sr::no_stroke != n) return false;
    sr::compute_features_struct();
    s->n = n;
    s->form = form;
    s->ruleRead = n == 1 && sr::char_type == 2 && sr::d_raw_stroke[0].moveLeft <= sr::deta_12 &&
                  sr::d_raw_stroke[0].moveRight <= sr::deta_12;
    std::copy(sr::normalize_stroke, sr::normalize_stroke + n, s->rec);
    std::copy(sr::input_attribute, sr::input_attribute + sr::no_attribute[n], s->attr);
    std::copy(sr::input_relation, sr::input_relation + sr::no_relation[n], s->rel);
    s->vec.clear();
    for (int j = 0; j < n; ++j) {
        s->segs[j].clear();
        for (int i = sr::dark_index[j]; i < sr::dark_index[j + 1]; ++i)
            s->segs[j].push_back({sr::segment_label[i], sr::segment_length[i]});
        const sr::NormStroke& r = s->rec[j];
        // Each stroke adds 14 numbers, six here and eight from the histogram, so samples of the
        // same n have vectors of equal length. The direction counts 64 steps a turn and goes in as
        // cosine and sine, so that 63 and 0 come out close; the factor 0.5 lowers its weight.
        s->vec.insert(s->vec.end(),
                      {r.firstX / 80.0, r.firstY / 120.0, r.lastX / 80.0, r.lastY / 120.0,
                       0.5 * std::cos(r.dir * kTwoPi / 64), 0.5 * std::sin(r.dir * kTwoPi / 64)});
        // Shares of the stroke's length by label, so the eight values add up to 1 whatever the
        // stroke's size; a stroke without length gives zeros. Labels index the array and must be 0
        // to 7.
        double hist[8] = {};
        double total = 0;
        for (const Segment& g : s->segs[j])
            hist[g.label] += g.length, total += g.length;
        for (double h : hist)
            s->vec.push_back(total > 0 ? h / total : 0);
    }
    return true;
}

// Finds the cheapest in-order assignment by dynamic programming and returns the slot of each
// segment, or -1 for a segment left out. With slots {2,10} {6,5} and segments {2,8} {3,2} {6,5},
// giving the middle piece to slot 0 costs 2 for one step of turn over two samples, while leaving
// it out costs 0.6 for the short run plus 3, so the result is 0, 0, 1.
std::vector<int> alignToSlots(const std::vector<Segment>& slots, const std::vector<Segment>& segments) {
    const size_t K = slots.size(), N = segments.size();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Cost per sample for 0 to 4 steps between the labels of slot and segment.
    static const double kTurn[5] = {0, 1, 3, 5, 6};
    // Skipping a short piece between slots is cheap and skipping a long one dear: length 4 costs
    // 6, length 5 costs 20.
    const auto noise = [&](size_t j) {
        const int l = segments[j].length;
        return l <= 4 ? 1.5 * l : 4.0 * l;
    };
    // cost[i][j]: i slots done, j segments used. from[i][j]: where the last step came from (the first
    // segment of slot i - 1's run, or -1 for a noise segment j - 1).
    std::vector<std::vector<double>> cost(K + 1, std::vector<double>(N + 1, kInf));
    std::vector<std::vector<int>> from(K + 1, std::vector<int>(N + 1, -2));
    cost[0][0] = 0;
    // Pieces before the first slot cost just their length, without the noise factor; the i > 0
    // test below keeps this row as it is.
    for (size_t j = 0; j < N; ++j)
        if (cost[0][j] + segments[j].length < cost[0][j + 1])
            cost[0][j + 1] = cost[0][j] + segments[j].length, from[0][j + 1] = -1;
    for (size_t i = 0; i < K; ++i) {
        for (size_t j = 0; j <= N; ++j) {
            if (cost[i][j] == kInf) continue;
            if (i > 0 && j < N && cost[i][j] + noise(j) < cost[i][j + 1]) {
                cost[i][j + 1] = cost[i][j] + noise(j);
                from[i][j + 1] = -1;
            }
            // Slot i empty, or taking segments j .. e - 1.
            if (cost[i][j] + slots[i].length < cost[i + 1][j]) {
                // An empty slot records j itself as its start, so the walk back assigns no segment
                // and only steps to the slot before.
                cost[i + 1][j] = cost[i][j] + slots[i].length;
                from[i + 1][j] = static_cast<int>(j);
            }
            double c = 0;
            int run = 0;
            for (size_t e = j + 1; e <= N; ++e) {
                c += segments[e - 1].length * kTurn[labelDistance(slots[i].label, segments[e - 1].label)];
                run += segments[e - 1].length;
                // The run's length matters far less than its direction: 0.3 for each sample of
                // difference.
                const double total = cost[i][j] + c + 0.3 * std::abs(run - slots[i].length);
                if (total < cost[i + 1][e]) cost[i + 1][e] = total, from[i + 1][e] = static_cast<int>(j);
            }
        }
    }
    // The tail after the last slot is left over.
    size_t end = N;
    double best = kInf, tail = 0;
    // Runs from the end so that tail is the total length of the segments from j on. The strict
    // comparison lets the larger j win a tie, leaving fewer segments out.
    for (size_t j = N + 1; j-- > 0;) {
        if (cost[K][j] + tail < best) best = cost[K][j] + tail, end = j;
        if (j > 0) tail += segments[j - 1].length;
    }
    std::vector<int> at(N, -1);
    size_t i = K, j = end;
    // Walks the recorded steps back from the best end: -1 skips one segment, and a start f gives
    // segments f to j - 1 to slot i - 1.
    while (i > 0 || j > 0) {
        const int f = from[i][j];
        if (f == -1) {
            --j;
            continue;
        }
        if (f < 0) break;
        for (size_t e = static_cast<size_t>(f); e < j; ++e)
            at[e] = static_cast<int>(i - 1);
        j = static_cast<size_t>(f);
        --i;
    }
    return at;
}

// Flattens the specs into linked tables: strokeIndex points into stroke, stroke into segOffset,
// and segOffset into seg. A first stroke with models of 3 and 4 slots fills 12 and 14 bytes, so
// the offsets are 0 and 12, and its three words in stroke put the next stroke at index 3.
// Positions are stored in 16 bits, so the tables must stay within that range.
ModelTables::ModelTables(const std::vector<StrokeSpec>& strokes) {
    for (const StrokeSpec& s : strokes) {
        strokeIndex.push_back(static_cast<uint16_t>(stroke.size()));
        // The head word has the number of segment models in the high byte and skipMask in the low
        // one; that many segOffset indices follow it.
        stroke.push_back(static_cast<uint16_t>(s.segModels.size() << 8 | s.skipMask));
        for (const auto& m : s.segModels) {
            stroke.push_back(static_cast<uint16_t>(segOffset.size()));
            segOffset.push_back(static_cast<uint16_t>(seg.size()));
            seg.insert(seg.end(), m.begin(), m.end());
        }
        stk.insert(stk.end(), s.stk.begin(), s.stk.end());
    }
}

// The view points into this object's vectors and copies nothing, so it holds only while the object
// lives unchanged.
sr::StructModels ModelTables::view() const {
    return {seg.data(),         static_cast<int>(seg.size()),
            segOffset.data(),   static_cast<int>(segOffset.size()),
            stroke.data(),      static_cast<int>(stroke.size()),
            strokeIndex.data(), static_cast<int>(strokeIndex.size()),
            stk.data()};
}

// Replaces sr's current input stroke; segments beyond kInputSegments are cut off.
void loadSegments(const std::vector<Segment>& segments) {
    uint8_t labels[sr::kInputSegments];
    int16_t lengths[sr::kInputSegments];
    const int n = static_cast<int>(std::min<size_t>(segments.size(), sr::kInputSegments));
    for (int i = 0; i < n; ++i) {
        labels[i] = static_cast<uint8_t>(segments[i].label);
        lengths[i] = static_cast<int16_t>(segments[i].length);
    }
    sr::load_input_segments_struct(labels, lengths, n);
}

int strokeScore(const StrokeSpec& spec, const std::vector<Segment>& segments) {
    if (spec.segModels.empty()) return kFailScore;
    return StrokeMatcher(spec).score(segments);
}

// The tables hold this one stroke, which is why score matches index 0. Building them once lets a
// spec be scored against many strokes.
StrokeMatcher::StrokeMatcher(const StrokeSpec& spec) : tables_({spec}), empty_(spec.segModels.empty()) {}

int StrokeMatcher::score(const std::vector<Segment>& segments) const {
    if (empty_) return kFailScore;
    const sr::StructModels models = tables_.view();
    loadSegments(segments);
    sr::MatchSums sums;
    if (!sr::match_stroke_struct(models, 0, sums) || sums.matched <= 0) return kFailScore;
    // Capped at 149, so that the worst match still ranks ahead of no match.
    return std::min(sr::shape_score_struct(100, sums), kFailScore - 1);
}

// Gives k groups of indices into s, all empty when s is empty. With at least k forms, whole forms
// are merged; with fewer, forms are split by kmeans, and a form with fewer samples than its share
// has some of them in several groups.
std::vector<std::vector<int>> clusterSamples(const std::vector<Sample>& s, int k, int n, int pieces,
                                             uint64_t seed) {
    std::vector<std::vector<int>> groups;
    if (s.empty() || k <= 0) return std::vector<std::vector<int>>(std::max(k, 0));
    std::map<int, std::vector<int>> byForm;
    for (size_t i = 0; i < s.size(); ++i)
        byForm[s[i].form].push_back(static_cast<int>(i));
    std::vector<std::vector<int>> forms;
    for (auto& [f, in] : byForm)
        forms.push_back(std::move(in));
    if (static_cast<int>(forms.size()) >= k) {
        // Two groups of forms merge while there are more than k: the pair whose one model loses least
        // against their two (a form no model of the pair can follow is so given up, not blurred). A form
        // written in n strokes of its own counts more than one joined or split to n.
        const auto score = [&](const std::vector<int>& g) {
            const ClusterModel m = clusterModel(s, g, n, pieces);
            std::vector<StrokeMatcher> matchers(m.strokes.begin(), m.strokes.end());
            int total = 0;
            for (int i : g)
                for (int j = 0; j < n; ++j)
                    total += loss(matchers[j].score(s[i].segs[j])) * (s[i].native ? 3 : 1);
            return total;
        };
        std::vector<int> alone;
        for (const auto& f : forms)
            alone.push_back(score(f));
        while (static_cast<int>(forms.size()) > k) {
            size_t a = 0, b = 1;
            int best = std::numeric_limits<int>::max(), bestScore = 0;
            for (size_t i = 0; i < forms.size(); ++i)
                for (size_t j = i + 1; j < forms.size(); ++j) {
                    std::vector<int> both = forms[i];
                    both.insert(both.end(), forms[j].begin(), forms[j].end());
                    const int merged = score(both);
                    // Compares the added loss, not the total, so that large groups are not held
                    // back: 40 and 60 alone against 130 merged is an increase of 30.
                    if (merged - alone[i] - alone[j] < best)
                        best = merged - alone[i] - alone[j], bestScore = merged, a = i, b = j;
                }
            forms[a].insert(forms[a].end(), forms[b].begin(), forms[b].end());
            alone[a] = bestScore;
            // b is larger than a, so erasing it leaves a in place; alone is cut at the same index
            // to stay in step with forms.
            forms.erase(forms.begin() + static_cast<long>(b));
            alone.erase(alone.begin() + static_cast<long>(b));
        }
        groups = std::move(forms);
    } else {
        // One group a form; the rest go one by one to the form whose groups spread most.
        std::vector<int> share(forms.size(), 1);
        std::vector<double> spreads;
        for (const auto& f : forms)
            spreads.push_back(spread(s, f));
        // Spread is divided by the groups a form already has. With spreads 90 and 40 and three
        // groups to give, the first form gets two (90, then 45) and the second one (40 against
        // 30), for shares of 3 and 2.
        for (int left = k - static_cast<int>(forms.size()); left > 0; --left) {
            size_t most = 0;
            for (size_t f = 1; f < forms.size(); ++f)
                if (spreads[f] / share[f] > spreads[most] / share[most]) most = f;
            ++share[most];
        }
        for (size_t f = 0; f < forms.size(); ++f)
            for (auto& g : kmeans(s, forms[f], share[f], seed ^ (f * 0x9E3779B97F4A7C15ull)))
                groups.push_back(std::move(g));
    }
    // Largest groups first, so that the first variants are the common forms.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return groups;
}

// Builds the model of one group, which must not be empty and whose samples must all have n
// strokes. Flags are joined over the members, stroke directions and lengths averaged, and the
// stroke models fitted by strokeSpec.
ClusterModel clusterModel(const std::vector<Sample>& all, const std::vector<int>& members, int n,
                          int pieces) {
    ClusterModel cm;
    const std::vector<double> centre = centreOf(all, members);
    // The centre is an average without segments, so a real sample nearest to it has to serve as
    // the first backbone.
    int medoid = members[0];
    for (int m : members)
        if (dist2(all[m].vec, centre) < dist2(all[medoid].vec, centre)) medoid = m;
    cm.attr.assign(sr::no_attribute[n], 0);
    cm.rel.assign(sr::no_relation[n], 0);
    for (int m : members) {
        // Joining with OR keeps every flag that a member shows, so one unusual sample is enough to
        // widen the model.
        for (int i = 0; i < sr::no_attribute[n]; ++i)
            cm.attr[i] |= all[m].attr[i];
        for (int i = 0; i < sr::no_relation[n]; ++i)
            cm.rel[i] |= all[m].rel[i];
    }
    cm.stat.push_back(1);
    for (int j = 0; j < n; ++j) {
        // Directions are summed as unit vectors because they wrap at 64: 62 and 2 average to 0,
        // where a plain mean would give 32.
        double cx = 0, cy = 0, len = 0;
        for (int m : members) {
            cx += std::cos(all[m].rec[j].entryDir * kTwoPi / 64);
            cy += std::sin(all[m].rec[j].entryDir * kTwoPi / 64);
            len += all[m].rec[j].entryLen;
        }
        // atan2 gives -32 to 32 after scaling, and the double remainder below brings that to 0 to
        // 63, so -3 becomes 61.
        const int d = static_cast<int>(std::lround(std::atan2(cy, cx) / kTwoPi * 64));
        cm.stat.push_back(static_cast<uint8_t>((d % 64 + 64) % 64));
        // Adding 0.5 before the cast rounds the mean length, so 12.6 gives 13, and the cap at 255
        // keeps it within a byte. stat thus ends with 1 + 2n bytes, a direction and a length for
        // each stroke after the leading 1.
        cm.stat.push_back(static_cast<uint8_t>(std::min(255.0, len / members.size() + 0.5)));
        cm.strokes.push_back(strokeSpec(all, members, medoid, j, pieces));
    }
    return cm;
}

}  // namespace structgen
