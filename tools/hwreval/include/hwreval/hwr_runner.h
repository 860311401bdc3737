// Runs the recogniser's command-line front, `hwr recognize`, over a file of ink lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hwreval {

struct RecognizerRun {
    std::vector<std::string> lines;  // one output line per input line
    double seconds = 0;              // wall time of the whole run, start-up and data loading included
};

// The writing box of a run: the cell the samples are drawn in (left, top, right, bottom).
struct WritingBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// `hwr recognize --data DATA [--type HEX] [--writing-box L,T,R,B]` with `input` as its standard input
// (spawned directly, no shell). nullopt and `error` when it cannot be started or exits with a status other
// than 0 or 1 (1 means some lines were not valid ink).
std::optional<RecognizerRun> runRecognizer(const std::string& hwr, const std::string& data,
                                           const std::string& input, std::optional<uint32_t> type,
                                           std::string* error, std::optional<WritingBox> box = std::nullopt);

// The arguments of such a run after the program's name.
std::vector<std::string> recognizerArguments(const std::string& data, std::optional<uint32_t> type,
                                             std::optional<WritingBox> box);

// Runs a program (looked up on PATH when not a path) with `input` as stdin ("" for none) and its stdout
// collected (stderr dropped when quiet). nullopt and `error` when it cannot start or exits other than 0 or 1.
std::optional<RecognizerRun> runProgram(std::vector<std::string> args, const std::string& input,
                                        std::string* error, bool quiet = false);

// The hwr program next to this one.
std::string siblingProgram(const std::string& name);

}  // namespace hwreval
