// The ocr tool's character-recognition commands: `mode` decodes mode words into recognition options,
// `post` runs the line post-processing on a line given as JSON, `line` recognises an image as one line.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace ocrtool {

bool IsCharrecCommand(const std::string& command);
// Throw UsageError (usage_error.h) for a usage error, std::runtime_error for malformed input or an
// unreadable file; return the exit code.
int CharrecCommand(const std::string& command, const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out);

}  // namespace ocrtool
