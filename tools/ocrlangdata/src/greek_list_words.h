// The English words of the Greek build's list, for the Latin runs of Greek lines.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace ocrlangdata {

// The shortest English word the Greek list takes, in letters. The Latin forms of the commonest Greek words
// are one confusion rewrite from short English words (την read as tnv from trio, και as kai from leaf, and
// με, που, μη, των from ire, non, on, two), and the Greek build's suggestions, which try the Latin form of
// a word whose Greek form is listed, wrote those English words in their place. The Latin words of Greek
// prose that short are mostly names and abbreviations, which the run pass reads by their letters.
constexpr std::size_t kShortestGreekListLatinWord = 5;

// The words of one English list (a word a line) that the Greek list takes: letters A-Z and a-z only, at
// least kShortestGreekListLatinWord of them.
std::vector<std::u32string> greekListEnglishWords(std::istream& lines);

}  // namespace ocrlangdata
