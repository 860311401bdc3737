// Reader of Hershey vector fonts in the .jhf text form of the hershey-fonts-data package. Each glyph is a
// plotter path: pen-down runs ("paths") in Hershey units, y growing downwards, origin at the glyph centre.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hwrdata/ink.h"

namespace hwrdata {

struct HersheyGlyph {
    int left = 0;
    int right = 0;
    std::vector<Stroke> paths;
};

// Where the fonts are installed; $HWR_HERSHEY_DIR overrides it.
std::string defaultHersheyDirectory();

// Parses a whole .jhf file: a 5-column glyph number, a 3-column vertex count, then that many coordinate
// pairs (letters offset from 'R', " R" lifting the pen), a glyph possibly continued over several lines.
// nullopt and `error` when a glyph is cut short or holds characters outside the coordinate range.
std::optional<std::vector<HersheyGlyph>> parseHershey(const std::string& text, std::string* error);

// Reads and parses a font file by name (for example "futural") from `dir`.
std::optional<std::vector<HersheyGlyph>> loadHersheyFont(const std::string& dir, const std::string& name,
                                                         std::string* error);

// Places Hershey units into the source box: the glyph origin at the box centre, `emUnits` Hershey units
// across the box.
Strokes hersheyToSource(const std::vector<Stroke>& paths, double emUnits = 32.0);

}  // namespace hwrdata
