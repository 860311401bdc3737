// Usage errors of ocr's commands. Every one is told in the tools' one form, "ocr: WHAT; see ocr --help",
// with exit status 2, and found before the command reads or writes anything.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "toolcli/command_line.h"
#include "toolcli/ocr_language.h"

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

// The engine's language id of --lang TEXT, read as every tool reads the OCR languages' names, among the ids
// of `accepted` (every language when it is empty); a wrong name is a usage error that lists the names taken.
inline int LanguageIdOf(const std::string& text, const std::vector<int>& accepted = {}) {
    std::string error;
    const toolcli::OcrLanguage* language = toolcli::readOcrLanguage(text, &error, accepted);
    if (language == nullptr) throw UsageError{error};
    return language->id;
}

// The one form of `what` on `err`; returns the exit status of a usage error.
inline int reportUsage(std::ostream& err, const std::string& what) {
    err << toolcli::usageLine("ocr", what) << '\n';
    return toolcli::kUsageStatus;
}

}  // namespace ocrtool
