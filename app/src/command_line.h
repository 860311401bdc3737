// TolvaneMac's command line:
//   TolvaneMac [--headless] [--replay FILE] [--answer N] [--open FILE] [--set KEY=VALUE ...]
//   [--webview-dir DIR] [Make a memo]
//   TolvaneMac --version | --help
// --version prints the program's name and version and ends.
// --webview-dir writes each page the dictionary window loads into DIR as NNNN.html (DIR is made when
// missing).
// --set writes a user default before start: YES or NO a boolean, else an integer, a float, or a string.
// --answer gives the button number (from 1) with which alerts are answered; given again, later alerts take
// the later answers. --open FILE answers open panels the same way, with that file; headless, a panel without
// one is cancelled. Arguments that are not options stay among the process arguments, so "Make a memo" is
// seen when it comes last.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/value.h"

namespace tolvane {

struct CommandLine {
    bool headless = false;
    std::optional<std::string> replay;
    std::vector<int> answers;
    std::vector<std::string> openFiles;
    std::optional<std::string> webViewDir;
    std::vector<std::pair<std::string, platform::Value>> settings;
    bool help = false;
    bool version = false;
};

inline constexpr const char* kTolvaneUsage =
    "usage: TolvaneMac [--headless] [--replay FILE] [--answer N] [--open FILE] [--set KEY=VALUE ...] "
    "[--webview-dir DIR] [Make a memo]\n"
    "       TolvaneMac --version | --help\n";

// False with the reason for a command line that is not of this form.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string* error);

// The value a --set text stands for.
platform::Value settingValue(const std::string& text);

}  // namespace tolvane
