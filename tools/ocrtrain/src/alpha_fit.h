// Fitting one table set of the nearest-prototype classifier to labelled glyphs: a regularised linear
// discriminant projection to 64 values, scaled to 16-bit weights under the 32-bit sum's bound, the means of
// the shifted sums, a value table of quantiles, and k-medians prototypes a class, more for classes that
// spread, the scale set so that distances land where the recognizer's thresholds expect them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alpha_samples.h"
#include "alphaline/classifier.h"

namespace ocrtrain {

struct TableSetData {
    std::string name;
    int classCount = 0;
    int shift = 7;
    std::vector<std::int16_t> projection;  // 64 x 385
    std::vector<std::int32_t> mean;        // 64
    std::vector<std::int16_t> values;      // 256
    std::vector<std::uint8_t> prototypes;  // 64 a prototype, classes in order
    std::vector<std::uint8_t> counts;      // a class
};

struct FitRequest {
    std::string name;
    int classCount = 0;
    int prototypes = 0;  // in all; every class gets 1 to 10
    int shift = 7;
    // Of the correct class's distance on the training glyphs. The line passes judge pieces of touching
    // glyphs by fixed distances (a piece is split again at 1900 and more, read well below 1600): at 850
    // the fragments and pairs of touching print still read near 1500 and pass for glyphs; at 1060 the
    // right readings still lie below 1600 and most fragments rise past 1900.
    double medianTarget = 1060;
    // Whether the target is met by the glyphs of ordinary print alone, those not marked `smallPrint`
    // (when there are any): small print matches less closely and would pull the distances of ordinary
    // print below where the line passes expect them.
    bool scaleOnOrdinaryPrint = false;
    double shrinkage = 0.05;  // of the scatter within classes towards its mean variance
    int refinements = 6;      // passes that move prototypes towards the glyphs they lose (none: 0)
    // Look-alike group of every class (empty: each class its own); members of one group never push each
    // other's prototypes apart.
    std::vector<std::uint16_t> groups;
    // Pairs that a shape rule after the match settles: when `partner` lies within `factor` tenths of a
    // glyph's best distance, the rule may put it first, and on some print it does so wrongly. The
    // refinement asks that margin of the glyphs of `top`, so the rule sees only the close calls it was
    // made for.
    struct Margin {
        std::uint16_t top, partner;
        int factor;  // tenths
    };
    std::vector<Margin> margins;
    std::uint64_t seed = 1;
    // Of the projected values' distances from their centre, the share that must stay inside 16 bits (1: every
    // value; below it the rarest outliers are clamped by the matcher).
    double reachQuantile = 1.0;
    // The candidate lists every class is matched in, a bit a list (empty: every class meets every other);
    // classes that never meet in a list never push each other's prototypes apart.
    std::vector<std::uint32_t> rivals;
};

// The matcher's view of a fitted set: pointers into `set`, which must outlive it.
alphaline::ClassifierTableSet ClassifierTablesOf(const TableSetData& set);

// Samples carry class numbers below the request's class count.
bool FitTableSet(const FitRequest& request, const std::vector<GlyphSample>& samples, TableSetData* set,
                 std::string* error);

// How the fitted set classifies glyphs through the recognizer's own matcher, over all of its classes (or,
// with `rivals`, over the classes that meet the glyph's own class in a candidate list).
struct FitReport {
    int glyphs = 0;
    int top1 = 0;                       // right, or a look-alike of the right class
    std::vector<int> correctHistogram;  // distance of the true class, bins of 200 (the last open)
    std::vector<int> wrongHistogram;    // the nearest other class
    std::uint32_t medianCorrect = 0;
    double correctBelow1600 = 0, wrongAbove2100 = 0;
};

FitReport EvaluateTableSet(const TableSetData& set, const std::vector<GlyphSample>& samples,
                           const std::vector<std::uint16_t>& lookAlikeGroup,
                           const std::vector<std::uint32_t>& rivals = {});
std::string FormatReport(const TableSetData& set, const FitReport& report);

}  // namespace ocrtrain
