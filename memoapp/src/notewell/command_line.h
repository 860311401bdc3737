// NotewellMac's command line:
//   NotewellMac [--headless] [--answer N] [--set KEY=VALUE ...]
//   NotewellMac --version | --help
// --version prints the program's name and version and ends.
// --set writes one of NotewellMac's user defaults (com.quorvine.notewellmac) before start: YES or NO a
// boolean, else an integer, a float, or a string. --answer gives the button number (from 1) with which
// alerts are answered; given again, later alerts take the later answers. Other arguments stay among the
// process arguments.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/value.h"

namespace notewell {

struct CommandLine {
    bool headless = false;
    std::vector<int> answers;
    std::vector<std::pair<std::string, platform::Value>> settings;
    bool help = false;
    bool version = false;
};

inline constexpr const char* kNotewellUsage =
    "usage: NotewellMac [--headless] [--answer N] [--set KEY=VALUE ...]\n"
    "       NotewellMac --version | --help\n";

// False with the reason for a command line that is not of this form.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string* error);

// The value a --set text stands for.
platform::Value settingValue(const std::string& text);

}  // namespace notewell
