// The stand-in table sets: projection row i keeps feature i, so that acc >> shift = 64 f and the value of
// index f is 64 f.
#include "alphaline/pass_through_tables.h"

#include <vector>

namespace alphaline {

namespace {

struct PassThrough {
    std::vector<std::int16_t> projection;
    std::vector<std::int32_t> mean;
    std::vector<std::int16_t> values;
    std::vector<std::uint8_t> counts;
};

const PassThrough& passThrough(int shift) {
    static PassThrough sets[8];
    PassThrough& p = sets[shift & 7];
    if (p.projection.empty()) {
        p.projection.assign(64 * kFeatureLength, 0);
        for (int i = 0; i < 64; ++i)
            p.projection[i * kFeatureLength + i] = static_cast<std::int16_t>(64 << (shift & 7));
        p.mean.assign(64, 0);
        for (int k = 0; k < 256; ++k)
            p.values.push_back(static_cast<std::int16_t>(64 * k));
        p.counts.assign(kPassThroughClassLimit, 1);
    }
    return p;
}

}  // namespace

ClassifierTableSet PassThroughTableSet(int shift, const std::uint8_t* prototypes, int classes) {
    const PassThrough& p = passThrough(shift);
    ClassifierTableSet s;
    s.projection = p.projection.data();
    s.mean = p.mean.data();
    s.values = p.values.data();
    s.prototypes = prototypes;
    s.prototypeCounts = p.counts.data();
    s.classCount = classes < kPassThroughClassLimit ? classes : kPassThroughClassLimit;
    return s;
}

}  // namespace alphaline
