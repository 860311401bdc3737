// How the command-line tools read their arguments: long options ("--name", "--name VALUE" or
// "--name=VALUE") and single-letter ones over getopt_long, other arguments kept in the order given, "--help"
// printing the tool's usage, and one form for every usage error the reading finds:
// "PROGRAM: WHAT; see PROGRAM --help", exit status 2, and nothing done.
//
// A tool with subcommands reads its own options with one CommandLine that stops at the first argument (the
// subcommand), then the subcommand's options with another over what is left.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace toolcli {

// The exit status of a usage error.
constexpr int kUsageStatus = 2;

// "PROGRAM: WHAT; see PROGRAM --help"
std::string usageLine(const std::string& program, const std::string& what);

class CommandLine {
  public:
    // `usage` is printed as it stands for --help; it ends with a newline.
    CommandLine(std::string program, std::string usage);

    // Names are written as on the command line: "--name", or "-x" for a single letter.
    CommandLine& flag(const std::string& name, std::function<void()> seen);
    CommandLine& flag(const std::string& name, bool* seen);
    // An option with a value; the handler runs each time it is given, in order with the other arguments.
    CommandLine& option(const std::string& name, std::function<void(const std::string&)> value);
    // The last value given wins.
    CommandLine& option(const std::string& name, std::string* value);
    // Every value given, in order.
    CommandLine& option(const std::string& name, std::vector<std::string>* values);
    // Every argument after the option, as they stand, goes to `after` and reading ends there.
    CommandLine& rest(const std::string& name, std::function<void(const std::vector<std::string>&)> after);
    CommandLine& rest(const std::string& name, std::vector<std::string>* after);
    // Arguments that are not options go to the handler as they come, instead of arguments().
    CommandLine& onArgument(std::function<void(const std::string&)> argument);
    // Reading ends at the first argument that is not an option; it and all after it are remaining().
    CommandLine& stopAtArgument();

    // Reads the arguments (the program's name left out). Nothing when the tool goes on; otherwise its exit
    // status: 0 after --help (the usage on `out`), kUsageStatus after a usage error (its line on `err`).
    // Exceptions from the handlers pass through.
    std::optional<int> parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    std::optional<int> parse(int argc, char** argv, std::ostream& out, std::ostream& err);

    // A usage error the tool finds after reading, in the same form: its line on `err`, kUsageStatus back.
    int error(std::ostream& err, const std::string& what) const;

    const std::vector<std::string>& arguments() const { return arguments_; }
    const std::vector<std::string>& remaining() const { return remaining_; }
    const std::string& program() const { return program_; }
    const std::string& usage() const { return usage_; }

  private:
    struct Declared {
        std::string name;
        bool takesValue = false;
        bool takesRest = false;
        std::function<void(const std::string&)> handler;
        std::function<void(const std::vector<std::string>&)> rest;
    };
    CommandLine& declare(Declared d);

    std::string program_;
    std::string usage_;
    std::vector<Declared> declared_;
    std::function<void(const std::string&)> onArgument_;
    bool stopAtArgument_ = false;
    std::vector<std::string> arguments_;
    std::vector<std::string> remaining_;
};

}  // namespace toolcli
