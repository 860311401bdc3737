// The model tables of a recognition data file as `hwr dump` lists them: HMM models, components and states,
// the pre-classification clusters, the built-in records and the phrase entries, each checked against its
// table's bytes. The same checks refuse a damaged file before the recogniser installs it.
#pragma once

#include <hwrfeature/data_view.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace recognizer {

// Table of slot s: from its offset to the next table's start (the directory's offsets sorted).
struct SlotTables {
    hwr::DataView file;
    std::vector<uint32_t> dir;
    hwr::DataView table(int slot) const;
    // A value slot's 32-bit value; 0 when the slot is 0 or its value lies outside the file.
    uint32_t value(int slot) const;
};

// Prints one summary line a table family; every record that lies outside its table goes to `faults`.
void dumpModelTables(const SlotTables& tables, std::ostream& out, std::vector<std::string>& faults);

// Every fault of a data file that `hwr dump` reports: a directory that does not fit, a slot either build
// reads that points outside the file, a record that lies outside its table. Empty when the file holds.
std::vector<std::string> dataFileFaults(const uint8_t* bytes, uint64_t size);

}  // namespace recognizer
