// hwreval words: the English word recogniser on held-out word samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hwreval/word_samples.h"

namespace hwreval {

struct WordsOptions {
    std::string data;
    std::string hwr;
    std::string wordList = "/usr/share/dict/american-english";
    std::string tesseract_program = "tesseract";
    size_t count = 200;
    uint64_t seed = 1;
    bool tesseract = true;
    bool verbose = false;                 // each word missed, with what the recogniser read, on stderr
    std::string keepInk;                  // when set, each style's ink lines are kept there as STYLE.jsonl
    std::string handForms;                // the hand forms file (hand_forms.h); the default one when empty
    std::vector<std::string> wordsGiven;  // --words: these words in place of the list's
    // How the samples are written; `--defer-share` sets the share written with their dots and bars last.
    WordInkSettings ink;
};

// Prints one line per style: words STYLE n=N top1=F list=F sentence=F ms=F tesseract=F, for Hershey print
// and script (the fonts the letter templates come from) and for hand-print and hand-joined (the hand
// forms, which no template comes from). 0, or 1 when the data, the word list, the fonts or the hand forms
// cannot be read or the recogniser cannot run.
int runWords(const WordsOptions& options);

}  // namespace hwreval
