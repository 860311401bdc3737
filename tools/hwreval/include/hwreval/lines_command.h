// hwreval lines: held-out lines of Chinese dictionary words and of random characters, read back by `hwr
// line` from the full data file and from one built without phrase dictionaries; and lines of digits, from
// the builder's digit forms and from the hand forms, read with the digits type and the data's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hwrdata/sources.h"
#include "hwreval/sample_writer.h"

namespace hwreval {

struct LinesOptions {
    std::string data, noPhrasesData, hwr;
    std::string essay = "/usr/share/rime-data/essay.txt";
    size_t lines = 100;    // lines of each kind
    int wordsPerLine = 3;  // dictionary words of 2 to 4 characters a word line
    uint64_t seed = 0x4C494E4553ull;
    std::string handForms;  // the hand forms file (hand_forms.h); the default one when empty
};

// What `hwr line` made of a set of lines: mean character accuracy, lines read empty and lines read longer
// than written.
struct LineScore {
    size_t lines = 0, empty = 0, longer = 0;
    double accuracy = 0;
};
LineScore scoreLines(const std::vector<std::u32string>& truths, const std::vector<std::string>& output);

// Character accuracy of a reading against the truth: 1 - edit distance / truth length, at least 0.
double characterAccuracy(const std::u32string& truth, const std::u32string& read);

// Ink of a line: the characters' held-out writings side by side, each in its own cell.
hwrdata::IntInk lineInk(const std::vector<const hwrdata::SourceChar*>& chars, const SampleSettings& settings,
                        int line);

// Prints "lines KIND FILE n=N accuracy=F" for the word and random lines on each file. 0, or 1 when a
// source, the word list or the recogniser fails.
int runLines(const LinesOptions& options, const std::vector<hwrdata::SourceChar>& chars,
             const hwrdata::CharMetadata& meta);

}  // namespace hwreval
