// The fit of one table set. Distances are city-block sums over the 64 projected values, so the projection
// whitens the spread within a class (the discriminant directions scaled to unit spread inside a class) and
// prototypes are per-value medians of their glyphs.
#include "alpha_fit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>

#include "alphaline/classifier.h"
#include "k_medians.h"

namespace ocrtrain {

namespace {

constexpr int kDims = alphaline::kProjectedLength;
constexpr int kFeatures = alphaline::kFeatureLength;
constexpr int kMaxPrototypes = 10;
constexpr int kBin = 200, kBins = 21;

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;

double L1Below(const double* a, const double* b, double bound) {
    return CityBlockBelow<kDims>(a, b, bound);
}

using Clusters = Clustering<double>;

Clusters KMedians(const std::vector<const double*>& points, int k, std::uint64_t seed) {
    return ocrtrain::KMedians<kDims>(points, k, seed, 12);
}

std::int64_t ShiftedSum(const std::uint8_t* f, const std::int16_t* row, int shift) {
    std::int32_t acc = 0;
    for (int j = 0; j < kFeatures; ++j)
        acc += static_cast<std::int32_t>(f[j]) * row[j];
    return acc >> shift;
}

// The glyphs of every class, by their index in the samples; false with `error` set when a glyph's class is
// past the request's, a class has fewer than two glyphs or the prototypes asked cannot serve the classes.
bool GroupGlyphs(const FitRequest& request, const std::vector<GlyphSample>& samples,
                 std::vector<std::vector<int>>* glyphsOf, std::string* error) {
    const int classCount = request.classCount;
    glyphsOf->assign(classCount, {});
    for (int s = 0; s < static_cast<int>(samples.size()); ++s) {
        if (samples[s].classNumber >= classCount) {
            *error = request.name + ": a glyph of class " + std::to_string(samples[s].classNumber);
            return false;
        }
        (*glyphsOf)[samples[s].classNumber].push_back(s);
    }
    for (int c = 0; c < classCount; ++c)
        if ((*glyphsOf)[c].size() < 2) {
            *error = request.name + ": class " + std::to_string(c) + " has " +
                     std::to_string((*glyphsOf)[c].size()) + " glyphs";
            return false;
        }
    if (request.prototypes < classCount || request.prototypes > classCount * kMaxPrototypes) {
        *error = request.name + ": " + std::to_string(request.prototypes) + " prototypes cannot serve " +
                 std::to_string(classCount) + " classes";
        return false;
    }
    return true;
}

// The projection's 64 directions: the discriminant directions of the scatter between classes against the
// regularised scatter within them, best first.
bool FitDirections(const FitRequest& request, const std::vector<GlyphSample>& samples,
                   const std::vector<std::vector<int>>& glyphsOf, Matrix* directions, std::string* error) {
    const int classCount = request.classCount;
    // Scatter within and between classes, every class weighing the same.
    Matrix within = Matrix::Zero(kFeatures, kFeatures);
    Matrix classMeans(classCount, kFeatures);
    Vector overall = Vector::Zero(kFeatures);
    for (int c = 0; c < classCount; ++c) {
        Matrix rows(glyphsOf[c].size(), kFeatures);
        for (std::size_t r = 0; r < glyphsOf[c].size(); ++r)
            for (int j = 0; j < kFeatures; ++j)
                rows(static_cast<Eigen::Index>(r), j) = samples[glyphsOf[c][r]].features[j];
        const Vector classMean = rows.colwise().mean();
        classMeans.row(c) = classMean.transpose();
        overall += classMean / classCount;
        const Matrix centred = rows.rowwise() - classMean.transpose();
        within.noalias() +=
            (centred.transpose() * centred) / (static_cast<double>(glyphsOf[c].size()) * classCount);
    }
    const Matrix spread = classMeans.rowwise() - overall.transpose();
    const Matrix between = spread.transpose() * spread / classCount;
    // Shrinkage towards the mean variance keeps directions of constant features from dominating.
    const double alpha = request.shrinkage;
    Matrix regular = (1 - alpha) * within;
    regular.diagonal().array() += alpha * within.trace() / kFeatures;
    Eigen::GeneralizedSelfAdjointEigenSolver<Matrix> solver(between, regular);
    if (solver.info() != Eigen::Success) {
        *error = request.name + ": the discriminant eigenproblem did not converge";
        return false;
    }
    // Eigenvalues ascend: the last ones discriminate best. A set of fewer than 65 classes has fewer
    // directions than values: each is repeated as often as fits (the sum weighs them alike, and distances
    // reach the same range without larger weights); the rows left over stay zero.
    const int used = std::min(kDims, classCount - 1);
    const int copies = kDims / used;
    *directions = Matrix::Zero(kDims, kFeatures);
    for (int i = 0; i < used * copies; ++i)
        directions->row(i) = solver.eigenvectors().col(kFeatures - 1 - i % used).transpose();
    return true;
}

// Prototypes: one a class first; each further one goes to the class whose distortion it cuts most.
bool PlacePrototypes(const FitRequest& request, const std::vector<std::vector<const double*>>& points,
                     std::vector<Clusters>* prototypes, std::vector<int>* prototypeCounts,
                     std::string* error) {
    const int classCount = request.classCount;
    std::vector<Clusters>& current = *prototypes;
    std::vector<int>& k = *prototypeCounts;
    current.assign(classCount, Clusters{});
    k.assign(classCount, 1);
    // The clustering with one prototype more, a class, for its gain.
    std::vector<Clusters> trial(classCount);
    for (int c = 0; c < classCount; ++c) {
        current[c] = KMedians(points[c], 1, request.seed + c);
        if (request.prototypes > classCount) trial[c] = KMedians(points[c], 2, request.seed + 1000 + c);
    }
    for (int left = request.prototypes - classCount; left > 0; --left) {
        int best = -1;
        double gain = -1;
        for (int c = 0; c < classCount; ++c) {
            if (k[c] >= kMaxPrototypes || k[c] >= static_cast<int>(points[c].size())) continue;
            const double g = current[c].cost - trial[c].cost;
            if (g > gain) gain = g, best = c;
        }
        if (best < 0) {
            *error = request.name + ": too few glyphs for the prototypes asked";
            return false;
        }
        ++k[best];
        current[best] = trial[best];
        if (k[best] < kMaxPrototypes)
            trial[best] = KMedians(points[best], k[best] + 1, request.seed + 1000 * (k[best] + 1) + best);
    }
    return true;
}

// Refinement in the manner of learning vector quantisation: a glyph whose own class is not clearly the
// nearest draws its class's nearest prototype towards it and pushes the nearest prototype of another
// class (outside its look-alike group) away, one small step a value, as the city-block distance's
// gradient is a sign.
void RefinePrototypes(const FitRequest& request, const std::vector<GlyphSample>& samples,
                      const std::vector<double>& whitened, const std::vector<int>& prototypeCounts,
                      std::vector<Clusters>* prototypes) {
    const int classCount = request.classCount;
    const int glyphCount = static_cast<int>(samples.size());
    std::vector<Clusters>& current = *prototypes;
    // Every prototype in one array, classes in order, each class's from first[c].
    std::vector<double> flat;
    std::vector<int> first(classCount + 1, 0);
    for (int c = 0; c < classCount; ++c) {
        first[c + 1] = first[c] + prototypeCounts[c];
        flat.insert(flat.end(), current[c].centres.begin(),
                    current[c].centres.begin() + prototypeCounts[c] * kDims);
    }
    auto groupOf = [&](int c) { return request.groups.empty() ? c : static_cast<int>(request.groups[c]); };
    auto meet = [&](int a, int b) {
        return request.rivals.empty() || (request.rivals[a] & request.rivals[b]);
    };
    std::vector<int> order(glyphCount);
    for (int s = 0; s < glyphCount; ++s)
        order[s] = s;
    std::mt19937_64 shuffle(request.seed);
    std::vector<std::vector<FitRequest::Margin>> marginsOf(classCount);
    for (const FitRequest::Margin& m : request.margins)
        if (m.top < classCount && m.partner < classCount) marginsOf[m.top].push_back(m);
    // The nearest prototype of class c and its distance, when that distance lies below `bound` (otherwise a
    // distance at or above `bound` and no prototype): the first of the class's prototypes at the least
    // distance, as a search of every prototype finds it.
    struct Nearest {
        double distance;
        int prototype;
    };
    constexpr int kSums = kBlockSumsLength<kDims>;
    std::vector<double> prototypeSums(flat.size() / kDims * kSums);
    auto sumPrototype = [&](int q) {
        BlockSumsOf<kDims>(&flat[static_cast<std::size_t>(q) * kDims],
                           &prototypeSums[static_cast<std::size_t>(q) * kSums]);
    };
    for (int q = 0; q < first[classCount]; ++q)
        sumPrototype(q);
    double glyphSums[kSums];
    auto nearestOfClass = [&](const double* x, int c, double bound) {
        Nearest best{bound, -1};
        for (int q = first[c]; q < first[c + 1]; ++q) {
            if (CityBlockSurelyAtLeast<kDims>(glyphSums, &prototypeSums[static_cast<std::size_t>(q) * kSums],
                                              best.distance))
                continue;
            const double d = L1Below(x, &flat[static_cast<std::size_t>(q) * kDims], best.distance);
            if (d < best.distance) best = Nearest{d, q};
        }
        return best;
    };
    constexpr double kUnbounded = std::numeric_limits<double>::max();
    // The class each glyph last found nearest of its rivals: searched first, its distance bounds the search
    // of the others.
    std::vector<int> lastRival(glyphCount, -1);
    std::vector<Nearest> partners;
    for (int pass = 0; pass < request.refinements; ++pass) {
        std::shuffle(order.begin(), order.end(), shuffle);
        const double step = 0.04 * (1.0 - static_cast<double>(pass) / request.refinements) + 0.004;
        for (int s : order) {
            const double* x = &whitened[static_cast<std::size_t>(s) * kDims];
            const int y = samples[s].classNumber;
            BlockSumsOf<kDims>(x, glyphSums);
            const Nearest own = nearestOfClass(x, y, kUnbounded);
            auto rival = [&](int c) { return c != y && groupOf(c) != groupOf(y) && meet(c, y); };
            // The nearest rival class, the first in class order on a tie: a class before the best so far
            // takes its place at an equal distance, a class after it only at a smaller one.
            int farClass = -1;
            Nearest farthest{kUnbounded, -1};
            if (lastRival[s] >= 0) {
                farClass = lastRival[s];
                farthest = nearestOfClass(x, farClass, kUnbounded);
            }
            for (int c = 0; c < classCount; ++c) {
                if (c == farClass || !rival(c)) continue;
                const double bound = farClass >= 0 && c < farClass
                                         ? std::nextafter(farthest.distance, kUnbounded)
                                         : farthest.distance;
                const Nearest n = nearestOfClass(x, c, bound);
                if (n.prototype >= 0) farClass = c, farthest = n;
            }
            lastRival[s] = farClass;
            const int far = farthest.prototype;
            const double dFar = farthest.distance;
            partners.clear();
            for (const FitRequest::Margin& m : marginsOf[y])
                partners.push_back(nearestOfClass(x, m.partner, kUnbounded));
            const int near = own.prototype;
            const double dNear = own.distance;
            // The own class's nearest prototype steps towards the glyph, the rival's away from it.
            auto move = [&](int rival) {
                double* a = &flat[static_cast<std::size_t>(near) * kDims];
                double* b = &flat[static_cast<std::size_t>(rival) * kDims];
                for (int i = 0; i < kDims; ++i) {
                    a[i] += x[i] > a[i] ? step : x[i] < a[i] ? -step : 0;
                    b[i] -= x[i] > b[i] ? step : x[i] < b[i] ? -step : 0;
                }
                sumPrototype(near);
                sumPrototype(rival);
            };
            if (far >= 0 && dNear >= 0.9 * dFar) move(far);
            for (std::size_t k = 0; k < marginsOf[y].size(); ++k)
                if (dNear * marginsOf[y][k].factor >= partners[k].distance * 10) move(partners[k].prototype);
        }
    }
    for (int c = 0; c < classCount; ++c)
        std::copy(flat.begin() + static_cast<std::ptrdiff_t>(first[c]) * kDims,
                  flat.begin() + static_cast<std::ptrdiff_t>(first[c + 1]) * kDims,
                  current[c].centres.begin());
}

// The scale: the median distance of a glyph to its own class lands on the target, over ordinary print
// alone when the request asks and there is some; lowered while the weights or the projected values would
// leave 16 bits or the sums 32.
double ProjectionScale(const FitRequest& request, const std::vector<GlyphSample>& samples,
                       const std::vector<std::vector<int>>& glyphsOf,
                       const std::vector<std::vector<const double*>>& points,
                       const std::vector<double>& whitened, const std::vector<Clusters>& prototypes,
                       const std::vector<int>& prototypeCounts, const Matrix& directions) {
    const int classCount = request.classCount;
    const int glyphCount = static_cast<int>(samples.size());
    const long ordinary = request.scaleOnOrdinaryPrint
                              ? std::count_if(samples.begin(), samples.end(),
                                              [](const GlyphSample& s) { return !s.smallPrint; })
                              : 0;
    std::vector<double> ownDistance;
    for (int c = 0; c < classCount; ++c)
        for (std::size_t r = 0; r < points[c].size(); ++r) {
            if (ordinary > 0 && samples[glyphsOf[c][r]].smallPrint) continue;
            double d = std::numeric_limits<double>::max();
            for (int q = 0; q < prototypeCounts[c]; ++q)
                d = std::min(d, L1Below(points[c][r], &prototypes[c].centres[q * kDims], d));
            ownDistance.push_back(d);
        }
    std::nth_element(ownDistance.begin(), ownDistance.begin() + ownDistance.size() / 2, ownDistance.end());
    double scale = 64 * request.medianTarget / std::max(1e-9, ownDistance[ownDistance.size() / 2]);
    // Weights are 16-bit and 255 times a row's absolute sum must stay below 2^31, as the sum is 32-bit.
    const double unit = std::ldexp(1.0, request.shift);
    // The projected values, less their means, are 16-bit too: a scale that would push a training glyph's
    // value past that range is lowered (clamped values would make unlike glyphs alike).
    std::vector<double> centre(kDims, 0);
    for (int s = 0; s < glyphCount; ++s)
        for (int i = 0; i < kDims; ++i)
            centre[i] += whitened[static_cast<std::size_t>(s) * kDims + i] / glyphCount;
    std::vector<double> offsets;
    offsets.reserve(static_cast<std::size_t>(glyphCount) * kDims);
    for (int s = 0; s < glyphCount; ++s)
        for (int i = 0; i < kDims; ++i)
            offsets.push_back(std::abs(whitened[static_cast<std::size_t>(s) * kDims + i] - centre[i]));
    const std::size_t at =
        std::min(offsets.size() - 1, static_cast<std::size_t>(request.reachQuantile * offsets.size()));
    std::nth_element(offsets.begin(), offsets.begin() + at, offsets.end());
    const double reach = offsets[at];
    if (reach > 0) scale = std::min(scale, 32000.0 / reach);
    for (int i = 0; i < kDims; ++i) {
        const double largest = directions.row(i).cwiseAbs().maxCoeff() * unit;
        const double rowSum = directions.row(i).cwiseAbs().sum() * unit;
        if (largest > 0) scale = std::min(scale, 32000.0 / largest);
        if (rowSum > 0) scale = std::min(scale, 0.999 * 2147483647.0 / 255 / rowSum);
    }
    return scale;
}

// The set's tables: the projection in 16-bit weights, the means of the shifted sums, the value table and
// the prototypes as indices into it.
void StoreTables(const FitRequest& request, const std::vector<GlyphSample>& samples,
                 const std::vector<double>& whitened, const std::vector<Clusters>& prototypes,
                 const std::vector<int>& prototypeCounts, const Matrix& directions, double scale,
                 TableSetData* set) {
    const int classCount = request.classCount;
    const int glyphCount = static_cast<int>(samples.size());
    const double unit = std::ldexp(1.0, request.shift);
    set->name = request.name;
    set->classCount = classCount;
    set->shift = request.shift;
    set->projection.assign(kDims * kFeatures, 0);
    for (int i = 0; i < kDims; ++i)
        for (int j = 0; j < kFeatures; ++j)
            set->projection[i * kFeatures + j] =
                static_cast<std::int16_t>(std::lround(directions(i, j) * scale * unit));
    // Every glyph's shifted sums, glyph by glyph.
    std::vector<std::int32_t> sums(static_cast<std::size_t>(glyphCount) * kDims);
    for (int s = 0; s < glyphCount; ++s)
        for (int i = 0; i < kDims; ++i)
            sums[static_cast<std::size_t>(s) * kDims + i] = static_cast<std::int32_t>(
                ShiftedSum(samples[s].features.data(), &set->projection[i * kFeatures], request.shift));
    for (int i = 0; i < kDims; ++i) {
        std::int64_t sum = 0;
        for (int s = 0; s < glyphCount; ++s)
            sum += sums[static_cast<std::size_t>(s) * kDims + i];
        set->mean.push_back(static_cast<std::int32_t>(std::llround(static_cast<double>(sum) / glyphCount)));
    }
    // The value table: 256 quantiles of every projected value of every glyph.
    std::vector<std::int32_t> pooled;
    pooled.reserve(static_cast<std::size_t>(glyphCount) * kDims);
    std::vector<double> meanZ(kDims, 0);
    for (int s = 0; s < glyphCount; ++s)
        for (int i = 0; i < kDims; ++i) {
            const std::int64_t v = std::int64_t{sums[static_cast<std::size_t>(s) * kDims + i]} - set->mean[i];
            pooled.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -32767, 32767)));
            meanZ[i] += whitened[static_cast<std::size_t>(s) * kDims + i] / glyphCount;
        }
    std::sort(pooled.begin(), pooled.end());
    for (int q = 0; q < 256; ++q) {
        const std::size_t at =
            std::min(pooled.size() - 1, static_cast<std::size_t>((q + 0.5) / 256 * pooled.size()));
        set->values.push_back(static_cast<std::int16_t>(pooled[at]));
    }
    // Prototypes in the same units: scale times the centre, less the mean, to the nearest table value.
    for (int c = 0; c < classCount; ++c) {
        set->counts.push_back(static_cast<std::uint8_t>(prototypeCounts[c]));
        for (int q = 0; q < prototypeCounts[c]; ++q)
            for (int i = 0; i < kDims; ++i) {
                const double v = scale * (prototypes[c].centres[q * kDims + i] - meanZ[i]);
                auto it = std::lower_bound(set->values.begin(), set->values.end(), v);
                int index = static_cast<int>(it - set->values.begin());
                if (index == 256 || (index > 0 && v - set->values[index - 1] < set->values[index] - v))
                    --index;
                set->prototypes.push_back(static_cast<std::uint8_t>(index));
            }
    }
}

}  // namespace

bool FitTableSet(const FitRequest& request, const std::vector<GlyphSample>& samples, TableSetData* set,
                 std::string* error) {
    std::vector<std::vector<int>> glyphsOf;
    if (!GroupGlyphs(request, samples, &glyphsOf, error)) return false;
    Matrix directions;
    if (!FitDirections(request, samples, glyphsOf, &directions, error)) return false;

    // Projected glyphs, unit spread within a class.
    const int glyphCount = static_cast<int>(samples.size());
    std::vector<double> whitened(static_cast<std::size_t>(glyphCount) * kDims);
    for (int s = 0; s < glyphCount; ++s) {
        Vector features(kFeatures);
        for (int j = 0; j < kFeatures; ++j)
            features(j) = samples[s].features[j];
        const Vector projected = directions * features;
        for (int i = 0; i < kDims; ++i)
            whitened[static_cast<std::size_t>(s) * kDims + i] = projected(i);
    }
    std::vector<std::vector<const double*>> points(request.classCount);
    for (int c = 0; c < request.classCount; ++c)
        for (int s : glyphsOf[c])
            points[c].push_back(&whitened[static_cast<std::size_t>(s) * kDims]);

    std::vector<Clusters> prototypes;
    std::vector<int> prototypeCounts;
    if (!PlacePrototypes(request, points, &prototypes, &prototypeCounts, error)) return false;
    RefinePrototypes(request, samples, whitened, prototypeCounts, &prototypes);
    const double scale = ProjectionScale(request, samples, glyphsOf, points, whitened, prototypes,
                                         prototypeCounts, directions);
    StoreTables(request, samples, whitened, prototypes, prototypeCounts, directions, scale, set);
    return true;
}

alphaline::ClassifierTableSet ClassifierTablesOf(const TableSetData& set) {
    alphaline::ClassifierTableSet tables;
    tables.projection = set.projection.data();
    tables.mean = set.mean.data();
    tables.values = set.values.data();
    tables.prototypes = set.prototypes.data();
    tables.prototypeCounts = set.counts.data();
    tables.classCount = set.classCount;
    return tables;
}

FitReport EvaluateTableSet(const TableSetData& set, const std::vector<GlyphSample>& samples,
                           const std::vector<std::uint16_t>& lookAlikeGroup,
                           const std::vector<std::uint32_t>& rivals) {
    FitReport report;
    report.correctHistogram.assign(kBins, 0);
    report.wrongHistogram.assign(kBins, 0);
    const alphaline::ClassifierTableSet tables = ClassifierTablesOf(set);
    alphaline::ClassCandidate list[alphaline::kCandidateLimit];
    alphaline::ClassifierContext context{};
    context.classCount = static_cast<std::uint32_t>(set.classCount);
    context.featureLength = kFeatures;
    context.projectedLength = kDims;
    context.candidateLimit = alphaline::kCandidateLimit;
    context.projectionShift = static_cast<std::uint8_t>(set.shift);
    context.candidates = list;
    std::vector<std::uint32_t> offsets(set.classCount + 1, 0);
    for (int c = 0; c < set.classCount; ++c)
        offsets[c + 1] = offsets[c] + set.counts[c];
    std::vector<std::uint32_t> correct;
    int below = 0, above = 0;
    for (const GlyphSample& s : samples) {
        std::int16_t p[kDims];
        alphaline::ProjectFeatures(p, &context, s.features.data(), tables);
        std::uint32_t own = 0, other = 0xFFFFFFFFu;
        int bestClass = -1;
        std::uint32_t bestScore = 0xFFFFFFFFu;
        for (int c = 0; c < set.classCount; ++c) {
            if (!rivals.empty() && c != s.classNumber && !(rivals[c] & rivals[s.classNumber])) continue;
            // A class other than the glyph's own matters only at a distance below the best so far or, outside
            // the own class's group, below the nearest other class so far.
            const bool outside = lookAlikeGroup[c] != lookAlikeGroup[s.classNumber];
            const std::uint64_t bound =
                c == s.classNumber
                    ? std::numeric_limits<std::uint64_t>::max()
                    : static_cast<std::uint64_t>(outside ? std::max(bestScore, other) : bestScore) << 6;
            const std::uint32_t d =
                alphaline::PrototypeDistance(
                    p, &set.prototypes[offsets[c] * kDims], set.counts[c], kDims, tables,
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(bound, 0xFFFFFFFFu))) >>
                6;
            if (c == s.classNumber)
                own = d;
            else if (lookAlikeGroup[c] != lookAlikeGroup[s.classNumber])
                other = std::min(other, d);
            if (d < bestScore) bestScore = d, bestClass = c;
        }
        ++report.glyphs;
        if (bestClass >= 0 && lookAlikeGroup[bestClass] == lookAlikeGroup[s.classNumber]) ++report.top1;
        correct.push_back(own);
        ++report.correctHistogram[std::min<std::uint32_t>(own / kBin, kBins - 1)];
        ++report.wrongHistogram[std::min<std::uint32_t>(other / kBin, kBins - 1)];
        below += own < 1600;
        above += other > 2100;
    }
    if (!correct.empty()) {
        std::nth_element(correct.begin(), correct.begin() + correct.size() / 2, correct.end());
        report.medianCorrect = correct[correct.size() / 2];
        report.correctBelow1600 = static_cast<double>(below) / report.glyphs;
        report.wrongAbove2100 = static_cast<double>(above) / report.glyphs;
    }
    return report;
}

std::string FormatReport(const TableSetData& set, const FitReport& report) {
    std::ostringstream out;
    char line[160];
    std::snprintf(line, sizeof line,
                  "set %s: %d training glyphs, top1=%.4f median=%u below1600=%.4f "
                  "nearest-wrong-above2100=%.4f\n",
                  set.name.c_str(), report.glyphs, report.glyphs ? double(report.top1) / report.glyphs : 0.0,
                  report.medianCorrect, report.correctBelow1600, report.wrongAbove2100);
    out << line << "  distance     correct  nearest-wrong\n";
    for (int b = 0; b < kBins; ++b) {
        if (b < kBins - 1)
            std::snprintf(line, sizeof line, "  %4d-%-4d %9d %9d\n", b * kBin, (b + 1) * kBin - 1,
                          report.correctHistogram[b], report.wrongHistogram[b]);
        else
            std::snprintf(line, sizeof line, "  %4d+     %9d %9d\n", b * kBin, report.correctHistogram[b],
                          report.wrongHistogram[b]);
        out << line;
    }
    return out.str();
}

}  // namespace ocrtrain
