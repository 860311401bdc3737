// Letters and digits as people write them where no font draws them so: drawn point by point (a wide c with
// a long lower arm, e and a with their exit tails, h and n in one stroke that retrace the stem, m, n and r
// with a lead-in and pointed valleys, M and N from the top of the left leg, a looped f and d, school print
// that starts at the top and retraces, B P R with the stem drawn up, s and t with a lead-in, u as a cup, v
// and w pointed, x as a hump and a slash, y with a looped tail, z crossed, a 1 with its flag, 4 open and
// closed, a crossed 7, a one-stroke 6).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hwrdata/source_char.h"

namespace hwrdata {

// A drawing: strokes separated by '|', each a list of "x,y" points on a grid where y 0 is the capital
// line, 6 the middle line, 12 the base line and 18 the descender line (x from 0, one unit as wide as one
// high). The stroke runs smoothly through its points; a point given twice is a corner. nullopt and `error`
// for a point that does not parse or a stroke of one point.
std::optional<Strokes> drawnStrokes(const std::string& drawing, std::string* error);

// The source name of the drawn forms and of the joined forms.
inline constexpr const char* kDrawnSource = "drawn";

// The character `code` drawn as `drawing`, named `form`: its script that of the code, its source "drawn".
// nullopt, and a line naming the code in `errors`, for a drawing that does not parse.
std::optional<SourceChar> drawnChar(char code, std::string form, const std::string& drawing,
                                    std::vector<std::string>* errors);

// True for a character whose drawn forms replace the others (the grave accent, whose font form is a curl).
bool drawnReplaces(char32_t code);

// Every drawn form, in the source box as the Hershey letters lie in it. `errors` gets one line per drawing
// that does not parse.
std::vector<SourceChar> buildDrawnForms(std::vector<std::string>* errors);

}  // namespace hwrdata
