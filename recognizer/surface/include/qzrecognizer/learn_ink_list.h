// LearnInkList: the ink of every learn string, as the learn-string manager shows and replays it. One group
// per learn record, in record order; each group is a sentence-format point list ending with (-1, 0). It is
// kept in the ink file beside the learn file, every entry 4 bytes (x, y signed 16-bit, little-endian).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hwrkernel/hwr_types.h"
#include "qzrecognizer/strokes.h"

namespace recognizer {

class LearnInkList {
  public:
    // The learn file's path with its extension replaced by "ink".
    static std::string inkFilePath(const std::string& learnPath);

    // Replaces the list with the file's entries; an empty list when the file is absent or unreadable.
    void loadLearnStringShowStroke(const std::string& inkPath);
    // Writes the list atomically; with no ink the old file is removed and an empty one written.
    bool saveLearnStringShowStroke(const std::string& inkPath) const;

    const std::vector<point_type>& entries() const { return entries_; }
    std::int64_t length() const { return static_cast<std::int64_t>(entries_.size()); }

    // Index of the first entry of the row's group; none for a negative row, a row past the last group, an
    // empty list, or when the row's start would lie past the end.
    std::optional<std::size_t> getShowStrokesWithIndex(std::int64_t row) const;
    // Entries from `start` up to and including the first (-1, 0) (to the end of the list when none); 0 when
    // start lies past the end.
    std::int64_t getCountWithpPointType(std::size_t start) const;

    void appendLearnStringStrokes(const StrokeList& strokes);
    void removeLearnStringStrokeWithIndex(std::int64_t row);

  private:
    std::vector<point_type> entries_;
};

}  // namespace recognizer
