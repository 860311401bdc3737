// hwreval real: real handwritten characters (JSON lines with "code", "writer" and "strokes", as people wrote
// them on tablets) read back by `hwr recognize`, with figures per class and per writer, the most frequent
// confusions and the template form that won each miss. Measured across writers: the writers read are
// picked apart from the ones a data file was built from (--writers).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hwrdata/ink.h"
#include "hwrdata/real_ink.h"
#include "hwreval/hwr_runner.h"

namespace hwreval {

using hwrdata::parseWriterFilter;
using hwrdata::readRealSamples;
using hwrdata::RealSample;
using hwrdata::WriterFilter;

// The task a run scores:
//   letters  the ASCII letters; a letter whose capital and small forms look alike (c k o p s u v w x y z)
//            counts in either case, and so do 0, o and O, 1 and l;
//   alnum    the ASCII letters and digits as 35 classes: case-blind, 0 counted as o;
//   digits   the ten digits, exactly;
//   case     the letters whose two cases look alike, the case exactly (what the writing box decides);
//   all      every sample, exactly but for the look-alikes of `letters`.
enum class RealTask { Letters, Alnum, Digits, Case, All };
std::optional<RealTask> realTaskFromName(const std::string& name);
const char* realTaskName(RealTask task);
// What the task's figures count, for the report's head.
const char* realTaskRule(RealTask task);
bool inRealTask(RealTask task, char32_t code);
// Whether `candidate` is a right reading of `expected` under the task's rule.
bool realCounts(RealTask task, char32_t candidate, char32_t expected);

// Top-1, 5 and 10 of a group of samples.
struct RankCount {
    size_t samples = 0, top1 = 0, top5 = 0, top10 = 0;
    // Adds one sample whose first right reading stands at `rank` (0-based; -1 for none in the list).
    void add(int rank);
};

// The rank of the first candidate that counts as `expected`, -1 when none of the first ten does.
int rightRank(RealTask task, const std::vector<char32_t>& candidates, char32_t expected);

// The most frequent confusions (expected, first reading) of the misses, most frequent first, ties by codes.
std::vector<std::pair<std::pair<char32_t, char32_t>, int>> topConfusions(
    const std::map<std::pair<char32_t, char32_t>, int>& counts, size_t count = 20);

struct RealOptions {
    std::string file;  // the samples
    std::string data;  // the recognition data file
    std::string hwr;   // the hwr program
    std::optional<uint32_t> type;
    std::optional<WritingBox> box;
    WriterFilter writers;
    RealTask task = RealTask::All;
    size_t confusions = 20;
    // Also judge the forms on other writers (real_form_judgement.h): meant for the writers the data file
    // was built from, whose own real-ink forms are then passed over.
    bool judgeForms = false;
};

// Prints the figures; 0, or 1 when the file cannot be read or the recogniser fails.
int runReal(const RealOptions& options);

}  // namespace hwreval
