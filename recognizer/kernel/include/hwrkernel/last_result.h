// Read-only looks into a handle's work memory for tools and tests: the result record of the last
// single-character recognition (with the candidates' scores, which the caller's candidate list leaves out),
// and the trace of its template match (the records before the final rules, and the limits that cut the ink).
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>

namespace hwr::inspect {

// Template records the trace keeps: the off-line stage leaves at most 30 (60 in the English build).
inline constexpr int kTraceRecords = 60;

// One template record as the matcher ordered it, before the final rules convert and reorder the codes.
struct TraceRecord {
    int32_t seq;
    uint16_t code;  // the code the seq stands for in the template set searched
    int16_t offlineCost, preclassCost, hmmCost, total;
};

// What one single-character match did. `alnumSet` says which template set the seqs number (the
// alphanumeric set for type words below 0x80, the character set otherwise).
struct MatchTrace {
    uint32_t type;  // the type word the matcher ran with
    uint8_t alnumSet;
    uint8_t featuresReady;
    // The caller's ink ran past the 998 entries of the work point list, which keeps the strokes before.
    uint8_t inputCut;
    // The HMM stage was asked to rescore but gave up: the joined trajectory ran past its 1,000 points.
    uint8_t hmmSkipped;
    uint8_t hmmRan;  // the HMM stage rescored the records below hmmSeqLimit
    int32_t hmmSeqLimit;
    int16_t strokeCount, minStrokes,
        maxStrokes;     // strokes written and the range the templates were searched in
    int16_t sizeClass;  // 0 small, 1 middle, 2 large (charSizeClass)
    int16_t charWidth, charHeight, writeWidth, writeHeight;
    int16_t count;  // records below
    TraceRecord records[kTraceRecords];
    uint8_t features[96];  // the projected features the off-line stage matched
};

// Null without a handle or work memory.
const RecogResult* last_result(const HWRData* handle);
const RecogResult_eng* last_result_eng(const HWRData* handle);
const MatchTrace* last_match(const HWRData* handle);
const MatchTrace* last_match_eng(const HWRData* handle);

}  // namespace hwr::inspect
