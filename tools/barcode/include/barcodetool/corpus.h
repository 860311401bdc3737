// The barcode corpus: seeded payloads of every symbology drawn by zint (and 3:1 Matrix 2 of 5 drawn here),
// each clean and under the degradations a scanner meets, with truth.tsv naming file, symbology, condition
// and the text the reader gives for it.
#pragma once

#include <string>
#include <vector>

#include "barcodetool/picture.h"

namespace barcodetool {

struct CorpusEntry {
    std::string file;
    std::string symbology;
    std::string condition;
    std::string text;
};

struct CorpusOptions {
    std::string out;
    unsigned seed = 1;
    bool reduced = false;  // two payloads a symbology instead of twenty
};

extern const char* const kTurnedCondition;  // a quarter turn, which a row scan cannot read

bool WriteCorpus(const CorpusOptions& options, std::vector<CorpusEntry>* entries, std::string* error);
bool ReadTruth(const std::string& directory, std::vector<CorpusEntry>* entries, std::string* error);

// A Matrix 2 of 5 symbol with wide elements three times the narrow ones, `module` pixels a narrow
// element, quiet zones of ten modules; two colours, top row first.
GrayPicture Matrix25ThreeToOne(const std::string& digits, int module);

}  // namespace barcodetool
