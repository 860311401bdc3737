// The data file's built-in records: feature vectors that compete with the templates the way the user's
// records do. Group 1 gives the Chinese characters that the templates read worst an extra record of their
// own; group 2 gives characters outside Big5 and GB 2312 (Hong Kong and extension characters) a record
// that lands just behind a look-alike common character when that character leads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hwrdata/projection.h"

namespace hwrdata {

inline constexpr size_t kBuiltinGroupOne = 35;  // records the kernel reads of each group
inline constexpr size_t kBuiltinGroupTwo = 43;
inline constexpr int kBuiltinStrokeLimit = 15;  // group 1 serves characters of fewer strokes

using FeatureVector = std::array<uint8_t, kFeatureValues>;

struct BuiltinRecord {
    uint16_t seq = 0;
    FeatureVector features{};
    std::vector<uint16_t> sources;  // group 2: templates of the look-alike that put the record behind it
};

struct BuiltinRecords {
    std::vector<BuiltinRecord> groupOne, groupTwo;
};

// The block of slot 199 after its byte count: u32 group-1 count, u32 group-2 count, the records {u16 seq,
// 96 feature bytes} (group 1 first), then for each group-2 record u16 k and its k source seqs. Groups are
// cut to what the kernel reads.
std::vector<uint8_t> layOutBuiltinRecords(const BuiltinRecords& records);

// One Chinese character form as the selection sees it.
struct RecordForm {
    char32_t code = 0;
    int strokes = 0;
    std::vector<uint16_t> seqs;                                      // its templates in the character set
    std::vector<std::array<uint8_t, kFeatureValues / 2>> templates;  // packed 4-bit values, by seqs
    std::vector<FeatureVector> writings;       // the builder's own check writings (not template writers)
    std::vector<FeatureVector> trainWritings;  // the template writers' feature values
    bool extension = false;                    // outside Big5 and GB 2312
    bool common = false;                       // GB 2312 or Big5 level 1
};

// Group 1: among forms of fewer than kBuiltinStrokeLimit strokes, those whose check writings the nearest
// template (of forms within a stroke of theirs) most often gives to another character, worst first; each
// record is the per-value median of its missed writings. Group 2: the extension forms nearest to a common
// form, nearest first, each the median of its template writers with the common form's seqs as sources.
BuiltinRecords selectBuiltinRecords(const std::vector<RecordForm>& forms, int threads);

}  // namespace hwrdata
