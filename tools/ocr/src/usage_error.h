// Usage errors of ocr's commands. Every one is told in the tools' one form, "ocr: WHAT; see ocr --help",
// with exit status 2, and found before the command reads or writes anything.
#pragma once

#include <ostream>
#include <string>

#include "toolcli/command_line.h"

namespace ocrtool {

// Thrown where a command reads its arguments; `what` is WHAT of the one form.
struct UsageError {
    std::string what;
};

// WHAT for arguments that do not fit a command's usage "COMMAND ARGUMENTS..." (written with or without a
// leading "usage: ocr "): "COMMAND takes ARGUMENTS...", or "COMMAND takes no arguments".
inline std::string takes(std::string usage) {
    for (const std::string lead : {"usage: ", "ocr "})
        if (usage.rfind(lead, 0) == 0) usage.erase(0, lead.size());
    const std::size_t space = usage.find(' ');
    if (space == std::string::npos) return usage + " takes no arguments";
    return usage.substr(0, space) + " takes" + usage.substr(space);
}

// The one form of `what` on `err`; returns the exit status of a usage error.
inline int reportUsage(std::ostream& err, const std::string& what) {
    err << toolcli::usageLine("ocr", what) << '\n';
    return toolcli::kUsageStatus;
}

}  // namespace ocrtool
