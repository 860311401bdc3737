// Ink as JSON lines: {"strokes": [[[x, y], ...], ...]} in writing-area coordinates, y down.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hwrtool {

// Parses one line into a page-format point list (strokes ended by (-1, -1), the list by (-2, -2)).
// False with `error` set for bad JSON, no strokes, or coordinates outside 0 .. 32767.
// Appends code point `cp` to `s` in UTF-8.
void append_utf8(std::string& s, uint32_t cp);

bool parse_ink_line(const std::string& line, std::vector<point_type>* points, std::string* error);

}  // namespace hwrtool
