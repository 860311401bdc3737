// What a reader read in place of a page's characters: the truth and the reading aligned by edit distance,
// each run of edits between two matching characters counted as one confusion (a ligature read as one letter
// is "fi" -> "h", a letter dropped "l" -> "").
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <utility>

namespace ocreval {

class PageConfusions {
  public:
    // Adds the confusions of one reading of a text, both without spaces and line breaks.
    void Add(const std::u32string& truth, const std::u32string& read);
    // The `limit` most frequent confusions, a line each: the truth, the reading, how often, and their share
    // of every edit added.
    void Print(std::ostream& out, std::size_t limit) const;
    // How often the truth `from` was read `to`.
    int Count(const std::u32string& from, const std::u32string& to) const;

  private:
    std::map<std::pair<std::u32string, std::u32string>, int> counts_;
    double edits_ = 0;
};

}  // namespace ocreval
