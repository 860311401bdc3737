// Gesture shapes in the source box, drawn with evenly spaced points so they resample like pen ink.
#include "hwrdata/gestures.h"

#include <cmath>

namespace hwrdata {

namespace {

Stroke polyline(std::initializer_list<Point> corners) {
    Stroke s(corners);
    return resampleByLength(s, 25.0);
}

SourceChar gesture(char32_t code, Stroke stroke) {
    SourceChar c;
    c.code = code;
    c.script = Script::Gesture;
    c.strokes = {std::move(stroke)};
    return c;
}

}  // namespace

std::vector<SourceChar> buildGestures() {
    return {
        gesture(kGestureReturn, polyline({{800, 250}, {800, 650}, {150, 650}})),
        gesture(kGestureBackspace, polyline({{900, 520}, {100, 480}})),
        gesture(kGestureSpace, polyline({{150, 400}, {150, 700}, {850, 700}, {850, 400}})),
        gesture(kGesture10, polyline({{200, 750}, {200, 300}, {850, 300}})),
    };
}

}  // namespace hwrdata
