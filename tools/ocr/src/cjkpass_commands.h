// The ocr tool's commands on the CJK code tables, phrase dictionaries and neighbour lists:
//   class trad|simp|jis|ksc HEX...   a code-page code (lead byte first) to its classifier class
//   unicode --lang L HEX...          an engine code through the language's code table
//   phrase --lang 1-4 TEXT...        whether the phrase dictionary holds the text
//   koword grammar|root TEXT...      a Korean word-list look-up
// and the neighbour lists' part of `data` and `fixture`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ocrtool {

bool IsCjkPassCommand(const std::string& command);
// Throw UsageError (usage_error.h) for a usage error, std::runtime_error for other faults; return the exit
// code.
int CjkPassCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out);

// Whether `data` reads the file as a neighbour list (fphrase1.* or bphrase1.*).
bool IsNeighbourListPath(const std::string& path);
// `data` of a neighbour list: "offsets N longest L", then "ok" (0) or the first fault (1).
int NeighbourListData(const std::string& path, std::ostream& out);
// Writes the neighbour-list fixture (bphrase1.big, .gbk, .jap, .ksc) into dir.
void WriteNeighbourListFixture(const std::string& dir, std::ostream& out);

}  // namespace ocrtool
