// The English words of a Unihan definition, and the order in which the characters that carry one word are
// offered for it.
#pragma once

#include <string>
#include <vector>

namespace dictdb {

// One English word (or phrase) of a definition: its text, which sense it is in (senses are parted by ";"),
// and its place among the words of that sense (parted by ",").
struct Gloss {
    std::string text;
    int sense = 0;
    int place = 0;
};

// The words of `definition`, in order: notes in parentheses are dropped ("west(ern)" is "west", "(same
// as 嵐) mountain vapor" is "mountain vapor"), each word trimmed, and a word met again (in any case) kept
// only where it first came.
std::vector<Gloss> glossesOf(const std::string& definition);

// The first sense of `definition` as written ("east, eastern, eastward" of "east, eastern, eastward; ..."),
// the English a character translates to.
std::string firstSense(const std::string& definition);

// A character that carries a word, with what orders it among the others: the word in an earlier sense,
// then earlier in its sense, then the character in more common use, comes first.
struct Carrier {
    std::string traditional, simplified;
    int sense = 0, place = 0;
    long long frequency = 0;
};
// `carriers` in that order (stable: equal ones keep their order).
void rankCarriers(std::vector<Carrier>& carriers);

}  // namespace dictdb
