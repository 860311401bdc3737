// The Vietnamese word pass on classes: each unlisted word of a line is repaired by trying the other
// candidates of its doubtful letters (and of a punctuation mark joined to it) until it is a listed word.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::vietnamese {

inline constexpr int kWordTextUnits = 22;  // 21 codes and the terminator

// Cuts the next word out of a line's records from `start`: the lower-cased codes of the records up to a
// space entry or a punctuation class 62..93 (the guillemets are word characters; a slash between two word
// records joins them when `slashJoins`), at most 21 codes zero-terminated in `word`. `first` gets the word's
// first record (null when none is left), `next` the record after the one that ended it. 1.
int ExtractNextWord(ComponentRecord* start, ComponentRecord** first, ComponentRecord** next,
                    std::uint16_t* word, bool slashJoins);
// Tries the record's other candidates at `position` of `word` (its first candidate's code there) in rank
// order; 1 when one makes the word a listed word and has been promoted to the top, else 0.
int CorrectWordByCandidates(const LineRecognitionContext* context, ComponentRecord* record,
                            const std::uint16_t* word, int position, bool slashJoins);
// The pass over the line's words.
void CorrectWordsByLexicon(const LineRecognitionContext* context, ComponentRecord* group, bool slashJoins);

}  // namespace alphaline::vietnamese
