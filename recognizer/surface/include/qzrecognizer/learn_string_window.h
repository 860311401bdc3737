// The learn-string manager window as the recogniser drives it. The windows belong to the application,
// which gives the recogniser a maker of them; while one runs, the recogniser passes it pen reports and
// the clearing of strokes.
#pragma once

#include <functional>
#include <memory>

#include "platform/geometry.h"

namespace recognizer {

class QZRecognizer;

class LearnStringWindow {
  public:
    virtual ~LearnStringWindow() = default;
    // Runs the window modally; returns when it closes.
    virtual long runModal() = 0;
    // A pen report in pad units (0 to 65535 on both axes).
    virtual void addPoint(platform::Point padPoint, bool penDown) = 0;
    // Clears the ink of the writing window, if one is open.
    virtual void cleanStroke() = 0;
};

// Makes the manager window over a recogniser's plain kernel, handle and last configuration.
using LearnStringWindowMaker = std::function<std::unique_ptr<LearnStringWindow>(QZRecognizer&)>;

}  // namespace recognizer
