// Training the structure recogniser's models from written samples: each sample described by the
// recogniser's own feature code, a list entry's samples split into its variants (forms first, then the
// writers' spread within a form), and every variant's stroke models built from the direction segments its
// samples agree on and checked against those samples with the recogniser's own segment matcher.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hwrdata/ink.h"
#include "structrecog/struct_features.h"
#include "structrecog/struct_models.h"

namespace structgen {

namespace sr = hwr::structure;

struct Segment {
    int label;
    int length;
};

// One written sample as the recogniser sees it.
struct Sample {
    int n = 0;
    int form = 0;           // the source form it was written from
    bool native = true;     // that form has n strokes of its own (not joined or split to n)
    bool ruleRead = false;  // one stroke, tall and narrow and straight: the one-stroke rule reads it
    sr::NormStroke rec[sr::kCursiveStrokes];
    uint8_t attr[1 + 6 * sr::kCursiveStrokes];
    uint8_t rel[sr::kCursiveStrokes * (sr::kCursiveStrokes - 1)];
    std::vector<Segment> segs[sr::kCursiveStrokes];
    std::vector<double> vec;  // for clustering: ends, chord direction and label shares of every stroke
};

// Describes `ink` with the recogniser's features; false when the recogniser does not read n strokes.
bool describe(const hwrdata::IntInk& ink, int n, int form, Sample* s);

// A stroke model: its segment models as bytes, the skip mask and the expected movement sums.
struct StrokeSpec {
    std::vector<std::vector<uint8_t>> segModels;
    uint8_t skipMask = 0;
    std::array<uint8_t, 4> stk{};
};

// One model character: a stroke model per stroke, its statistics, attribute and relation masks.
struct ClusterModel {
    std::vector<StrokeSpec> strokes;
    std::vector<uint8_t> stat, attr, rel;
};

// A model character as it goes into a list: code, weight, stroke-model numbers, statistics and masks.
struct CharModel {
    uint16_t code;
    int16_t weight;
    std::vector<int> strokes;
    std::vector<uint8_t> stat, attr, rel;
};

// A class set's stroke models laid out as the recogniser reads them.
struct ModelTables {
    std::vector<uint8_t> seg, stk;
    std::vector<uint16_t> segOffset, stroke, strokeIndex;

    explicit ModelTables(const std::vector<StrokeSpec>& strokes);
    // Points into the vectors above: valid while this object lives and is not changed.
    sr::StructModels view() const;
};

// The samples of n strokes split into exactly k groups, largest first: when there are more forms than
// groups, forms share a group where one model (of `pieces` segment models a stroke) serves them best;
// otherwise every form gets a group and the rest go to the forms whose writers spread most. A group is
// never empty while there are samples.
std::vector<std::vector<int>> clusterSamples(const std::vector<Sample>& s, int k, int n, int pieces,
                                             uint64_t seed);

// The model character of a group; `pieces` segment models a stroke.
ClusterModel clusterModel(const std::vector<Sample>& all, const std::vector<int>& members, int n, int pieces);

// Shape score (lower is better, failure 150 and above) of one stroke of a sample against a stroke model,
// by the recogniser's segment matcher.
int strokeScore(const StrokeSpec& spec, const std::vector<Segment>& segments);

// The same for many strokes against one stroke model, its tables laid out once.
class StrokeMatcher {
  public:
    explicit StrokeMatcher(const StrokeSpec& spec);
    int score(const std::vector<Segment>& segments) const;

  private:
    ModelTables tables_;
    bool empty_;
};

// Puts the segments into the recogniser's matcher input.
void loadSegments(const std::vector<Segment>& segments);

// Assigns the segments to the slots of a backbone (one label and length per slot) at the least cost:
// for each segment its slot, or -1 for lead-in, noise between slots and the tail.
std::vector<int> alignToSlots(const std::vector<Segment>& slots, const std::vector<Segment>& segments);

}  // namespace structgen
