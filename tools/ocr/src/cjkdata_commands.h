// The ocr tool's commands on the CJK classifiers' data files: `data FILE...` shows a file's layout and
// checks it, `fixture DIR` writes small files in the four layouts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ocrtool {

bool IsCjkDataCommand(const std::string& command);
// Throw UsageError (usage_error.h) for a usage error, std::runtime_error for a file that cannot be read or
// written; return the exit code.
int CjkDataCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out);

}  // namespace ocrtool
