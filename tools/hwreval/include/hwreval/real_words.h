// hwreval real-words: real word ink (one JSON object a line with "word" and "strokes") read back by the
// English word API (`hwr word --single`) and the sentence road (`hwr word`), as written or scaled to the
// writing heights of a pad and a panel.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hwrdata/ink.h"

namespace hwreval {

struct RealWordsOptions {
    std::string file;          // the word ink
    std::string data;          // the recognition data file
    std::string hwr;           // the hwr program
    std::vector<int> heights;  // --heights: ink heights to scale each word to; as written when empty
};

// One real word sample.
struct RealWord {
    std::string word;
    hwrdata::IntInk ink;
};

// Reads the samples of a JSON lines file; false and `error` (with the line number) when a line is not an
// object with a "word" string and a non-empty "strokes" array of [x, y] points.
bool readRealWords(const std::string& path, std::vector<RealWord>* out, std::string* error);

// The ink scaled (aspect kept) so that its box is `height` units high, its box's corner at (margin,
// margin), repeated points after rounding dropped.
hwrdata::IntInk scaleInkToHeight(const hwrdata::IntInk& ink, int height, int margin = 10);

// Edit distance of a reading against the word and the misreadings it holds: each run of unmatched
// letters of an alignment that minimises the edits, written "written>read" ("d>cl", "b>", ">i"); a run
// of more than three letters a side is given as its single edits.
struct Misreading {
    int edits = 0;
    std::vector<std::string> runs;
};
Misreading alignReading(const std::string& word, const std::string& read);

// The figures of one road over a set of words.
struct RoadScore {
    size_t words = 0, top1 = 0, top10 = 0;
    double characters = 0;  // mean over words of 1 - edits / letters, at least 0 each
    double msPerWord = 0;   // wall time of the road's run less the program's start-up, per word
    std::map<std::string, int> misreadings;
    void add(const std::string& word, const std::vector<std::string>& readings);
    double characterAccuracy() const { return words ? characters / static_cast<double>(words) : 0; }
};

// The 20 (or `count`) most frequent misreadings, most frequent first, ties by text.
std::vector<std::pair<std::string, int>> topMisreadings(const std::map<std::string, int>& counts,
                                                        size_t count = 20);

// The readings of the sentence road's output for `count` ink lines: each sample's sentence text (a line
// with "text" and no "line"; an "error" line counts as read empty) and, per sample, its letters as
// "x[left,top,right,bottom]" joined by spaces.
void readSentenceOutput(const std::vector<std::string>& lines, size_t count, std::vector<std::string>* texts,
                        std::vector<std::string>* letters);

// Prints for each height (or the ink as written) one line a road with top-1, top-10, character accuracy
// and time a word, every miss with what was read (the sentence road's letters with their boxes), and the
// 20 most frequent misreadings of each road. 0, or 1 when the file, the data or the recogniser fails.
int runRealWords(const RealWordsOptions& options);

}  // namespace hwreval
