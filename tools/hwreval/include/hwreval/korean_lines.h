// hwreval lines --kind korean: lines of held-out Hangul read back by `hwr line`.
#pragma once

#include "hwreval/lines_command.h"

namespace hwreval {

// Lines of 5 to 10 syllables drawn at random from KS X 1001, `options.lines` of them, and as many lines of
// `options.wordsPerLine` words of the Korean word list (2 to 4 KS X 1001 syllables each), each syllable in a
// held-out form, read by `hwr line` on `options.data`. Prints "lines korean ... accuracy=F" and "lines
// korean-words ... accuracy=F"; 0, or 1 when the syllables, the words or the recogniser fail.
int runKoreanLines(const LinesOptions& options);

}  // namespace hwreval
