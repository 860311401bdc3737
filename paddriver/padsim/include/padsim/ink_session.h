// Writing ink on an emulated pad: ink items (one character or word each, as the ink JSON lines hold them,
// in writing-area coordinates with y down) become a pad session in which the items are written one after
// another, side by side along one line as a writer would, at the pad's aspect ratio and sampling rate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "padsim/pad_session.h"

namespace padsim {

using InkPoint = std::pair<double, double>;
using InkStroke = std::vector<InkPoint>;
struct Ink {
    std::vector<InkStroke> strokes;
};

// One ink line {"strokes": [[[x, y], ...], ...]} of any numbers (inklines::readInkLine), its empty strokes
// left out; false (with the reason) for anything else, `ink` then as it was.
bool parseInkLine(const std::string& line, Ink& ink, std::string* error);

struct InkWriting {
    // The writing area that the whole pad maps to (the application's, 1336 x 800: the pad's aspect ratio).
    double areaWidth = 1336;
    double areaHeight = 800;
    // Each item is scaled into a square cell at most this part of the area's height, and the cells are
    // laid side by side along the middle of the pad with this part of a cell between them.
    double cellHeightFraction = 0.45;
    double cellGapFraction = 0.15;
    double penSpeed = 600;           // writing-area units a second
    std::int64_t strokeGapMs = 150;  // pen in the air between two strokes of an item
    std::int64_t itemGapMs = 800;    // between items: longer than a recogniser's wait after the last stroke
    int minimumDownSamples = 4;      // a dot still gives the pad's filter something to deliver
    std::uint8_t pressure = 160;     // while the pen touches (MosArt)
    std::int64_t keyHoldMs = 120;    // how long an end key stays pressed
};

// The sampling period of each family's pad.
std::int64_t familySamplePeriodMs(PadFamily family);

// With endKey (a status key bit), one press and release of that key follows the last item.
PadSession writeInkSession(const std::vector<Ink>& items, PadFamily family,
                           std::optional<std::uint8_t> endKey = {}, const InkWriting& writing = {});

}  // namespace padsim
