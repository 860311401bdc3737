// The records a recogniser hands to its delegate (RecogResultStructEx and its units) and the two fixed-size
// intermediate records that the kernel's flat result buffers are first read into.
#pragma once

#include <cstdint>

#include "hwrkernel/hwr_types.h"

namespace recognizer {

// One stroke of a unit's ink: its points without markers.
struct tagOneStroke {
    std::int32_t iPointCount;
    point_type* points;
};

struct tagStrokeResult {
    std::int32_t iCount;
    tagOneStroke* strokes;
};

// Kinds of unit (WordRecogResult::taskType).
enum : std::int32_t {
    kTaskSingleCharacter = 1,     // candidates of one character
    kTaskSegmentedCharacter = 2,  // one character of a page or line, with its candidates
    kTaskCodeSequence = 3,        // a learnt string
    kTaskGesture = 4,
};

// One recognised unit. Kinds 1 and 2 hold one score and one flag per code; kinds 3 and 4 a single value.
struct WordRecogResult {
    std::int32_t taskType;
    std::int16_t counter;  // number of codes
    std::uint16_t* word;   // kernel codes, best first
    std::int16_t* AI;
    std::uint16_t* type;
    tagStrokeResult recogStrokes;
};

// A result list. Every array in it is a block of its own; only the recogniser frees it
// (QZRecognizer::releaseRecogResultStructEx).
struct RecogResultStructEx {
    std::int16_t count;
    WordRecogResult* results;
};

// Result flags.
enum : std::uint16_t {
    kResultGesture = 0x80,
    kResultCodeSequence = 0x8000,
};

inline constexpr int kResultWords = HWR_RESULT_WORDS;  // 8,192
inline constexpr int kSplitSlots = 101;

// Single-character result, read from the kernel's (code, score) pair list.
struct RecogResultStruct {
    std::int16_t count;
    std::uint16_t codes[kResultWords];
    std::uint16_t flag;
    std::int16_t scores[6];
};

// Several items, one after another in `items`: a count word n, then n (code, score) pairs, or with the high
// bit of n set, n & 0x7FFF (code, filler) pairs of a code sequence. splitIndex[i] is the number of strokes
// from the start of the ink to the end of item i.
struct SegmentResultStruct {
    std::int16_t count;
    std::uint16_t items[kResultWords];
    std::uint16_t flag;
    std::uint16_t splitIndex[kSplitSlots];
};

}  // namespace recognizer
