// The feature projection of the recognition data: a linear map from the 960 direction counts of a
// character to its 96 feature values, trained by linear discriminant analysis on synthetic writing, and its
// encoding as the data file carries it (per count byte and output a weight code; per count and code a
// 16-bit weight; a 32-bit bias per output).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hwrdata {

inline constexpr int kCountBytes = 960;
inline constexpr int kFeatureValues = 96;
inline constexpr int kCountRows0 = 512;  // count bytes of the first code table; the rest in the second
// Counts the weight table covers; the data's scan regions keep every count at or below this.
inline constexpr int kWeightRows = 16;

// y[j] = offset[j] + sum over i of matrix[j * kCountBytes + i] * count[i]; scaled so that y / 4096 + 8 is
// the 4-bit feature value the matcher compares.
struct Projection {
    int inputs = kCountBytes;
    int outputs = kFeatureValues;
    std::vector<double> matrix;  // outputs x inputs
    std::vector<double> offset;
};

// Accumulates the statistics of labelled count vectors.
class LdaTrainer {
  public:
    explicit LdaTrainer(int classes, int inputs = kCountBytes, int outputs = kFeatureValues);
    void add(const uint8_t* counts, int label);
    size_t samples() const { return samples_; }
    // The projection onto the `outputs` most discriminative directions, each output spread so that +-2.5
    // standard deviations of the training data fill the 4-bit range. `regularization` is added to the
    // within-class scatter's diagonal, relative to its mean.
    Projection train(double regularization = 1e-3) const;

  private:
    int classes_, inputs_, outputs_;
    size_t samples_ = 0;
    std::vector<double> classSums_;  // classes x inputs
    std::vector<double> classCounts_;
    std::vector<double> scatter_;  // inputs x inputs, sum of x x^T: the upper triangle alone
    std::vector<int> nonzero_;     // the counts of the sample being added that are not zero
};

struct EncodedProjection {
    std::vector<int32_t> bias;        // kFeatureValues
    std::vector<int16_t> weights;     // kWeightRows x 256: weight of count (row + 1) under a code
    std::vector<uint8_t> codeTable0;  // kCountRows0 x kFeatureValues codes
    std::vector<uint8_t> codeTable1;  // (kCountBytes - kCountRows0) x kFeatureValues codes
};

// Quantises a 960-input, 96-output matrix to 255 coefficient levels (code 0 weighs nothing).
EncodedProjection encodeProjection(const Projection& p);

}  // namespace hwrdata
