// The fit of one CJK classifier file. Distances are city-block sums over the 64 projected values, so the
// projection whitens the spread within a class (discriminant directions at unit spread inside a class) and
// templates are per-value medians of their cells. Projection, nearest-cluster search and template distance
// are the engine's own (cjk_core), run on the integers the file holds.
#include "cjk_fit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <queue>
#include <random>

#include "k_medians.h"
#include "ocrcharrec/cjk_core.h"
#include "ocrcjkline/ko_struct_table.h"
#include "toolparallel/parallel_for.h"

namespace ocrtrain {

namespace {

constexpr int kDims = 64;
constexpr int kMap = 640;

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;

double L1(const float* a, const float* b) {
    return CityBlock<kDims>(a, b);
}

using Clusters = Clustering<float>;

Clusters KMedians(const std::vector<const float*>& points, int k, std::uint64_t seed) {
    return ocrtrain::KMedians<kDims>(points, k, seed, 10);
}

float L1Float(const float* a, const float* b) {
    float d = 0;
    for (int i = 0; i < kDims; ++i)
        d += std::abs(a[i] - b[i]);
    return d;
}

// Learning vector quantisation of the templates of some classes (LVQ2.1 with city-block distances): each
// cell's nearest template of its own class and its nearest rival template are moved towards it and away
// from it when the two distances lie within a window of each other. The rivals of a cell are looked for
// once, among the same classes' templates; the passes run in one order from the seed, so the result does
// not depend on the threads.
void RefineTemplates(const std::vector<int>& refined, const std::vector<std::vector<const float*>>& points,
                     const std::vector<int>& k, int passes, int threads, std::uint64_t seed,
                     std::vector<Clusters>* current) {
    struct Template {
        int cls;
        float* values;
    };
    std::vector<Template> templates;
    for (int c : refined)
        for (int q = 0; q < k[c]; ++q)
            templates.push_back({c, &(*current)[c].centres[static_cast<std::size_t>(q) * kDims]});
    struct Cell {
        int cls;
        const float* x;
    };
    std::vector<Cell> cells;
    for (int c : refined)
        for (const float* x : points[c])
            cells.push_back({c, x});
    if (templates.empty() || cells.empty()) return;
    constexpr int kRivals = 8;
    std::vector<std::array<int, kRivals>> rivals(cells.size());
    toolparallel::parallelFor(cells.size(), threads, [&](std::size_t i, int) {
        std::array<float, kRivals> best;
        best.fill(std::numeric_limits<float>::max());
        rivals[i].fill(-1);
        for (std::size_t t = 0; t < templates.size(); ++t) {
            if (templates[t].cls == cells[i].cls) continue;
            const float d = L1Float(cells[i].x, templates[t].values);
            if (d >= best[kRivals - 1]) continue;
            int at = kRivals - 1;
            for (; at > 0 && best[at - 1] > d; --at) {
                best[at] = best[at - 1];
                rivals[i][at] = rivals[i][at - 1];
            }
            best[at] = d;
            rivals[i][at] = static_cast<int>(t);
        }
    });
    std::vector<int> firstOf(refined.empty() ? 0 : *std::max_element(refined.begin(), refined.end()) + 1, -1);
    for (std::size_t t = templates.size(); t-- > 0;)
        firstOf[templates[t].cls] = static_cast<int>(t);
    const float window = (1 - 0.3f) / (1 + 0.3f);
    std::vector<std::size_t> order(cells.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::mt19937_64 random(seed ^ 0x1F0u);
    const double steps = static_cast<double>(passes) * static_cast<double>(cells.size());
    double step = 0;
    for (int pass = 0; pass < passes; ++pass) {
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t i : order) {
            const Cell& cell = cells[i];
            const float rate = static_cast<float>(0.03 * (1 - step++ / steps));
            float own = std::numeric_limits<float>::max(), rival = own;
            float *ownAt = nullptr, *rivalAt = nullptr;
            for (int q = 0; q < k[cell.cls]; ++q) {
                float* w = templates[static_cast<std::size_t>(firstOf[cell.cls] + q)].values;
                const float d = L1Float(cell.x, w);
                if (d < own) own = d, ownAt = w;
            }
            for (int r : rivals[i]) {
                if (r < 0) break;
                const float d = L1Float(cell.x, templates[static_cast<std::size_t>(r)].values);
                if (d < rival) rival = d, rivalAt = templates[static_cast<std::size_t>(r)].values;
            }
            if (!ownAt || !rivalAt || own <= 0 || rival <= 0) continue;
            if (std::min(own / rival, rival / own) <= window) continue;
            for (int d = 0; d < kDims; ++d) {
                ownAt[d] += rate * (cell.x[d] - ownAt[d]);
                rivalAt[d] -= rate * (cell.x[d] - rivalAt[d]);
            }
        }
    }
}

std::int32_t ShiftedSum(const std::uint8_t* f, const std::int16_t* row, int shift) {
    std::int32_t acc = 0;
    for (int j = 0; j < kMap; ++j)
        acc += static_cast<std::int32_t>(f[j]) * row[j];
    return acc >> shift;
}

// A context that reads the model's tables through the engine's core.
std::unique_ptr<ocr::CjkContext> ModelContext(ocr::CjkDataFile file, const ocr::CjkClassifierModel& m,
                                              ocr::ClusterStats* stats) {
    auto ctx = std::make_unique<ocr::CjkContext>();
    ctx->file = file;
    ctx->layout = &ocr::CjkLayout(file);
    ctx->refs.means = m.means.data();
    ctx->refs.dequant = m.dequant.data();
    ctx->refs.centres = m.centres.data();
    ctx->refs.memberOffsets = m.memberOffsets.data();
    ctx->refs.members = m.members.data();
    ctx->refs.projection = m.projection.data();
    ctx->refs.codes = m.codes.data();
    ctx->refs.vectors = m.vectors.data();
    ctx->refs.classStarts = m.classStarts.data();
    ctx->refs.shift = ctx->layout->shift;
    ctx->stats = stats;
    return ctx;
}

// What every stage of one file's fit reads: the file and its layout, the training cells, the options, and
// the cells of each class.
struct FitInputs {
    ocr::CjkDataFile file;
    const ocr::CjkClassifierLayout& layout;
    const CjkSamples& samples;
    const CjkFitOptions& options;
    int threads;
    std::vector<std::vector<std::size_t>> cellsOf;  // a class: the indices of its cells
    std::vector<int> trained;                       // the classes that have cells, ascending
};

// The directions of the discriminant projection, best first: the generalised eigenvectors of the scatter
// between classes against the regularised scatter within them.
bool FitDirections(const FitInputs& in, Matrix* directions, std::string* error) {
    const ocr::CjkClassifierLayout& layout = in.layout;
    const CjkSamples& samples = in.samples;
    const CjkFitOptions& options = in.options;
    const std::size_t cellCount = samples.features.size();
    const int trainedCount = static_cast<int>(in.trained.size());

    // Scatter: the total second moment, less the class means' part. Blocks of cells go to eight lanes by
    // their number and the lanes are added in order, so the sums do not depend on the threads.
    constexpr int kLanes = 8;
    // Each cell's weight in the scatter within classes: 1, or its class block's weight.
    auto cellWeight = [&](std::size_t s) {
        return options.weighWithin && samples.classes[s] < layout.F ? options.firstBlockWeight : 1.0;
    };
    std::vector<Matrix> laneMoments(kLanes, Matrix::Zero(kMap, kMap));
    constexpr std::size_t kBlock = 2048;
    const std::size_t blocks = (cellCount + kBlock - 1) / kBlock;
    toolparallel::parallelFor(kLanes, in.threads, [&](std::size_t lane, int) {
        for (std::size_t b = lane; b < blocks; b += kLanes) {
            const std::size_t from = b * kBlock, to = std::min(cellCount, from + kBlock);
            Matrix rows(static_cast<Eigen::Index>(to - from), kMap);
            for (std::size_t s = from; s < to; ++s) {
                const double root = std::sqrt(cellWeight(s));
                for (int j = 0; j < kMap; ++j)
                    rows(static_cast<Eigen::Index>(s - from), j) = root * samples.features[s][j];
            }
            laneMoments[lane].selfadjointView<Eigen::Lower>().rankUpdate(rows.transpose());
        }
    });
    Matrix secondMoment = Matrix::Zero(kMap, kMap);
    for (const Matrix& lanePart : laneMoments)
        secondMoment += lanePart;
    secondMoment = secondMoment.selfadjointView<Eigen::Lower>();
    Matrix classMeans(trainedCount, kMap);
    Vector cellCounts(trainedCount);
    for (int k = 0; k < trainedCount; ++k) {
        Vector sum = Vector::Zero(kMap);
        for (std::size_t s : in.cellsOf[in.trained[k]])
            for (int j = 0; j < kMap; ++j)
                sum(j) += samples.features[s][j];
        cellCounts(k) = static_cast<double>(in.cellsOf[in.trained[k]].size());
        classMeans.row(k) = (sum / cellCounts(k)).transpose();
    }
    // Classes of the first block may weigh more, so that the directions that part them are kept.
    Vector classWeight(trainedCount);
    for (int k = 0; k < trainedCount; ++k)
        classWeight(k) =
            static_cast<std::uint32_t>(in.trained[k]) < layout.F ? options.firstBlockWeight : 1.0;
    Vector cellMass = cellCounts;
    if (options.weighWithin) cellMass = cellCounts.cwiseProduct(classWeight);
    Matrix within =
        (secondMoment - classMeans.transpose() * cellMass.asDiagonal() * classMeans) / cellMass.sum();
    // Shrinkage towards the mean variance keeps directions of near-constant features from dominating.
    Matrix regular = (1 - options.shrinkage) * within;
    regular.diagonal().array() += options.shrinkage * within.trace() / kMap + 1e-6;
    const Vector overall = (classMeans.transpose() * classWeight) / classWeight.sum();
    const Matrix spread = classMeans.rowwise() - overall.transpose();
    const Matrix between = spread.transpose() * classWeight.asDiagonal() * spread / classWeight.sum();
    Eigen::GeneralizedSelfAdjointEigenSolver<Matrix> solver(between, regular);
    if (solver.info() != Eigen::Success) {
        *error = std::string(layout.name) + ": the discriminant eigenproblem did not converge";
        return false;
    }
    // Eigenvalues ascend: the last ones discriminate best.
    *directions = Matrix(kDims, kMap);
    for (int i = 0; i < kDims; ++i)
        directions->row(i) = solver.eigenvectors().col(kMap - 1 - i).transpose();
    return true;
}

// The scale of the projection: a training cell's median distance to its own class lands on the target,
// lowered while the projected values or the 32-bit sums would leave their ranges.
double ProjectionScale(const FitInputs& in, const Matrix& directions) {
    const CjkSamples& samples = in.samples;
    const std::size_t cellCount = samples.features.size();
    // Projected cells (unit spread within a class) and each class's median, for the scale.
    std::vector<float> whitened(cellCount * kDims);
    toolparallel::parallelFor(cellCount, in.threads, [&](std::size_t s, int) {
        for (int i = 0; i < kDims; ++i) {
            double v = 0;
            for (int j = 0; j < kMap; ++j)
                v += directions(i, j) * samples.features[s][j];
            whitened[s * kDims + i] = static_cast<float>(v);
        }
    });
    std::vector<double> ownDistance(cellCount, 0);
    toolparallel::parallelFor(in.trained.size(), in.threads, [&](std::size_t k, int) {
        std::vector<const float*> points;
        for (std::size_t s : in.cellsOf[in.trained[k]])
            points.push_back(&whitened[s * kDims]);
        const Clusters median = KMedians(points, 1, in.options.seed + k);
        for (std::size_t s : in.cellsOf[in.trained[k]])
            ownDistance[s] = L1(&whitened[s * kDims], median.centres.data());
    });
    std::vector<double> sortedOwn = ownDistance;
    std::nth_element(sortedOwn.begin(), sortedOwn.begin() + cellCount / 2, sortedOwn.end());
    double scale = 64 * in.options.medianTarget / std::max(1e-9, sortedOwn[cellCount / 2]);
    // The projected values stay well inside 16 bits: 99.9% of them within 30,000 after the mean.
    {
        std::vector<double> whitenedMean(kDims, 0);
        std::size_t taken = 0;
        for (std::size_t s = 0; s < cellCount; s += std::max<std::size_t>(1, cellCount / 20000), ++taken)
            for (int i = 0; i < kDims; ++i)
                whitenedMean[i] += whitened[s * kDims + i];
        std::vector<float> deviation;
        for (std::size_t s = 0; s < cellCount; s += std::max<std::size_t>(1, cellCount / 20000))
            for (int i = 0; i < kDims; ++i)
                deviation.push_back(
                    static_cast<float>(std::abs(whitened[s * kDims + i] - whitenedMean[i] / taken)));
        const std::size_t at = deviation.size() * 999 / 1000;
        std::nth_element(deviation.begin(), deviation.begin() + at, deviation.end());
        if (deviation[at] > 0) scale = std::min(scale, 30000.0 / deviation[at]);
    }
    // Weights are 16-bit, and 255 times a row's absolute sum stays below 2^31, as the engine's sum is 32-bit.
    const double unit = std::ldexp(1.0, in.layout.shift);
    for (int i = 0; i < kDims; ++i) {
        const double largest = directions.row(i).cwiseAbs().maxCoeff() * unit;
        const double rowSum = directions.row(i).cwiseAbs().sum() * unit;
        if (largest > 0) scale = std::min(scale, 32000.0 / largest);
        if (rowSum > 0) scale = std::min(scale, 0.99 * 2147483647.0 / 255 / rowSum);
    }
    return scale;
}

// The file's projection rows in 16-bit weights, and the means of the shifted sums over the training cells.
void StoreProjection(const FitInputs& in, const Matrix& directions, double scale,
                     ocr::CjkClassifierModel* model) {
    const CjkSamples& samples = in.samples;
    const std::size_t cellCount = samples.features.size();
    const double unit = std::ldexp(1.0, in.layout.shift);
    model->projection.assign(kDims * kMap, 0);
    for (int i = 0; i < kDims; ++i)
        for (int j = 0; j < kMap; ++j)
            model->projection[static_cast<std::size_t>(i) * kMap + j] =
                static_cast<std::int16_t>(std::lround(directions(i, j) * scale * unit));
    for (int i = 0; i < kDims; ++i) {
        std::int64_t sum = 0;
        for (std::size_t s = 0; s < cellCount; ++s)
            sum += ShiftedSum(samples.features[s].data(),
                              &model->projection[static_cast<std::size_t>(i) * kMap], in.layout.shift);
        model->means.push_back(static_cast<std::int32_t>(
            std::llround(static_cast<double>(sum) / static_cast<double>(cellCount))));
    }
}

// The cells as the engine projects them, 64 values a cell.
std::vector<std::int16_t> ProjectCells(const FitInputs& in, const ocr::CjkClassifierModel& model) {
    const std::size_t cellCount = in.samples.features.size();
    std::vector<std::int16_t> projected(cellCount * kDims);
    std::vector<std::unique_ptr<ocr::CjkContext>> contexts;
    for (int t = 0; t < in.threads; ++t)
        contexts.push_back(ModelContext(in.file, model, nullptr));
    toolparallel::parallelFor(cellCount, in.threads, [&](std::size_t s, int t) {
        ocr::CjkContext& ctx = *contexts[t];
        std::memcpy(ctx.features, in.samples.features[s].data(), kMap);
        ocr::CjkProjectFeatures(&ctx);
        std::memcpy(&projected[s * kDims], ctx.projected, sizeof ctx.projected);
    });
    return projected;
}

// Templates: one a class, then each further one to the class whose distortion it cuts most, within the
// file's template count; then, when asked, learning vector quantisation of the first block's templates.
void FitTemplates(const FitInputs& in, const std::vector<std::int16_t>& projected,
                  std::vector<Clusters>* templates, std::vector<int>* templateCounts) {
    const CjkFitOptions& options = in.options;
    const int classCount = static_cast<int>(in.layout.C);
    const int trainedCount = static_cast<int>(in.trained.size());
    const std::vector<float> projectedValues(projected.begin(), projected.end());
    std::vector<std::vector<const float*>> points(classCount);
    for (int c : in.trained)
        for (std::size_t s : in.cellsOf[c])
            points[c].push_back(&projectedValues[s * kDims]);
    const int budget = static_cast<int>(std::min<std::uint32_t>(
        in.layout.T, static_cast<std::uint32_t>(trainedCount) * options.maxTemplates));
    std::vector<Clusters>& current = *templates;
    std::vector<int>& k = *templateCounts;
    current.assign(classCount, Clusters{});
    k.assign(classCount, 0);
    // The clustering with one template more, a class, for its gain.
    std::vector<Clusters> trial(classCount);
    toolparallel::parallelFor(static_cast<std::size_t>(trainedCount), in.threads, [&](std::size_t i, int) {
        const int c = in.trained[i];
        k[c] = 1;
        current[c] = KMedians(points[c], 1, options.seed * 7919 + c);
        if (budget > trainedCount && points[c].size() > 1)
            trial[c] = KMedians(points[c], 2, options.seed * 7919 + 100000 + c);
    });
    {
        using Entry = std::pair<double, int>;  // gain, class
        // A further template of the first block's classes weighs more when they do.
        auto gainOf = [&](int c) {
            const double g = current[c].cost - trial[c].cost;
            return static_cast<std::uint32_t>(c) < in.layout.F ? g * options.firstBlockWeight : g;
        };
        std::priority_queue<Entry> queue;
        for (int c : in.trained)
            if (points[c].size() > 1) queue.push({gainOf(c), -c});
        for (int left = budget - trainedCount; left > 0 && !queue.empty(); --left) {
            const int c = -queue.top().second;
            queue.pop();
            ++k[c];
            current[c] = std::move(trial[c]);
            if (k[c]<options.maxTemplates&& static_cast<int>(points[c].size())> k[c]) {
                trial[c] = KMedians(points[c], k[c] + 1, options.seed * 7919 + 100000 * (k[c] + 1) + c);
                queue.push({gainOf(c), -c});
            }
        }
    }

    if (options.refinePasses > 0) {
        std::vector<int> refined;
        for (int c : in.trained)
            if (static_cast<std::uint32_t>(c) < in.layout.F) refined.push_back(c);
        RefineTemplates(refined, points, k, options.refinePasses, in.threads, options.seed, &current);
    }
}

// The dequantisation table (256 quantiles of the template values) and every template as its values'
// nearest levels, classes in order; the number of templates stored.
std::uint32_t StoreTemplates(const FitInputs& in, const std::vector<CjkClass>& classes,
                             const std::vector<Clusters>& templates, const std::vector<int>& templateCounts,
                             ocr::CjkClassifierModel* model) {
    const int classCount = static_cast<int>(in.layout.C);
    ocr::CjkClassifierModel& m = *model;
    std::vector<float> pooled;
    for (int c : in.trained)
        pooled.insert(pooled.end(), templates[c].centres.begin(),
                      templates[c].centres.begin() + templateCounts[c] * kDims);
    std::sort(pooled.begin(), pooled.end());
    for (int q = 0; q < 256; ++q) {
        const std::size_t at =
            std::min(pooled.size() - 1, static_cast<std::size_t>((q + 0.5) / 256 * pooled.size()));
        m.dequant.push_back(static_cast<std::int16_t>(std::lround(pooled[at])));
    }
    auto level = [&](float v) {
        auto it = std::lower_bound(m.dequant.begin(), m.dequant.end(), v);
        int index = static_cast<int>(it - m.dequant.begin());
        if (index == 256 || (index > 0 && v - m.dequant[index - 1] < m.dequant[index] - v)) --index;
        return static_cast<std::uint8_t>(index);
    };
    m.codes.assign(in.layout.T, 0);
    m.vectors.assign(64 * static_cast<std::size_t>(in.layout.T), 0);
    m.classStarts.assign(classCount + 1, 0);
    std::uint32_t t = 0;
    for (int c = 0; c < classCount; ++c) {
        m.classStarts[c] = static_cast<std::uint16_t>(t);
        for (int q = 0; q < templateCounts[c]; ++q, ++t) {
            m.codes[t] = classes[c].code;
            for (int i = 0; i < kDims; ++i)
                m.vectors[static_cast<std::size_t>(t) * 64 + i] =
                    level(templates[c].centres[static_cast<std::size_t>(q) * kDims + i]);
        }
    }
    m.classStarts[classCount] = static_cast<std::uint16_t>(t);
    return t;
}

// Cluster centres: k-medians of the stored templates' values, seeded as k-means++ from the options' seed.
void FitClusterCentres(const FitInputs& in, std::uint32_t templateCount, ocr::CjkClassifierModel* model) {
    const int threads = in.threads;
    const std::uint32_t t = templateCount;
    std::vector<float> templateValues(static_cast<std::size_t>(t) * kDims);
    for (std::size_t i = 0; i < templateValues.size(); ++i)
        templateValues[i] = model->dequant[model->vectors[i]];
    std::vector<const float*> templatePoints;
    for (std::uint32_t i = 0; i < t; ++i)
        templatePoints.push_back(&templateValues[static_cast<std::size_t>(i) * kDims]);
    std::vector<float> centres;
    std::mt19937_64 random(in.options.seed ^ 0xC1u);
    // The seeds: the first at random, each further one drawn by its distance to the nearest seed so far.
    std::vector<double> nearest(t, std::numeric_limits<double>::max());
    const float* first = templatePoints[random() % t];
    centres.insert(centres.end(), first, first + kDims);
    for (int c = 1; c < ocr::kCjkClusters; ++c) {
        const float* last = &centres[static_cast<std::size_t>(c - 1) * kDims];
        toolparallel::parallelFor(t, threads, [&](std::size_t i, int) {
            nearest[i] = std::min(nearest[i], L1(templatePoints[i], last));
        });
        double sum = 0;
        for (double d : nearest)
            sum += d;
        double pick = std::uniform_real_distribution<double>(0, sum)(random);
        std::uint32_t chosen = t - 1;
        for (std::uint32_t i = 0; i < t; ++i) {
            pick -= nearest[i];
            if (pick <= 0) {
                chosen = i;
                break;
            }
        }
        centres.insert(centres.end(), templatePoints[chosen], templatePoints[chosen] + kDims);
    }
    // Eight rounds of assignment to the nearest centre and per-value medians.
    std::vector<int> owner(t, 0);
    for (int iteration = 0; iteration < 8; ++iteration) {
        toolparallel::parallelFor(t, threads, [&](std::size_t i, int) {
            double best = std::numeric_limits<double>::max();
            for (int c = 0; c < ocr::kCjkClusters; ++c) {
                const double d = L1(templatePoints[i], &centres[static_cast<std::size_t>(c) * kDims]);
                if (d < best) best = d, owner[i] = c;
            }
        });
        std::vector<std::vector<std::uint32_t>> groups(ocr::kCjkClusters);
        for (std::uint32_t i = 0; i < t; ++i)
            groups[owner[i]].push_back(i);
        toolparallel::parallelFor(ocr::kCjkClusters, threads, [&](std::size_t c, int) {
            if (groups[c].empty()) return;
            std::vector<float> column;
            for (int d = 0; d < kDims; ++d) {
                column.clear();
                for (std::uint32_t i : groups[c])
                    column.push_back(templatePoints[i][d]);
                std::nth_element(column.begin(), column.begin() + column.size() / 2, column.end());
                centres[c * kDims + d] = column[column.size() / 2];
            }
        });
    }
    model->centres.resize(static_cast<std::size_t>(ocr::kCjkClusters) * kDims);
    for (std::size_t i = 0; i < model->centres.size(); ++i)
        model->centres[i] = static_cast<std::int16_t>(std::lround(centres[i]));
}

// Memberships: for every cell, the clusters the engine's search will read for it (the nearest, or the
// four nearest when the two nearest are close; kocr the nearest alone). Each class then takes, greedily,
// the cluster that reaches most of its cells not yet reached, and the picks of all classes by what they
// reach fill the member list up to its capacity (every class keeps its first).
bool FitMemberships(const FitInputs& in, const std::vector<std::int16_t>& projected,
                    ocr::CjkClassifierModel* model, CjkFitReport* report, std::string* error) {
    const ocr::CjkClassifierLayout& layout = in.layout;
    const CjkFitOptions& options = in.options;
    const ocr::CjkTableOffsets offsets = ocr::CjkOffsets(layout);
    const std::size_t cellCount = in.samples.features.size();
    ocr::CjkClassifierModel& m = *model;
    std::vector<std::array<std::uint8_t, 4>> reads(cellCount);
    std::vector<std::uint8_t> readCount(cellCount, 0), heldCount(cellCount, 0);
    toolparallel::parallelFor(cellCount, in.threads, [&](std::size_t s, int) {
        ocr::ClusterStats stats{};
        int second = -1;
        ocr::NearestClusters(m.centres.data(), &projected[s * kDims], ocr::kCjkClusters, kDims, &second,
                             &stats);
        int used = std::min(stats.held, 1);
        if (options.unionOfFour && stats.held >= 2 &&
            ocr::CjkClustersCloseUnsigned(stats.distance[0], stats.distance[1]))
            used = stats.held;
        for (int r = 0; r < stats.held; ++r)
            reads[s][r] = static_cast<std::uint8_t>(stats.index[r]);
        readCount[s] = static_cast<std::uint8_t>(used);
        const bool near = options.unionOfFour || (options.nearFirstBlock && in.samples.classes[s] < layout.F);
        heldCount[s] = static_cast<std::uint8_t>(near ? stats.held : used);
    });
    // A second round, filling what capacity is left, lets each class also into the other near clusters of
    // its cells, for print that falls a little further from the training cells.
    struct Pick {
        std::uint32_t round, gain, rank, cluster, cls;
    };
    std::vector<std::vector<Pick>> picks(in.trained.size());
    toolparallel::parallelFor(in.trained.size(), in.threads, [&](std::size_t i, int) {
        const int c = in.trained[i];
        const std::vector<std::size_t>& cells = in.cellsOf[c];
        std::vector<std::uint8_t> taken(ocr::kCjkClusters, 0);
        std::vector<std::uint32_t> gain(ocr::kCjkClusters);
        std::uint32_t rank = 0;
        std::vector<std::uint8_t> reached(cells.size(), 0);
        for (;; ++rank) {
            std::fill(gain.begin(), gain.end(), 0);
            for (std::size_t j = 0; j < cells.size(); ++j) {
                if (reached[j]) continue;
                const std::size_t s = cells[j];
                for (int r = 0; r < readCount[s]; ++r)
                    ++gain[reads[s][r]];
            }
            const auto best = std::max_element(gain.begin(), gain.end());
            if (*best == 0) break;
            const auto cluster = static_cast<std::uint32_t>(best - gain.begin());
            taken[cluster] = 1;
            picks[i].push_back({0, *best, rank, cluster, static_cast<std::uint32_t>(c)});
            for (std::size_t j = 0; j < cells.size(); ++j) {
                const std::size_t s = cells[j];
                for (int r = 0; r < readCount[s]; ++r)
                    if (reads[s][r] == cluster) reached[j] = 1;
            }
        }
        // The second round: the clusters among the four nearest of the class's cells, by how many cells
        // have them there.
        std::fill(gain.begin(), gain.end(), 0);
        for (std::size_t s : cells)
            for (int r = 0; r < heldCount[s]; ++r)
                ++gain[reads[s][r]];
        for (std::uint32_t cluster = 0; cluster < gain.size(); ++cluster)
            if (!taken[cluster] && gain[cluster] > 1)
                picks[i].push_back({1, gain[cluster], ++rank, cluster, static_cast<std::uint32_t>(c)});
    });
    // Every class's first pick is kept; the rest queue for the capacity left.
    std::vector<std::uint32_t> chosen;  // cluster << 16 | class
    std::vector<Pick> rest;
    for (const std::vector<Pick>& list : picks)
        for (const Pick& pick : list)
            (pick.rank == 0 ? chosen.push_back(pick.cluster << 16 | pick.cls) : rest.push_back(pick));
    // The first block's classes go before the others at equal reach when they weigh more.
    const double firstWeight = options.firstBlockWeight;
    auto worth = [&](const Pick& p) { return p.gain * (p.cls < layout.F ? firstWeight : 1.0); };
    // With nearFirstBlock: the few letters, digits and symbols keep their own cells' clusters first, then
    // every pick of the first block, then the second block's (kocr: Hanja, rare in Korean print).
    auto tier = [&](const Pick& p) {
        if (p.cls < layout.F) return 1;
        return p.cls >= layout.S && p.round == 0 ? 0 : 2;
    };
    std::stable_sort(rest.begin(), rest.end(), [&](const Pick& a, const Pick& b) {
        if (options.nearFirstBlock && tier(a) != tier(b)) return tier(a) < tier(b);
        if (a.round != b.round) return a.round < b.round;
        return worth(a) != worth(b) ? worth(a) > worth(b) : a.rank < b.rank;
    });
    for (const Pick& r : rest) {
        if (chosen.size() >= offsets.memberCapacity) break;
        chosen.push_back(r.cluster << 16 | r.cls);
    }
    if (chosen.size() > offsets.memberCapacity) {
        *error = std::string(layout.name) + ": more classes than the member list holds";
        return false;
    }
    // The member list by cluster, and each cluster's start in it.
    std::sort(chosen.begin(), chosen.end());
    m.memberOffsets.assign(ocr::kCjkClusters + 1, 0);
    for (std::uint32_t key : chosen) {
        m.members.push_back(static_cast<std::uint16_t>(key & 0xFFFF));
        ++m.memberOffsets[(key >> 16) + 1];
    }
    for (int c = 0; c < ocr::kCjkClusters; ++c)
        m.memberOffsets[c + 1] += m.memberOffsets[c];
    report->membersUsed = static_cast<std::uint32_t>(m.members.size());
    report->memberCapacity = offsets.memberCapacity;
    return true;
}

// The Hangul structure table the file holds: zeros, but kocr's table, which the Korean line recognizer's
// verifier reads.
bool StoreHangulTable(const ocr::CjkClassifierLayout& layout, ocr::CjkClassifierModel* model,
                      std::string* error) {
    model->hangul.assign(6 * static_cast<std::size_t>(layout.hangulClasses), 0);
    if (layout.hangulClasses == ocr::kHangulClasses) {
        std::vector<std::uint8_t> table = ocr::HangulStructTable();
        if (table.size() != model->hangul.size()) {
            *error = std::string(layout.name) + ": the Hangul structure table cannot be made (iconv EUC-KR)";
            return false;
        }
        model->hangul = std::move(table);
    }
    return true;
}

// Where the right class of a projected cell comes through the file's own search: the classes of the
// nearest cluster (or of the four nearest when the two are close; kocr the nearest alone), their templates
// scored with the block penalties. 0 first, 1 in the first ten classes, 2 not there; and its distance.
int JudgeCell(const FitInputs& in, const ocr::CjkClassifierModel& m, const std::int16_t* projected,
              std::uint16_t truth, std::uint16_t* distance) {
    ocr::ClusterStats stats{};
    auto ctx = ModelContext(in.file, m, &stats);
    ctx->penaltySecond = in.layout.penaltySecond;
    ctx->penaltyExtension = in.layout.penaltyExtension;
    std::memcpy(ctx->projected, projected, sizeof ctx->projected);
    const std::vector<std::uint16_t> candidates =
        ocr::CjkClusterClasses(ctx.get(), in.options.unionOfFour ? ocr::CjkClustersCloseUnsigned : nullptr);
    ocr::CjkClearList(ctx.get());
    for (std::uint16_t c : candidates)
        ocr::CjkAppendClass(ctx.get(), c);
    ocr::CjkScoreList(ctx.get());
    std::vector<std::pair<std::uint16_t, std::uint16_t>> byClass;  // distance, class
    for (std::size_t j = 0; j < ctx->templates.size(); ++j) {
        const auto up = std::upper_bound(m.classStarts.begin(), m.classStarts.end(), ctx->templates[j]);
        byClass.push_back({ctx->distances[j], static_cast<std::uint16_t>(up - m.classStarts.begin() - 1)});
    }
    std::sort(byClass.begin(), byClass.end());
    std::vector<std::uint16_t> seen;
    for (const auto& [d, c] : byClass) {
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
        seen.push_back(c);
        if (c == truth) {
            *distance = d;
            return seen.size() == 1 ? 0 : 1;
        }
        if (seen.size() == 10) break;
    }
    return 2;
}

// The code of the template nearest a projected cell over every template of the file, for the share the
// cluster search loses.
std::uint16_t NearestTemplateCode(const FitInputs& in, const ocr::CjkClassifierModel& m,
                                  const std::int16_t* projected) {
    auto ctx = ModelContext(in.file, m, nullptr);
    std::memcpy(ctx->projected, projected, sizeof ctx->projected);
    std::uint32_t bestTemplate = 0;
    std::uint16_t bestDistance = 65535;
    for (std::uint32_t t = 0; t < m.classStarts[in.layout.C]; ++t) {
        const std::uint16_t d = ocr::CjkPlainDistance(ctx.get(), static_cast<std::uint16_t>(t));
        if (d < bestDistance) bestDistance = d, bestTemplate = t;
    }
    return m.codes[bestTemplate];
}

// The held-out font's cells of the first block, projected by the engine and judged as the training cells.
void MeasureHeldOut(const FitInputs& in, const std::vector<CjkClass>& classes,
                    const ocr::CjkClassifierModel& m, CjkFitReport* report) {
    const CjkSamples& heldOut = *in.options.heldOut;
    std::atomic<int> right{0}, counted{0}, below{0}, bruteRight{0};
    auto ctx = ModelContext(in.file, m, nullptr);
    std::mutex lock;
    toolparallel::parallelFor(heldOut.features.size(), in.threads, [&](std::size_t s, int) {
        if (heldOut.classes[s] >= in.layout.F) return;
        std::int16_t projected[kDims];
        {
            std::lock_guard<std::mutex> hold(lock);
            std::memcpy(ctx->features, heldOut.features[s].data(), kMap);
            ocr::CjkProjectFeatures(ctx.get());
            std::memcpy(projected, ctx->projected, sizeof projected);
        }
        std::uint16_t d = 0;
        if (JudgeCell(in, m, projected, heldOut.classes[s], &d) == 0) {
            ++right;
            below += d < 2000;
        }
        ++counted;
        if (NearestTemplateCode(in, m, projected) == classes[heldOut.classes[s]].code) ++bruteRight;
    });
    report->heldOutTop1 = counted ? double(right) / counted : 0;
    report->heldOutBelow2000 = right ? double(below) / right : 0;
    report->heldOutBruteTop1 = counted ? double(bruteRight) / counted : 0;
}

// Up to 5,000 training cells, evenly spaced, through the file's own search and against every template.
void MeasureTraining(const FitInputs& in, const std::vector<CjkClass>& classes,
                     const ocr::CjkClassifierModel& m, const std::vector<std::int16_t>& projected,
                     CjkFitReport* report) {
    const CjkSamples& samples = in.samples;
    const std::size_t cellCount = samples.features.size();
    std::atomic<int> right{0}, inTen{0}, counted{0}, below{0}, bruteRight{0};
    std::vector<std::vector<std::uint16_t>> correct(in.threads);
    const std::size_t step = std::max<std::size_t>(1, cellCount / 5000);
    toolparallel::parallelFor((cellCount + step - 1) / step, in.threads, [&](std::size_t i, int worker) {
        const std::size_t s = i * step;
        std::uint16_t d = 0;
        const int where = JudgeCell(in, m, &projected[s * kDims], samples.classes[s], &d);
        if (where < 2) {
            correct[worker].push_back(d);
            right += where == 0;
            below += d < 2000;
            ++inTen;
        }
        ++counted;
        if (NearestTemplateCode(in, m, &projected[s * kDims]) == classes[samples.classes[s]].code)
            ++bruteRight;
    });
    report->bruteTop1 = counted ? double(bruteRight) / counted : 0;
    std::vector<std::uint16_t> allCorrect;
    for (auto& c : correct)
        allCorrect.insert(allCorrect.end(), c.begin(), c.end());
    if (!allCorrect.empty()) {
        std::nth_element(allCorrect.begin(), allCorrect.begin() + allCorrect.size() / 2, allCorrect.end());
        report->medianCorrect = allCorrect[allCorrect.size() / 2];
    }
    report->cells = static_cast<int>(cellCount);
    report->top1 = counted ? double(right) / counted : 0;
    report->top10 = counted ? double(inTen) / counted : 0;
    report->below2000 = inTen ? double(below) / inTen : 0;
}

}  // namespace

bool FitCjkModel(ocr::CjkDataFile file, const std::vector<CjkClass>& classes, const CjkSamples& samples,
                 const CjkFitOptions& options, ocr::CjkClassifierModel* model, CjkFitReport* report,
                 std::string* error) {
    const ocr::CjkClassifierLayout& layout = ocr::CjkLayout(file);
    FitInputs in{file, layout, samples, options, std::max(1, options.threads), {}, {}};
    in.cellsOf.resize(layout.C);
    for (std::size_t s = 0; s < samples.features.size(); ++s)
        in.cellsOf[samples.classes[s]].push_back(s);
    for (int c = 0; c < static_cast<int>(layout.C); ++c)
        if (!in.cellsOf[c].empty()) in.trained.push_back(c);
    // The projection needs more classes than values, and every class a template.
    const int trainedCount = static_cast<int>(in.trained.size());
    if (trainedCount < kDims + 1 || static_cast<std::uint32_t>(trainedCount) > layout.T) {
        *error =
            std::string(layout.name) + ": " + std::to_string(trainedCount) + " classes drawn, too few to fit";
        return false;
    }

    Matrix directions;
    if (!FitDirections(in, &directions, error)) return false;
    const double scale = ProjectionScale(in, directions);
    report->scale = scale;
    *model = ocr::CjkClassifierModel{};
    StoreProjection(in, directions, scale, model);
    const std::vector<std::int16_t> projected = ProjectCells(in, *model);

    std::vector<Clusters> templates;
    std::vector<int> templateCounts;
    FitTemplates(in, projected, &templates, &templateCounts);
    const std::uint32_t templateCount = StoreTemplates(in, classes, templates, templateCounts, model);
    report->templatesUsed = static_cast<int>(templateCount);
    report->classesWithTemplates = trainedCount;
    FitClusterCentres(in, templateCount, model);
    if (!FitMemberships(in, projected, model, report, error)) return false;
    if (!StoreHangulTable(layout, model, error)) return false;

    if (options.heldOut != nullptr) MeasureHeldOut(in, classes, *model, report);
    MeasureTraining(in, classes, *model, projected, report);
    return true;
}

std::vector<std::string> CheckCjkFile(ocr::CjkDataFile file, const std::vector<CjkClass>& classes,
                                      const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> faults;
    const ocr::CjkClassifierLayout& l = ocr::CjkLayout(file);
    const ocr::CjkTableOffsets o = ocr::CjkOffsets(l);
    const std::string name = l.name;
    if (bytes.size() != o.size) {
        faults.push_back(name + ": " + std::to_string(bytes.size()) + " bytes, the layout has " +
                         std::to_string(o.size));
        return faults;
    }
    const std::string layoutFault = ocr::CjkValidateData(file, bytes.data(), bytes.size());
    if (!layoutFault.empty()) {
        faults.push_back(name + ": " + layoutFault);
        return faults;
    }
    auto read16 = [&](std::size_t at) {
        std::uint16_t v;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    for (int d = 0; d < kDims; ++d) {
        std::int64_t sum = 0;
        for (int j = 0; j < kMap; ++j)
            sum += std::abs(static_cast<std::int16_t>(
                read16(o.projection + 2 * (static_cast<std::size_t>(d) * kMap + j))));
        if (255 * sum >= (std::int64_t{1} << 31))
            faults.push_back(name + ": projection row " + std::to_string(d) + " can overflow the 32-bit sum");
    }
    for (int q = 1; q < 256; ++q)
        if (static_cast<std::int16_t>(read16(ocr::kCjkDequantOffset + 2 * q)) <
            static_cast<std::int16_t>(read16(ocr::kCjkDequantOffset + 2 * (q - 1))))
            faults.push_back(name + ": dequantisation level " + std::to_string(q) + " falls");
    if (classes.size() != l.C) {
        faults.push_back(name + ": the class table has " + std::to_string(classes.size()) + " classes");
        return faults;
    }
    for (std::uint32_t c = 0; c < l.C; ++c) {
        const std::uint16_t from = read16(o.classStarts + 2 * c), to = read16(o.classStarts + 2 * (c + 1));
        if (classes[c].drawing == Drawing::None && to > from)
            faults.push_back(name + ": class " + std::to_string(c) + " has no character but owns templates");
        for (std::uint32_t t = from; t < to; ++t)
            if (read16(o.codes + 2 * t) != classes[c].code) {
                faults.push_back(name + ": template " + std::to_string(t) + " of class " + std::to_string(c) +
                                 " has another class's code");
                break;
            }
    }
    if (ocr::CjkMembersInUse(bytes.data()) > o.memberCapacity)
        faults.push_back(name + ": members past the capacity");
    return faults;
}

}  // namespace ocrtrain
