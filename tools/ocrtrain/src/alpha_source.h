// The generated C++ source that carries the trained table sets into the recognizer, and its check: the
// source is read back as the compiler will see it, and every set's shapes, value order, prototype counts
// and the 32-bit bound of the projection are tested.
#pragma once

#include <string>
#include <vector>

#include "alpha_fit.h"

namespace ocrtrain {

// What a set must look like: its array prefix in the source, classes and prototypes in all.
struct ExpectedSet {
    std::string name;    // as `--check` prints it
    std::string symbol;  // the arrays' common prefix, kTrainedEnglish0...
    int classes;
    int prototypes;
    int shift;
};

const std::vector<ExpectedSet>& ExpectedAlphaSets();

std::string AlphaTablesSource(const std::vector<TableSetData>& sets, const std::string& header);
// The same for any list of sets (a second-generation build's one set).
std::string AlphaTablesSource(const std::vector<TableSetData>& sets, const std::vector<ExpectedSet>& expected,
                              const std::string& header);
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);

// Reads the sets back from a source; false with `error` naming the first fault.
bool ParseAlphaTablesSource(const std::string& text, std::vector<TableSetData>* sets, std::string* error);
bool ParseAlphaTablesSource(const std::string& text, const std::vector<ExpectedSet>& expected,
                            std::vector<TableSetData>* sets, std::string* error);
// Every fault of one set, each named; empty when it is sound.
std::vector<std::string> CheckTableSet(const ExpectedSet& expected, const TableSetData& set);

}  // namespace ocrtrain
