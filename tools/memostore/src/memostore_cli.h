// The memostore command: the memo store under the current HOME from the command line. Output is JSON lines
// on `out`; errors go to `err` and give a non-zero result (1 for a failed operation, 2 for a usage error).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace memostore_cli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace memostore_cli
