// LDA of the direction counts: within-class and between-class scatter from streamed sums, the generalised
// symmetric eigenproblem solved by Eigen, outputs equalised to the 4-bit range.
#include "hwrdata/projection.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace hwrdata {

namespace {
constexpr double kSpread = 8.0 / 2.5;  // 4-bit units per standard deviation
constexpr double kNibble = 4096.0;     // y units per 4-bit unit
}  // namespace

LdaTrainer::LdaTrainer(int classes, int inputs, int outputs)
    : classes_(classes),
      inputs_(inputs),
      outputs_(std::min(outputs, inputs)),
      classSums_(static_cast<size_t>(classes) * inputs, 0.0),
      classCounts_(static_cast<size_t>(classes), 0.0),
      scatter_(static_cast<size_t>(inputs) * inputs, 0.0) {}

void LdaTrainer::add(const uint8_t* counts, int label) {
    if (label < 0 || label >= classes_) return;
    double* sum = &classSums_[static_cast<size_t>(label) * inputs_];
    nonzero_.clear();
    for (int i = 0; i < inputs_; ++i) {
        sum[i] += counts[i];
        if (counts[i]) nonzero_.push_back(i);
    }
    classCounts_[static_cast<size_t>(label)] += 1;
    ++samples_;
    // The scatter's upper triangle over the counts that are not zero. Every term and every sum is a whole
    // number far below 2^53, so the sums are exact whatever order they are taken in.
    for (size_t a = 0; a < nonzero_.size(); ++a) {
        const int i = nonzero_[a];
        const double ci = counts[i];
        double* row = &scatter_[static_cast<size_t>(i) * inputs_];
        for (size_t b = a; b < nonzero_.size(); ++b)
            row[nonzero_[b]] += ci * counts[nonzero_[b]];
    }
}

Projection LdaTrainer::train(double regularization) const {
    // The full scatter from its upper triangle (row i, column j >= i).
    std::vector<double> scatter = scatter_;
    for (int i = 0; i < inputs_; ++i)
        for (int j = i + 1; j < inputs_; ++j)
            scatter[static_cast<size_t>(j) * inputs_ + i] = scatter[static_cast<size_t>(i) * inputs_ + j];
    const double n = static_cast<double>(std::max<size_t>(samples_, 1));
    Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> sums(
        classSums_.data(), classes_, inputs_);
    Eigen::VectorXd counts(classes_);
    for (int c = 0; c < classes_; ++c)
        counts[c] = classCounts_[static_cast<size_t>(c)];
    const Eigen::VectorXd mean = sums.colwise().sum().transpose() / n;
    // Sum over classes of n_c mu_c mu_c^T = S^T diag(1 / n_c) S over the class sums S.
    Eigen::VectorXd inv = counts.unaryExpr([](double v) { return v > 0 ? 1.0 / v : 0.0; });
    const Eigen::MatrixXd classPart = sums.transpose() * inv.asDiagonal() * sums;
    Eigen::Map<const Eigen::MatrixXd> total(scatter.data(), inputs_, inputs_);
    Eigen::MatrixXd within = total - classPart;
    const Eigen::MatrixXd between = classPart - n * mean * mean.transpose();
    const double ridge = std::max(within.diagonal().mean(), 1e-9) * regularization;
    within.diagonal().array() += ridge;
    Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> solver(between, within);
    // Eigen returns ascending eigenvalues: the last columns are the most discriminative directions.
    const Eigen::MatrixXd& v = solver.eigenvectors();
    Projection p;
    p.inputs = inputs_;
    p.outputs = outputs_;
    p.matrix.assign(static_cast<size_t>(outputs_) * inputs_, 0.0);
    p.offset.assign(static_cast<size_t>(outputs_), 0.0);
    const Eigen::MatrixXd covariance = (total / n) - mean * mean.transpose();
    for (int j = 0; j < outputs_; ++j) {
        const Eigen::VectorXd w = v.col(inputs_ - 1 - j);
        const double sd = std::sqrt(std::max(w.dot(covariance * w), 1e-12));
        const double scale = kSpread * kNibble / sd;
        for (int i = 0; i < inputs_; ++i)
            p.matrix[static_cast<size_t>(j) * inputs_ + i] = w[i] * scale;
        p.offset[static_cast<size_t>(j)] = -w.dot(mean) * scale;
    }
    return p;
}

EncodedProjection encodeProjection(const Projection& p) {
    EncodedProjection e;
    double maxAbs = 0;
    for (double a : p.matrix)
        maxAbs = std::max(maxAbs, std::abs(a));
    // Levels -127 .. 127 as codes 1 .. 255; no weight may leave 16 bits at the largest count.
    const double step = std::min(maxAbs, 32767.0 / kWeightRows) / 127.0;
    e.weights.assign(static_cast<size_t>(kWeightRows) * 256, 0);
    for (int row = 0; row < kWeightRows; ++row)
        for (int code = 1; code < 256; ++code)
            e.weights[static_cast<size_t>(row) * 256 + code] =
                static_cast<int16_t>(std::lround((row + 1) * (code - 128) * step));
    e.codeTable0.assign(static_cast<size_t>(kCountRows0) * kFeatureValues, 0);
    e.codeTable1.assign(static_cast<size_t>(kCountBytes - kCountRows0) * kFeatureValues, 0);
    for (int i = 0; i < kCountBytes; ++i)
        for (int j = 0; j < kFeatureValues; ++j) {
            const double a = p.matrix[static_cast<size_t>(j) * kCountBytes + i];
            const long level = step > 0 ? std::clamp(std::lround(a / step), -127L, 127L) : 0;
            const uint8_t code = level == 0 ? 0 : static_cast<uint8_t>(level + 128);
            if (i < kCountRows0)
                e.codeTable0[static_cast<size_t>(i) * kFeatureValues + j] = code;
            else
                e.codeTable1[static_cast<size_t>(i - kCountRows0) * kFeatureValues + j] = code;
        }
    for (double o : p.offset)
        e.bias.push_back(static_cast<int32_t>(std::lround(o)));
    return e;
}

}  // namespace hwrdata
