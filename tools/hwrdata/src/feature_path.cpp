// Builder ink into the feature library: strokes ended by (-1, -1), the list by (-2, -2), as a pen
// driver hands them to recognition.
#include "hwrdata/feature_path.h"

#include <hwrfeature/feature_work.h>
#include <hwrfeature/features.h>
#include <hwrfeature/point_list.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace hwrdata {

hwr::FeatureTables tablesWithProjection(const EncodedProjection& p) {
    hwr::FeatureTables t = hwr::standard_feature_tables();
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            t.templateHead[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    t.templateHead.resize(
        std::max<size_t>(t.templateHead.size(), hwr::tmpl::kProjectionWeights + 2 * p.weights.size()));
    for (size_t j = 0; j < p.bias.size(); ++j)
        put(hwr::tmpl::kProjectionBias + 4 * j, static_cast<uint32_t>(p.bias[j]), 4);
    for (size_t k = 0; k < p.weights.size(); ++k)
        put(hwr::tmpl::kProjectionWeights + 2 * k, static_cast<uint16_t>(p.weights[k]), 2);
    t.codeTable0 = p.codeTable0;
    t.codeTable1 = p.codeTable1;
    return t;
}

EncodedProjection projectionOf(const hwr::FeatureTables& t) {
    EncodedProjection p;
    auto get = [&](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            if (at + static_cast<size_t>(i) < t.templateHead.size())
                v |= static_cast<uint32_t>(t.templateHead[at + static_cast<size_t>(i)]) << (8 * i);
        return v;
    };
    for (int j = 0; j < kFeatureValues; ++j)
        p.bias.push_back(
            static_cast<int32_t>(get(hwr::tmpl::kProjectionBias + 4 * static_cast<size_t>(j), 4)));
    for (size_t k = 0; k < static_cast<size_t>(kWeightRows) * 256; ++k)
        p.weights.push_back(static_cast<int16_t>(get(hwr::tmpl::kProjectionWeights + 2 * k, 2)));
    p.codeTable0 = t.codeTable0;
    p.codeTable1 = t.codeTable1;
    return p;
}

FeaturePath::FeaturePath(const hwr::FeatureTables& tables) : tables_(tables), work_(new hwr::FeatureWork{}) {}

FeaturePath::~FeaturePath() = default;

std::vector<point_type> kernelPointList(const IntInk& ink) {
    std::vector<point_type> list;
    for (const auto& s : ink) {
        if (s.empty()) continue;
        for (const auto& p : s)
            list.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
        list.push_back({-1, -1});
    }
    if (!list.empty()) list.push_back({-2, -2});
    return list;
}

bool FeaturePath::run(const IntInk& ink) {
    const std::vector<point_type> list = kernelPointList(ink);
    if (list.empty()) return false;
    hwr::FeatureWork& fw = *work_;
    std::memset(static_cast<void*>(&fw), 0, sizeof fw);
    hwr::bind_feature_tables(fw, tables_);
    hwr::StrokeRange range;
    if (hwr::insert_rawdata(fw, list.data()) != 0) return false;
    return hwr::compute_character_features(fw, range) != 0;
}

bool FeaturePath::counts(const IntInk& ink, std::array<uint8_t, kCountBytes>& out) {
    if (!run(ink)) return false;
    std::copy(work_->features, work_->features + kCountBytes, out.begin());
    return true;
}

bool FeaturePath::values(const IntInk& ink, std::array<uint8_t, kFeatureValues>& out) {
    if (!run(ink)) return false;
    std::copy(work_->featureVector96, work_->featureVector96 + kFeatureValues, out.begin());
    return true;
}

}  // namespace hwrdata
