// The recogniser's own feature path applied to builder ink: the kernel feature library turns a writing into
// its 960 direction counts and, under a given projection, its 96 feature values, exactly as recognition
// computes them from the same ink.
#pragma once

#include <hwrfeature/feature_tables.h>
#include <hwrkernel/hwr_types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "hwrdata/ink.h"
#include "hwrdata/projection.h"

namespace hwr {
struct FeatureWork;
}

namespace hwrdata {

// Feature tables of the data: the standard scan regions and histogram lines of the feature library with
// the builder's projection in place of the standard one.
hwr::FeatureTables tablesWithProjection(const EncodedProjection& projection);
// The projection that a set of feature tables carries.
EncodedProjection projectionOf(const hwr::FeatureTables& tables);

// Builder ink as the kernel's point list: strokes ended by (-1, -1), the list by (-2, -2); empty when no
// stroke has a point.
std::vector<point_type> kernelPointList(const IntInk& ink);

class FeaturePath {
  public:
    explicit FeaturePath(const hwr::FeatureTables& tables);
    ~FeaturePath();
    FeaturePath(const FeaturePath&) = delete;
    FeaturePath& operator=(const FeaturePath&) = delete;

    // The 960 counts of a writing; false for ink that yields no features (a dot, an empty writing).
    bool counts(const IntInk& ink, std::array<uint8_t, kCountBytes>& out);
    // The 96 feature values (0..255; the matcher compares their high four bits).
    bool values(const IntInk& ink, std::array<uint8_t, kFeatureValues>& out);

  private:
    bool run(const IntInk& ink);
    const hwr::FeatureTables& tables_;
    std::unique_ptr<hwr::FeatureWork> work_;
};

}  // namespace hwrdata
