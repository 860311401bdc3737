// The feature-extraction tables that generated recognition data carries: scan regions and histogram lines
// of the 64 x 64 direction image, the stroke-count tables and the projection of the 960 counts onto 96
// feature values. Data generators write these into every template table they produce, so that template
// features and the kernel's features of written ink come from the same tables.
#pragma once

#include <hwrfeature/feature_work.h>

#include <vector>

namespace hwr {

struct FeatureTables {
    // Template-table bytes 0 .. the end of the projection weights. The group blocks (bytes 0 .. 2039) are
    // left zero for the generator to fill.
    std::vector<uint8_t> templateHead;
    std::vector<uint8_t> codeTable0;  // 512 rows of 96 projection codes (feature bytes 0 .. 511)
    std::vector<uint8_t> codeTable1;  // 448 rows of 96 codes (feature bytes 512 .. 959)
};

const FeatureTables& standard_feature_tables();

// Points fw's active tables at `tables` and sets the settings that feature computation reads to those of
// a 1000 x 1000 writing surface with every character class requested.
void bind_feature_tables(FeatureWork& fw, const FeatureTables& tables);

}  // namespace hwr
