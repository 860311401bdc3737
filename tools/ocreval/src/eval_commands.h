// The subcommands of ocreval and what they share: option reading, scoring and running the readers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ocreval {

int GlyphsCommand(const std::vector<std::string>& args);
int LinesCommand(const std::vector<std::string>& args, const char* self);
// CJK classifier files measured on single characters of a held-out font.
int CharsCommand(const std::vector<std::string>& args);
// The Hangul verifier's checks on every KS X 1001 syllable rendered alone.
int HangulCommand(const std::vector<std::string>& args);
// Whole pages of held-out prose through the front, `ocr page` and tesseract.
int PagesCommand(const std::vector<std::string>& args, const char* self);
// The engine's version and the slots of its tables still on a stand-in, as `ocr version` prints them.
int VersionCommand();

// Every command's usage, for --help.
std::string Usage();
// A usage error in the form every tool gives: "ocreval: WHAT; see ocreval --help" on stderr; answers 2.
int UsageError(const std::string& what);
// The command's "--name VALUE" options (each of `known` takes a value) read through toolcli, the last of
// one name winning: nothing when the command goes on, else its exit status (0 after --help printed the
// usage, 2 after a usage error, an argument that is no option among them).
std::optional<int> ReadOptions(const std::string& command, const std::vector<std::string>& args,
                               const std::vector<std::string>& known,
                               std::map<std::string, std::string>* options,
                               const std::vector<std::string>& flags = {});
bool IntegerOption(const std::map<std::string, std::string>& options, const std::string& name, int* value);
// The engine's language id of --lang NAME, read as every tool reads the OCR languages' names (English, eng,
// en, zh_CN, 5, ...): false when --lang is missing, and false with the names taken printed as a usage error
// when it names no language.
bool LanguageOption(const std::map<std::string, std::string>& options, int* id);

// Levenshtein distance between two texts of bytes or code points.
template <typename Text>
std::size_t EditDistance(const Text& a, const Text& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// A program run by its argument vector (never a shell), its standard output and error written to the
// two paths and read back. `started` is false when it could not start or be waited for; `exitCode` is
// -1 when a signal ended it.
struct Run {
    bool started = false;
    int exitCode = -1;
    std::string out, err;
};
Run RunProgram(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath);

}  // namespace ocreval
