// hwreval struct: the structure recogniser on held-out Hershey letters, print and script.
#pragma once

#include <cstdint>

namespace hwreval {

struct StructEvalOptions {
    int perChar = 12;
    uint64_t seed = 0x48454C44ull;  // held out from the model builder's writers
    bool verbose = false;           // one line per letter that was missed
};

// Prints one line per style: struct STYLE n=N top1=F top3=F. 0, or 1 when the fonts cannot be read.
int runStructEval(const StructEvalOptions& options);

}  // namespace hwreval
