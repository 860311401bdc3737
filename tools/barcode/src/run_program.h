// Runs a program by argument vector (looked up on PATH, never through a shell) in a given folder and
// collects its standard output.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace barcodetool {

struct ProgramOutput {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
};

// Nothing when the program cannot be started. Standard error goes to /dev/null.
std::optional<ProgramOutput> RunProgram(const std::vector<std::string>& argv,
                                        const std::string& directory = {});

}  // namespace barcodetool
