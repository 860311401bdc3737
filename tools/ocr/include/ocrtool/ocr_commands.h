// The ocr tool's commands: version, decode, encode, binarise, inkmatch. `--data DIR` (default the resource
// directory) sets the engine's data directory. A usage error goes to `err` in the one form (usage_error.h,
// exit 2); other errors as "error: ..." (exit 1, no output file); a negative engine status prints "status N"
// (exit 1).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ocrtool {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ocrtool
