// Commonness of English words from the scowl word lists: each list file "<spelling>-<kind>.<level>"
// holds the words of one size level, 10 the most common, 95 the rarest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace dicteng {

// Lower-cased word -> the smallest level of any list that holds it (in any letter case).
using WordLevels = std::unordered_map<std::string, uint8_t>;

// Where the scowl lists are installed.
inline constexpr const char* kDefaultScowlDirectory = "/usr/share/dict/scowl";

// The list files that count: the spellings shared by all (english), American, and the American
// variants; each kind of list (words, upper, proper names, contractions, abbreviations). Answers the
// level of a file name it takes, nullopt for others.
std::optional<uint8_t> scowlListLevel(const std::string& fileName);

// Adds the words of one list's text at `level`. Lines with bytes outside ASCII are skipped.
void addScowlList(const std::string& text, uint8_t level, WordLevels& levels);

// Reads every list of `dir` that scowlListLevel takes; nullopt and `error` when the folder cannot be
// read or holds no list.
std::optional<WordLevels> readScowlLevels(const std::string& dir, std::string* error);

}  // namespace dicteng
