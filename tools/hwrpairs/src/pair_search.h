// The search for the confusable pairs: the builder's training writers' ink of the Chinese characters is
// recognised with the lists empty; the template pairs the matcher confuses there (the writing's template
// second, another first) are tried in the lists both ways round, and a pair is kept in the way round that
// reads more of that ink right than it spoils.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data_image.h"

namespace hwrpairs {

struct Sample {
    char32_t truth = 0;
    std::vector<point_type>
        points;  // in the recogniser's form: (-1, -1) after each stroke, (-2, -2) at the end
    int strokes = 0;
};

// What one recognition gave.
struct Outcome {
    int topSeq = -1;    // template of the first candidate; -1 for none or a record
    int truthSeq = -1;  // template of the first candidate that draws the written character; -1 for none
    bool right = false;
};

struct SearchOptions {
    uint32_t type = 0;  // 0: the file's default type
    int threads = 4;
    int minCount = 2;  // confusions of a template pair before it is tried
    int minGain = 2;   // samples read right less samples spoilt, for a pair to be kept
    int batches = 3;   // list fillings tried each way round
};

struct KeptPair {
    ListEntry entry;
    int gain = 0;
    int count = 0;  // confusions of the pair with the lists empty
};

struct SearchReport {
    size_t samples = 0;
    size_t rightBefore = 0, rightAfter = 0;
    size_t pairsTried = 0;
    std::vector<KeptPair> kept;  // in list order
};

// Recognises every sample with the lists as `image` holds them.
std::vector<Outcome> recognise(const DataImage& image, const std::vector<Sample>& samples,
                               const std::vector<size_t>& which, const SearchOptions& o);

// The search; `image` ends with the kept pairs in its lists.
SearchReport searchPairs(DataImage& image, const std::vector<Sample>& samples, const SearchOptions& o,
                         std::string* log);

}  // namespace hwrpairs
