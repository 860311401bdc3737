// A word list written by the data tool for a test: `ocrlangdata wordlist NAME --out DIR` fed one line a word.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace alphaline::testing {

// Writes `lines` as the list `name` into `dir`; false when the tool rejects a line or cannot write.
inline bool WriteListWithDataTool(const std::filesystem::path& dir, const std::string& name,
                                  const std::vector<std::string>& lines) {
    const std::string command = std::string(ALPHALINE_OCRLANGDATA) + " wordlist " + name + " --out '" +
                                dir.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe) return false;
    for (const std::string& l : lines)
        std::fprintf(pipe, "%s\n", l.c_str());
    return ::pclose(pipe) == 0;
}

}  // namespace alphaline::testing
