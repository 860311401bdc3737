// The kernel's line and word tree of a page built without recognition, for hwr wordtree: per line its
// box and words, per word its key, box and stroke indexes. One function per kernel build.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace hwrtool {

// list: a page list (strokes ended by (-1, -1), the last by (-1, 0)). 0 with the lines in `out`, else 254.
int wordTreePlain(HWRData* handle, std::vector<point_type>& list, uint32_t mode, bool separate, int kind,
                  nlohmann::json* out);
int wordTreeEng(HWRData* handle, std::vector<point_type>& list, uint32_t mode, bool separate, int kind,
                nlohmann::json* out);

}  // namespace hwrtool
