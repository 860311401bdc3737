// The phrase pass of the CJK line recognizers: a lattice over a line (or a run of it) whose cells are the
// characters with their candidates and the runs of 2 to 12 characters whose candidates spell dictionary
// phrases; the cheapest cut of the line into cells is found, and the chosen phrases' candidates are moved
// to the front of their characters' lists. The Chinese build then promotes function words between phrases
// and, on Big5 lines, measure words after numerals.
#pragma once

#include <cstdint>
#include <vector>

#include "ocrcharrec/phrase_dictionary.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace ocr {

inline constexpr int kPh30MaxLine = 79;
inline constexpr int kPh30MaxSpan = 12;
inline constexpr int kPh30CellCandidates = 10;
inline constexpr int kPh30KeptPaths = 5;
inline constexpr int kPh30Paths = 10;
inline constexpr int kPh30Results = 5;
inline constexpr std::uint32_t kPh30NoCell = 1000000;
inline constexpr std::uint16_t kPh30CutOff = 2500;  // candidates further than this end a phrase scan
// A phrase does not read a character as a lower candidate when the top reading is clearly better: the
// candidate's distance is more than this percentage of the top's and more than the phrase's bonus per
// character (30 k^2 for k characters) above it. The ratio follows whatever scale the classifier files are
// trained to; the bonus margin still lets a phrase take candidates a few units off on small distances.
inline constexpr int kPh30ClearlyBetterPercent = 130;  // percent of the top candidate's distance, Chinese
// The Japanese and Korean dictionaries list many short words of kana or Hangul that differ from common text
// by one look-alike syllable (ション read シコン, 見つかり read 見つがり, プライマリ read フライマリ), so
// their phrases take a lower candidate only nearer the top: the dev faces' pages read 2.47 % of
// the Japanese and 14.59 % of the Korean characters wrong at 130, 2.35 % and 14.14 % at 110 (2.36 and 14.18
// at 100); the Chinese ones read worse at 110 (7.15 -> 7.20 and 5.85 -> 6.04 %).
inline constexpr int kPh30KanaHangulClearlyBetterPercent = 110;  // percent, language indexes 3 and 4

struct Ph30Cell {
    PackedRect box{};
    std::uint16_t boxExtra = 0;
    bool nonCjk = false;
    int count = 0;
    // Span 1: the candidates' Unicode values; longer spans: the chosen candidate position of each character
    // as a decimal digit, first character first.
    std::uint64_t values[kPh30CellCandidates] = {};
    std::uint16_t distances[kPh30CellCandidates] = {};
    std::uint32_t best = kPh30NoCell;
};

// A kept partial path: its cost, the span of its last cell and the rank of its predecessor.
struct Ph30PathEntry {
    std::uint64_t cost;
    int span;
    int predecessor;
};

// A cut of the line into cells (cell indices, reading order) and, for a result, the candidate chosen in
// each cell.
struct Ph30Path {
    std::uint64_t cost = 0;
    std::vector<int> cells;
    std::vector<int> choices;
};

struct Ph30Lattice {
    int length = 0;  // L, the characters
    int rows = 0;    // R, L rounded up to a multiple of 4
    int languageIndex = 0;
    std::vector<OcrNode*> nodes;
    std::vector<Ph30Cell> cells;  // R x 12: start + (span - 1) R
    std::vector<std::uint8_t> marks;
    std::vector<Ph30PathEntry> table;  // (r, p): kPh30KeptPaths entries
    std::vector<std::uint8_t> tableCount;
    std::vector<Ph30Path> paths;
    std::vector<Ph30Path> results;

    Ph30Cell& Cell(int start, int span) { return cells[static_cast<std::size_t>(start + (span - 1) * rows)]; }
    const Ph30Cell& Cell(int start, int span) const {
        return cells[static_cast<std::size_t>(start + (span - 1) * rows)];
    }
    int CellIndex(int start, int span) const { return start + (span - 1) * rows; }
    int StartOf(int index) const { return index % rows; }
    int SpanOf(int index) const { return index / rows + 1; }
};

// Allocates the lattice over the nodes; false when there are more than 79 or memory is short.
bool Ph30LatticeCreate(Ph30Lattice* lattice, const std::vector<OcrNode*>& nodes, int languageIndex);
// Fills the cells from the dictionary, finds the cheapest paths and ranks them into results.
void Ph30Search(Ph30Lattice* lattice, const Ph30Dictionary& dictionary);
void Ph30LatticeFill(Ph30Lattice* lattice, const Ph30Dictionary& dictionary);
void Ph30SpanCell(Ph30Lattice* lattice, const Ph30Dictionary& dictionary, int start, int span);
// Whether a phrase of `span` characters of the dictionary of `languageIndex` may read a character as its
// candidate `rank` in place of its top reading (rank 0 always).
bool Ph30ReplacementAllowed(const Ph30Cell& character, int rank, int span, int languageIndex);
void Ph30PathSearch(Ph30Lattice* lattice);
void Ph30CollectPaths(Ph30Lattice* lattice);
void Ph30RankResults(Ph30Lattice* lattice);
// Moves the best result's chosen candidates to the front of their characters.
void Ph30ApplyBest(Ph30Lattice* lattice);
// Function words (flags 0x1000 horizontal, 0x2000 vertical, plus the language index) and, for Big5,
// measure words after numerals.
void Ph30PostRules(Ph30Lattice* lattice, OcrNodeList* tree, OcrNode* line, int flags);
// Moves candidate i (0 < i < count) to the front; the codes and distances before it move one place back
// and distance 0 keeps its value.
void CandListPromote(OcrNode* node, int i);

// The passes over one line node: Chinese (simplified: GB, else Big5), Japanese and Korean. 1 when the pass
// ran, 0 when the dictionary cannot be loaded or the lattice cannot be built (the line keeps its
// candidates). The image is not read.
int Ph30Apply(OcrImage image, OcrNodeList* tree, OcrNode* line, int simplified, int orientation,
              int readingDirection);
int Ph30ApplyJapanese(OcrImage image, OcrNodeList* tree, OcrNode* line, int orientation,
                      int readingDirection);
int Ph30ApplyKorean(OcrImage image, OcrNodeList* tree, OcrNode* line, int orientation, int readingDirection);

// The built-in code tables of the Chinese follow-up rules (Big5 engine codes).
bool Ph30IsFunctionWord(EngineCharCode code);
bool Ph30IsNumeral(EngineCharCode code);
bool Ph30IsMeasureWord(EngineCharCode code);

}  // namespace ocr
