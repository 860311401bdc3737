// The drawn letter and digit forms. Each is a way of writing the character that handwriting models teach
// or that everyday hands fall into, which neither the Hershey fonts nor KanjiVG draw: exit tails and
// lead-in strokes of joined handwriting, retraced stems of school print, the continental looped forms.
#include "hwrdata/drawn_forms.h"

#include <cstdlib>
#include <sstream>

#include "hwrdata/hershey.h"

namespace hwrdata {

namespace {

struct DrawnForm {
    char code;
    const char* form;
    const char* drawing;
};

// Grid units to Hershey units: the capital line at -12, the base line at 9, as the simplex fonts have them.
constexpr double kHersheyUnit = 1.75, kGridBase = 12, kHersheyBase = 9, kGridCentre = 7;
constexpr int kCurveSteps = 6;  // points between two drawn points

// clang-format off
constexpr DrawnForm kForms[] = {
    // Small letters.
    {'a', "exit tail", "9.5,7.5 7,6 4.5,7 3,9.5 3.5,11.8 5.5,12.2 8,10.5 9.5,6.5 9.5,6.5 9,10 9.8,12 12,11.8 14,10.8"},
    {'a', "round, exit tail", "8.5,6.8 6,6 3.5,7.5 2.8,10 4,12 6.5,11.8 8.5,9.5 9.2,6.2 9.2,6.2 9.2,10.5 10.5,12.2 13.5,11.5"},
    {'b', "stem, bowl, exit", "4,0 3.8,6 3.5,12.2 3.5,12.2 4.5,8.8 7,7 9.2,8.5 9.2,11 7,12.4 4.5,12 6.5,11 10,10.5"},
    {'c', "wide, long lower arm", "10,7.5 9,6.3 6.5,6 4,7.2 2.8,9.5 3.8,11.6 7,12.3 11,12 15,11.2"},
    {'c', "open, flat", "11,6.8 7,6.2 3.8,7.8 3,10.2 5,12 9.5,12.3 14,11.8"},
    {'d', "slanted loop, small bowl", "8,7.5 5.8,7 4.2,8.8 4.4,11.3 6.3,12 8.3,10.2 9.5,7 11,2 11.5,0 10.6,-0.2 9.8,2.5 8.8,8 8.6,11.5 9.8,12.3 12.5,11.5"},
    {'d', "bowl, stem up and down", "9,7.5 6.5,6.3 4,8 3.8,11 6,12.3 8.5,10.8 9.5,8 9.5,0 9.5,0 9.5,12.2 11.5,12"},
    {'e', "flat loop, long tail", "3.2,10 6.5,9.8 9.8,8.8 9.6,7.2 7.2,6.3 4.5,7.2 3,9.8 4.5,12 8,12.4 11.5,12 15,11"},
    {'e', "bar first", "3,9.5 10.5,9.5 10.5,9.5 9.8,7.4 7.2,6.3 4.5,7.2 3.1,9.8 4.5,12 8,12.4 12,11.6"},
    {'f', "looped, lower loop to the left", "6.5,7 8.5,3 9,0.8 7.8,0 6.6,1.5 6.2,6 5.8,12 5.2,16.5 4.2,18.3 3.2,17.5 4.2,14.5 6.5,12.3 9,11.8"},
    {'f', "hook and bar", "9.5,1 8,0 6.5,0.8 6,4 6,12.2 | 3.5,6.3 9,6.3"},
    {'f', "stem from the top, bar", "6.8,0 6.5,6 6.3,12.2 | 3.8,6 9.5,6"},
    {'g', "closed bowl, long tail", "9,7 6.8,6.1 4.3,7.2 3.8,9.5 5.6,11 8,10 9,7 9,7 8.8,13 7.8,17 5.5,18.5 3,17.2"},
    {'h', "one stroke, low hump", "4,0 4,6 4,12.2 4,12.2 4.6,9.5 6.8,8 9,8.4 10,10.5 10.3,12.2 12.5,12"},
    {'h', "looped", "1.5,12 3.8,7 5.6,2.5 5.6,0.6 4.6,0 3.8,1.2 3.5,6 3.3,12.2 3.3,12.2 4,8.8 6.2,6.6 8.3,6.9 9.3,9 9.5,12.2 11.5,12"},
    {'i', "lead-in and tail, dot", "2.5,8.5 4.5,6.5 4.5,6.5 4.3,10.5 5.2,12.3 7.5,11.8 | 4.6,3.5 4.9,3.8"},
    {'k', "one stroke, loop", "3.5,0 3.5,6 3.3,12.2 3.3,12.2 3.8,9 7,6.5 8.2,7.3 6.8,9 4.2,9.6 4.2,9.6 7,10.5 9,12.2 11,12"},
    {'l', "stem with exit tail", "4.5,0 4.2,6 4.2,10.5 5,12.3 7.5,12 9,11"},
    {'m', "lead-in, pointed valleys", "1,8.5 3,6.5 3.2,12.2 3.2,12.2 4,8.3 5.5,6.6 7,8 7.3,12.2 7.3,12.2 8,8.3 9.5,6.6 11,8 11.3,12.2 13,12"},
    {'m', "three humps, exit tail", "2.5,6.5 2.5,12.2 2.5,12.2 3,8.2 4.5,6.5 6,7.5 6.5,12.2 6.5,12.2 7,8.2 8.5,6.5 10,7.5 10.5,11 11.5,12.3 13.5,11.8"},
    {'n', "lead-in, pointed valley", "1,8.5 3,6.5 3.2,12.2 3.2,12.2 4,8.4 6,6.6 7.8,7.6 8.2,12.2 10,12"},
    {'n', "retraced stem, exit tail", "3,6.5 3,12.2 3,12.2 3.4,8.4 5.5,6.5 7.8,7.5 8,11 9,12.3 11.5,11.8"},
    {'o', "closed, exit at the top", "7,6.3 4.5,6.8 3,9 3.5,11.6 6,12.3 8.5,10.8 9,8.3 7.5,6.3 7,6.3 9.5,6.5 12,6"},
    {'p', "retraced stem, bowl", "3.5,6.5 3.5,12 3.5,18 3.5,18 3.5,12 3.6,8.5 6,6.4 8.8,7.5 9.2,10 7.5,12 4,12.2"},
    {'q', "bowl, stem, flick", "9,7.3 6.5,6.3 4,7.8 3.8,10.8 6,12 8.6,10.2 9.2,6.6 9.2,6.6 9,12 9,18 9,18 11.5,15.5"},
    {'r', "lead-in, shoulder", "2,8.5 3.8,6.5 4,12.2 4,12.2 4.5,8.6 6.5,6.6 9,6.8"},
    {'r', "retraced stem, flag", "4,6.5 4,12.2 4,12.2 4.2,8.8 6.3,6.8 9.2,7"},
    {'s', "print", "9,7.3 7.2,6.3 4.8,6.8 4.3,8.5 6.5,9.4 8.8,10.3 9,11.7 6.5,12.4 3.5,11.6"},
    {'s', "lead-in, pointed top", "2.8,11.2 5,8.8 6.8,6.3 6.8,6.3 8.5,9 9,11.2 7.5,12.4 5,12.3 3.8,11.5"},
    {'s', "lead-in, closed, exit", "2.8,11.5 5,9 6.8,6.3 6.8,6.3 8.6,9.3 8.8,11.5 6.8,12.4 4.8,11.8 4.8,11.8 7.5,12.2 10.5,11.6"},
    {'t', "stem with hook, bar", "6,1.5 6,8 6,11 7,12.3 9.5,11.8 | 3.5,6.3 9,6.3"},
    {'t', "bar first", "3.5,6.3 9,6.3 | 6,1.5 6,11 7,12.3 9.5,11.8"},
    {'t', "lead-in, retraced stem", "3,9.5 6,1.5 6,1.5 6,11 7,12.3 9.5,11.8 | 3.5,6.3 9,6.3"},
    {'u', "exit tail", "3,6.5 3,10.5 4.8,12.3 7.5,11 8.8,6.5 8.8,6.5 8.8,11 9.6,12.3 12,11.8"},
    {'u', "lead-in, pointed", "1,8 3,6.5 3,10.5 4.8,12.3 7.5,11 8.8,6.5 8.8,6.5 8.8,11.5 10.5,12"},
    {'u', "print, stem retraced", "3,6.5 3,10.5 4.8,12.3 7.5,11 8.8,6.5 8.8,6.5 8.8,12.2"},
    {'u', "cup", "3,6.5 3.2,10.5 5.5,12.3 8,11.5 9,8.5 9.2,6.5"},
    {'u', "cup, stem apart", "3,6.5 3.2,10.5 5,12.3 7.5,11.3 8.8,8 | 8.8,6.5 8.8,12.2"},
    {'v', "rounded", "2.5,6.5 4.5,10.5 6,12.3 7.5,10.5 9.5,6.5 11,6.2"},
    {'v', "pointed", "2.5,6.5 6,12.2 6,12.2 9.5,6.5"},
    {'v', "lead-in, flag", "1.2,8.5 2.8,6.5 2.8,6.5 5.8,12.2 5.8,12.2 8.5,7.2 9.2,6.3 10.8,6.5"},
    {'w', "rounded", "2,6.5 3.2,11 4.5,12.3 5.8,10 6.5,8 7.2,10 8.5,12.3 9.8,11 11,6.5"},
    {'w', "pointed", "1.5,6.5 3.8,12.2 3.8,12.2 6,7 6,7 8.2,12.2 8.2,12.2 10.5,6.5"},
    {'x', "crossing, left arm first", "3,6.5 6,9.5 9.5,12.2 | 9.5,6.5 6,9.5 3,12.2"},
    {'x', "crossing, right arm first", "9.5,6.5 6,9.5 3,12.2 | 3,6.5 6,9.5 9.5,12.2"},
    {'x', "hump and slash", "2.3,7.3 3.8,6.4 5.4,7.4 6.3,9.5 7.3,11.6 9.5,12.3 11,11.5 | 9.8,6.5 6.3,9.5 3,12.2"},
    {'y', "u with a tail", "3,6.5 3.2,10.5 5,12.2 7.5,11 8.8,6.5 8.8,6.5 8.8,14 8,17 6,18.5 3.5,17.5"},
    {'y', "v with a stem", "3,6.5 6,12.2 | 9.5,6.5 6,12.2 4,18"},
    {'y', "u with a looped tail", "3,6.5 3.2,10.5 5,12.2 7.5,11 8.8,6.5 8.8,6.5 8.8,14 7.8,17.5 6,18.3 5,17.3 6.5,14.5 9,12.5 11.5,11.5"},
    {'y', "one stroke, arm retraced", "2.8,6.5 6.2,12 6.2,12 9.5,6.5 9.5,6.5 7,14 5,18"},
    {'z', "one stroke, tail", "3,6.5 9.5,6.5 9.5,6.5 3,12.2 3,12.2 10,12.2"},
    {'z', "crossed", "3,6.5 9.5,6.5 9.5,6.5 3,12.2 3,12.2 10,12.2 | 4.2,9.4 8.5,9.4"},
    {'z', "descender", "3,7 5,6.3 8.5,6.5 8.5,6.5 4.5,12 4.5,12 7.5,12.3 8.5,14.5 7,17.5 4.5,18.2"},
    // Capitals.
    {'A', "one stroke apex, bar", "2.5,12 7,0 7,0 11.5,12 | 4.5,7.5 9.5,7.5"},
    {'A', "legs from the top, bar", "7,0 2.5,12 | 7,0 11.5,12 | 4.5,7.5 9.5,7.5"},
    {'B', "one stroke, stem retraced", "3,0 3,6 3,12 3,12 3,0 3,0 8,0.3 9.8,2.5 8.3,5.4 3.5,6 3.5,6 9,6.6 10.5,9.2 9,11.6 3,12"},
    {'B', "one stroke, stem up", "3,12 3,6 3,0 3,0 8,0.3 9.8,2.5 8.3,5.4 3.5,6 3.5,6 9,6.6 10.5,9.2 9,11.6 3,12"},
    {'C', "wide", "11,1.8 9,0 6,0 3.5,2 2.5,6 3.5,10 6.5,12.1 10,11.8 12,10.8"},
    {'D', "one stroke, stem retraced", "3,0 3,6 3,12 3,12 3,0 3,0 7.5,0.4 10.5,3 11,6.5 9.5,10.2 6.5,12 3,12"},
    {'E', "one stroke, curved", "10,1.2 7,0 4.2,1 3.8,3.3 6.2,5.6 6.2,5.6 3.5,6.8 2.8,9.5 4.5,11.8 8,12.2 11,11"},
    {'G', "with a bar", "11,2 9,0.1 6,0 3.5,2 2.5,6 3.5,10 6.5,12.1 9.5,11.5 11,9 11,6.5 11,6.5 7.5,6.5"},
    {'M', "one stroke from the top of the left leg", "3,0 3,6 3,12 3,12 3,0 3,0 7.5,8 7.5,8 12,0 12,0 12,6 12,12"},
    {'M', "rounded humps", "2,12 2.5,4 3.5,0.5 5.5,1.5 7,8 7,8 8.5,1.5 10.5,0.5 11.5,4 12,12"},
    {'N', "one stroke from the top of the left leg", "3,0 3,6 3,12 3,12 3,0 3,0 7,6 11,12 11,12 11,6 11,0"},
    {'N', "rounded", "2.5,12 3,4 4,0.5 5.5,1.5 8.5,10.5 10,11.5 11,8 11,0"},
    {'P', "one stroke, stem retraced", "3,0 3,6 3,12 3,12 3,0 3,0 8,0.2 10,2.3 9.5,4.8 7,6.3 3,6.3"},
    {'P', "one stroke, stem up", "3,12 3,6 3,0 3,0 8,0.2 10,2.3 9.5,4.8 7,6.3 3,6.3"},
    {'Q', "round, tail apart", "7,0 4,1 2.6,5 3.3,9.5 6.5,12.2 9.8,10.5 11,6 10,1.8 7,0 | 7.5,9 11.5,13"},
    {'R', "one stroke, stem retraced", "3,0 3,6 3,12 3,12 3,0 3,0 8,0.2 10,2.3 9.5,4.8 7,6.3 3.5,6.3 3.5,6.3 7,8.5 10.5,12.2"},
    {'R', "one stroke, stem up", "3,12 3,6 3,0 3,0 8,0.2 10,2.3 9.5,4.8 7,6.3 3.5,6.3 3.5,6.3 7,8.5 10.5,12.2"},
    {'R', "stem, then bowl and leg", "3,0 3,12 | 3,0 8,0.2 10,2.3 9.5,4.8 7,6.3 3.5,6.3 3.5,6.3 7,8.5 10.5,12.2"},
    {'S', "wide", "10.5,1.8 8.5,0 5.5,0 3.2,1.6 3.5,4 7,5.8 10,7.8 10.3,10.3 8,12.2 4.5,12.2 2.5,10.8"},
    {'U', "exit tail", "2.5,0 2.5,8 4,11.5 6.5,12.2 9,11 10,8 10,0 10,0 10,9 10.8,12.2 12.5,11.8"},
    {'V', "rounded", "2,0 4.5,8 6.5,12.2 8.5,8 11,0"},
    {'W', "rounded", "1.5,0 2.8,8 4.3,12.2 6,7 7,3 8,7 9.7,12.2 11.2,8 12.5,0"},
    {'Y', "one stroke", "2.5,0 4.5,4 6.5,6.3 8.5,4 10.5,0 10.5,0 8,6 6.5,12.2"},
    // Digits.
    {'1', "flag in one stroke", "4,3 7,0 7,0 7,6 7,12.2"},
    {'1', "flag and foot", "4,3 7,0 7,0 7,12.2 | 4,12.2 10,12.2"},
    // The continental 1: a long lead-in from half height, turning at the top or in a loop there.
    {'1', "long lead-in", "2.5,5.5 4.8,2.6 7.2,0 7.2,0 7,6 6.8,12.2"},
    {'1', "long lead-in, looped top", "0.5,7 3.5,4.3 6.5,1.5 8,0.1 7.6,-0.1 6.3,0.8 4.8,3 3.8,6 3.4,9 3.4,12.2"},
    {'1', "long lead-in, looped top, foot", "0.5,7 3.5,4.3 6.5,1.5 8,0.1 7.6,-0.1 6.3,0.8 4.8,3 3.8,6 3.4,9 3.4,12.2 3.4,12.2 0.5,11.5"},
    {'2', "looped base", "3,3 5,0.3 8,0.3 9.5,2.5 8.5,5.5 3,12 3,12 4.5,10.8 6,11.8 10,12"},
    {'4', "open, one stroke", "7,0 3,8 3,8 11,8 | 8.5,3.5 8.5,12.2"},
    {'4', "closed", "8.5,12.2 8.5,0 8.5,0 2.5,8 2.5,8 11,8"},
    {'5', "flag last", "8,0.2 4,0.2 4,0.2 3.5,5.5 3.5,5.5 6.5,4.6 9.2,6.2 9.8,9 8,11.8 5,12.2 2.5,11"},
    {'6', "one stroke, round loop", "9,1 6.5,0.2 4,2 2.8,6 3.2,10 5.5,12.2 8.5,11.5 9.5,9 8.3,6.8 5.8,6.8 3.5,8.5"},
    {'7', "crossed", "2.5,0.5 10.5,0.5 10.5,0.5 6.5,6 5,12.2 | 4.5,6.5 9.5,6.5"},
    {'7', "curved stem", "2.5,1 5.5,0.2 10.5,0.5 10.5,0.5 8,4 6.2,8 5.5,12.2"},
    {'8', "from the top right", "9,1.5 6.5,0 4,1 3.8,3.5 6.5,5.8 9.5,8 9.5,10.8 7,12.3 4,11.5 3.5,9 6,6.2 8.8,4 9.3,2 9,1.5"},
    {'9', "loop and straight stem", "9,2.5 7,0.2 4.5,0.5 3.2,2.8 4.5,5.5 7,5.8 9,3.5 9,0.5 9,0.5 9,6 8.5,12.2"},
    {'0', "slashed", "6.5,0 3.5,1.5 2.5,6 3.5,10.5 6.5,12.2 9.5,10.5 10.5,6 9.5,1.5 6.5,0 | 9.5,1.5 3.5,10.5"},
    // Marks. The grave as the straight tick people write (the font's is a small curl, which a 6 matched).
    {'`', "straight tick", "5,0 7.5,3.2"},
};
// clang-format on

Script scriptOf(char c) {
    if (c >= 'a' && c <= 'z') return Script::LatinLower;
    if (c >= 'A' && c <= 'Z') return Script::LatinUpper;
    if (c >= '0' && c <= '9') return Script::Digit;
    return Script::Symbol;
}

Point catmullRom(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double t) {
    const double t2 = t * t, t3 = t2 * t;
    auto f = [&](double a, double b, double c, double d) {
        return 0.5 *
               (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)};
}

// A smooth run through its points, the ends' tangents from their neighbours.
void appendRun(const Stroke& run, Stroke& out) {
    if (run.size() == 1) {
        if (out.empty() || !(out.back() == run[0])) out.push_back(run[0]);
        return;
    }
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        const Point& p1 = run[i];
        const Point& p2 = run[i + 1];
        const Point p0 = i > 0 ? run[i - 1] : Point{2 * p1.x - p2.x, 2 * p1.y - p2.y};
        const Point p3 = i + 2 < run.size() ? run[i + 2] : Point{2 * p2.x - p1.x, 2 * p2.y - p1.y};
        for (int s = 0; s < kCurveSteps; ++s) {
            const Point q = catmullRom(p0, p1, p2, p3, static_cast<double>(s) / kCurveSteps);
            if (out.empty() || !(out.back() == q)) out.push_back(q);
        }
    }
    out.push_back(run.back());
}

}  // namespace

bool drawnReplaces(char32_t code) {
    return code == U'`';
}

std::optional<Strokes> drawnStrokes(const std::string& drawing, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<Strokes> {
        if (error) *error = "drawing \"" + drawing + "\": " + what;
        return std::nullopt;
    };
    std::vector<Stroke> paths;
    std::stringstream strokes(drawing);
    for (std::string text; std::getline(strokes, text, '|');) {
        Stroke points;
        std::istringstream words(text);
        for (std::string word; words >> word;) {
            const size_t comma = word.find(',');
            char* end = nullptr;
            const double x = std::strtod(word.c_str(), &end);
            if (comma == std::string::npos || end != word.c_str() + comma) return fail("bad point " + word);
            const double y = std::strtod(word.c_str() + comma + 1, &end);
            if (*end || end == word.c_str() + comma + 1) return fail("bad point " + word);
            points.push_back(
                {(x - kGridCentre) * kHersheyUnit, (y - kGridBase) * kHersheyUnit + kHersheyBase});
        }
        if (points.empty()) continue;
        if (points.size() < 2) return fail("a stroke of one point");
        // Runs between corners (a point given twice) are smooth each.
        Stroke path, run;
        for (size_t i = 0; i < points.size(); ++i) {
            run.push_back(points[i]);
            if (i + 1 < points.size() && points[i + 1] == points[i]) {
                appendRun(run, path);
                run = {points[i]};
                ++i;
            }
        }
        appendRun(run, path);
        paths.push_back(std::move(path));
    }
    if (paths.empty()) return fail("no strokes");
    return hersheyToSource(paths);
}

std::optional<SourceChar> drawnChar(char code, std::string form, const std::string& drawing,
                                    std::vector<std::string>* errors) {
    std::string why;
    auto strokes = drawnStrokes(drawing, &why);
    if (!strokes) {
        if (errors) errors->push_back(std::string(1, '\'').append(1, code).append("' ").append(why));
        return std::nullopt;
    }
    SourceChar c;
    c.code = static_cast<unsigned char>(code);
    c.script = scriptOf(code);
    c.strokes = std::move(*strokes);
    c.form = std::move(form);
    c.source = kDrawnSource;
    return c;
}

std::vector<SourceChar> buildDrawnForms(std::vector<std::string>* errors) {
    std::vector<SourceChar> out;
    for (const DrawnForm& f : kForms)
        if (auto c = drawnChar(f.code, std::string("drawn ") + f.form, f.drawing, errors))
            out.push_back(std::move(*c));
    return out;
}

}  // namespace hwrdata
