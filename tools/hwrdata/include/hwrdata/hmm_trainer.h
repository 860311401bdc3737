// The HMM and pre-classification tables of the recognition data file, trained on synthetic writing through
// the recogniser's own trajectory path: a k-means direction codebook over the steps the symboliser
// quantises; stroke components shared between characters (k-means over the strokes' direction profiles)
// and one connector component per pen-up direction; a left-to-right model per character form that
// alternates them; and k-means codebooks and per-form clusters of the 24 pre-classification features.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hwrdata/augment.h"
#include "hwrdata/source_char.h"

namespace hwrdata {

inline constexpr int kMaxStrokeComponents = 1024;  // 10 bits of a model word
inline constexpr int kConnectors = 32;             // 5 bits of a model word
inline constexpr int kMaxModelStrokes = 36;        // the trajectory joins no more strokes than this
inline constexpr int kHistogramBins = 10;          // hmmCost 100..500 in steps of 50, clamps at both ends

struct HmmOptions {
    int writers = 8;  // synthetic writers a form for training
    int heldOut = 2;  // further writers a form (their own seed) for the cost histogram
    // The draws of the training writers and of every k-means start. A data build takes it from its own
    // seed through hmmSeedOf.
    uint64_t seed = 0x484D4D;
    int threads = 3;
    Distortion distortion;
    WritingArea area;
};

// The tables as the data file holds them, indexed by template number where they are per template.
struct HmmTables {
    std::vector<int16_t> directionCodebook;  // 32 {dx, dy}
    std::vector<uint8_t> models;             // components: {A, 32 A emissions, A stays, A advances}
    std::vector<uint16_t> componentOffset;   // states before each component
    std::vector<uint16_t> modelIndex;        // per model {S | C << 8, packed component words}
    std::vector<int32_t> seqOffset;          // model of seq s at word 2 s + seqOffset[s]
    uint32_t connectorBase = 0;
    uint32_t seqLimit = 0;
    std::vector<int16_t> trajCodebooks, imageCodebooks;  // 8 x 32 x 8 and 16 x 32 x 16
    std::vector<uint8_t> trajClusters, imageClusters;    // per feature: L cluster bytes, 32 rows of 256
};

struct HmmReport {
    int strokeComponents = 0;
    int models = 0;
    int formsWithoutModel = 0;  // no trajectory, or more strokes than the trajectory joins
    // hmmCost of the right model on held-out writing: [0] clamped at 100, [1..8] 101..499 in steps of
    // 50, [9] clamped at 500.
    std::array<int, kHistogramBins> histogram{};
    double meanSymbols = 0, meanStates = 0;
    // Held-out writings of every eighth form aligned against up to 31 other forms of its stroke count.
    int rivalTrials = 0, rivalWins = 0;
};

// The HMM seed of a data build of seed `buildSeed` from the options' `base`: `base` itself for build seed 1
// (the builder's default, so the shipped file keeps its draw), and a draw of its own for every other seed.
uint64_t hmmSeedOf(uint64_t base, uint64_t buildSeed);

// Trains on `chars` (forms) and lays the tables out for the template numbering: `formOfSeq[s]` is the form
// of template s of the character set; templates from `seqLimit` on share the tables like the others.
HmmTables trainHmmTables(const std::vector<SourceChar>& chars, const std::vector<int>& formOfSeq,
                         uint32_t seqLimit, const HmmOptions& options, HmmReport* report);

// The histogram as one line: "hmmCost of the right model: <100 n, 100-149 n, ..., 500 n".
std::string histogramLine(const HmmReport& report);

}  // namespace hwrdata
