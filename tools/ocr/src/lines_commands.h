// The ocr tool's line-finding commands: `lines` runs document analysis's line finding on a page and prints
// its line boxes as level-4 box rows; `compare` pairs the boxes of one level of two box tables by overlap.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ocrtool {

// Throw UsageError (usage_error.h) for a usage error, std::runtime_error with the message for an unreadable
// file; return the exit code.
int LinesCommand(const std::vector<std::string>& args, std::ostream& out);
int CompareCommand(const std::vector<std::string>& args, std::ostream& out);

struct BoxRecord {
    int level, left, top, width, height;
};
// The 12-column box rows of a table; other lines (headers, banners) are skipped.
std::vector<BoxRecord> ReadBoxRows(const std::string& path);
// Greedy one-to-one pairs by IoU, pairs below `threshold` not counted: the number of pairs and their mean.
void PairBoxes(const std::vector<BoxRecord>& ref, const std::vector<BoxRecord>& cand, double threshold,
               int* pairs, double* meanIou);

}  // namespace ocrtool
