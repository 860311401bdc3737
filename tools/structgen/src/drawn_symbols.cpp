// Symbols of the structure recogniser's lists that no Hershey font draws, drawn here as a writer would
// write them, in the data builder's 1000-unit source box (y down):
//   0xA1A9 iteration mark, 0xA6C1 alpha, 0xA1B8 and 0xA1B9 corner brackets, 0xA1F3 white diamond,
//   0xA1A1 ideographic space (a faint tick), 0xA1A3 ideographic full stop, 0xA1F0 white circle,
//   0xA1FA to 0xA1FD arrows right, left, up and down, 0xA1C1 multiplication sign, 0xA1C2 division sign,
//   0xA1C0 plus-minus, 0xA3A4 full-width yen sign.
#include <cmath>

#include "drawn_symbols.h"

namespace structgen {

using hwrdata::Point;
using hwrdata::Stroke;
using hwrdata::Strokes;

namespace {

Stroke line(std::initializer_list<Point> pts) {
    return Stroke(pts);
}

Stroke arc(double cx, double cy, double rx, double ry, double from, double to, int steps = 24) {
    Stroke s;
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        s.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return s;
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

std::vector<hwrdata::SourceChar> drawnSymbols() {
    std::vector<hwrdata::SourceChar> out;
    const auto add = [&](char32_t code, Strokes strokes) {
        out.push_back({code, hwrdata::Script::Symbol, std::move(strokes), 0, "drawn", "builder"});
    };
    add(0xA1A9, {line({{380, 330}, {320, 520}}), line({{380, 380}, {640, 380}, {600, 560}, {520, 700}})});
    add(0xA6C1, {line({{640, 420},
                       {560, 560},
                       {460, 620},
                       {380, 580},
                       {360, 480},
                       {420, 400},
                       {520, 410},
                       {600, 540},
                       {680, 640}})});
    add(0xA1B8, {line({{620, 260}, {420, 260}, {420, 620}})});
    add(0xA1B9, {line({{380, 380}, {580, 380}, {580, 740}})});
    add(0xA1F3, {line({{500, 250}, {280, 500}, {500, 750}, {720, 500}, {500, 250}})});
    add(0xA1A1, {line({{480, 690}, {500, 700}})});
    add(0xA1A3, {arc(500, 640, 70, 70, 0.5 * kPi, 2.5 * kPi, 16)});
    add(0xA1F0, {arc(500, 500, 230, 230, 0.5 * kPi, 2.5 * kPi, 32)});
    add(0xA1FA, {line({{250, 500}, {750, 500}}), line({{620, 380}, {750, 500}, {620, 620}})});
    add(0xA1FB, {line({{750, 500}, {250, 500}}), line({{380, 380}, {250, 500}, {380, 620}})});
    add(0xA1FC, {line({{500, 750}, {500, 250}}), line({{380, 380}, {500, 250}, {620, 380}})});
    add(0xA1FD, {line({{500, 250}, {500, 750}}), line({{380, 620}, {500, 750}, {620, 620}})});
    add(0xA1C1, {line({{330, 330}, {670, 670}}), line({{670, 330}, {330, 670}})});
    add(0xA1C2,
        {line({{500, 300}, {505, 310}}), line({{280, 500}, {720, 500}}), line({{500, 690}, {505, 700}})});
    add(0xA1C0,
        {line({{300, 420}, {700, 420}}), line({{500, 240}, {500, 600}}), line({{300, 720}, {700, 720}})});
    add(0xA3A4, {line({{320, 250}, {500, 480}, {680, 250}}), line({{500, 480}, {500, 760}}),
                 line({{340, 520}, {660, 520}}), line({{340, 640}, {660, 640}})});
    return out;
}

}  // namespace structgen
