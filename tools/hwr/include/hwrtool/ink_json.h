// Ink as JSON lines: {"strokes": [[[x, y], ...], ...]} in writing-area coordinates, y down.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace hwrtool {

// Parses one line into a page-format point list (strokes ended by (-1, -1), the list by (-2, -2)).
// False with `error` set for bad JSON, no strokes, or coordinates outside 0 .. 32767.
bool parseInkLine(const std::string& line, std::vector<point_type>* points, std::string* error);

// Reports a line the command failed on: {"error": message} on `out`, "hwr: message" on `err`.
void reportLineError(std::ostream& out, std::ostream& err, const std::string& message);

// Calls `each` with the point list of every non-blank ink line of `in`. A line that does not parse is
// reported ({"error": why} on `out`, "hwr: ink line rejected: why" on `err`) and skipped; `each` answers
// false for a line it failed on. Returns the exit status: 1 when any line was rejected or failed, else 0.
int forEachInkLine(std::istream& in, std::ostream& out, std::ostream& err,
                   const std::function<bool(std::vector<point_type>& points)>& each);

}  // namespace hwrtool
