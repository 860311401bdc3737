// `ocrlangdata wordlist` for the 16-bit lists: UTF-8 words on stdin, one a line, each turned into its list
// word; a line that is no list word is reported by its number and left out.
#pragma once

#include <string>
#include <vector>

namespace ocrlangdata {

struct WideWordlistForm {
    const char* file;  // dict_th.dat, dict_vn.dat, dict_ar.dat
    const char* rule;  // what a list word is, for the report of a rejected line
    std::u16string (*listWord)(const std::u32string& entry);  // empty: not a list word
    std::string (*list)(const std::vector<std::u16string>& words);
};

// Writes DIR/file from stdin; 1 when a line was rejected or the file cannot be written, else 0.
int wideWordlistCommand(const WideWordlistForm& form, const std::string& out);

}  // namespace ocrlangdata
