// Word ink from Hershey glyphs: letters placed by their advance widths, a writer's slant and size, each
// letter drifting a little, pen noise that wanders slowly, points resampled at a pad's rate, dots and
// bars moved after the word in a share of the samples; and the ink drawn with Cairo.
#include "hwreval/word_samples.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "hwrdata/augment.h"
#include "hwrdata/latin_glyphs.h"

namespace hwreval {
namespace {

constexpr double kLetterHeight = 120.0;  // writing-area units for the font's cap height
constexpr double kHersheyCap = 21.0;     // Hershey units from base line to cap line
constexpr double kJoinDistance = 1.5;    // Hershey units between the ends that script joins

double dist(const hwrdata::Point& a, const hwrdata::Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A dot or a bar: a short stroke after the letter's first one.
bool deferrable(const hwrdata::Stroke& s, bool first) {
    if (first || s.empty()) return false;
    const hwrdata::Box b = hwrdata::boundsOf(s);
    return b.height() <= 3.0;
}

// A letter goes the way a hand's pen goes on: the fonts plot some letters in pieces that a hand draws in
// one stroke, and some dots first.
std::vector<hwrdata::Stroke> letterStrokes(const std::vector<hwrdata::HersheyGlyph>& font, char c,
                                           WordStyle style) {
    const char32_t code = static_cast<unsigned char>(c);
    const std::string recipe = hwrdata::penOnRecipe(code, style == WordStyle::Script);
    if (!recipe.empty())
        if (auto strokes = hwrdata::recipeStrokes(font, code, recipe, nullptr)) return *strokes;
    return font[code - 32].paths;
}

}  // namespace

const char* wordStyleName(WordStyle style) {
    return style == WordStyle::Print ? "print" : "script";
}

hwrdata::IntInk penInk(const hwrdata::Strokes& strokes, const PenWay& pen, hwrdata::Random& random,
                       const WordInkSettings& s) {
    hwrdata::IntInk ink;
    const double fresh = std::sqrt(1 - s.jitterCarry * s.jitterCarry);
    for (const hwrdata::Stroke& st : strokes) {
        hwrdata::IntStroke out;
        // Each stroke's noise starts at its settled spread and drifts from point to point.
        double jx = random.normal(pen.sigma), jy = random.normal(pen.sigma);
        for (const hwrdata::Point& q : hwrdata::resampleByLength(st, pen.step)) {
            jx = s.jitterCarry * jx + fresh * random.normal(pen.sigma);
            jy = s.jitterCarry * jy + fresh * random.normal(pen.sigma);
            const double px = (q.x - pen.slant * q.y + jx) * pen.scale + 60,
                         py = (q.y + jy + pen.rise) * pen.scale + 60;
            const hwrdata::IntPoint ip{static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))};
            if (out.empty() || out.back() != ip) out.push_back(ip);
        }
        if (!out.empty()) ink.push_back(out);
    }
    // The slant may lean the word past the left edge: the ink starts at (60, 60) of the writing area.
    int left = 1 << 30, top = 1 << 30;
    for (const auto& st : ink)
        for (const auto& p : st) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
        }
    for (auto& st : ink)
        for (auto& p : st) {
            p.x += 60 - left;
            p.y += 60 - top;
        }
    return ink;
}

hwrdata::IntInk writeWord(const std::vector<hwrdata::HersheyGlyph>& font, const std::string& word,
                          WordStyle style, uint64_t seed, const WordInkSettings& s) {
    hwrdata::Random random(seed);
    const double slant = random.symmetric(s.slant);
    const double scale = random.uniform(s.scaleMin, s.scaleMax) * kLetterHeight / kHersheyCap;
    const double gap = style == WordStyle::Print ? 4.0 : 0.0;
    const bool deferDots = random.uniform(0, 1) < s.deferShare;
    hwrdata::Strokes strokes, deferred;
    double x = 0;
    // Where the last stroke written ends, in the font's own places (before the letter's drift), and
    // whether that end is its letter's exit, at the right edge where the next letter takes over.
    hwrdata::Point lastEnd{0, 0};
    bool exitOpen = false;
    for (char c : word) {
        const size_t g = static_cast<size_t>(static_cast<unsigned char>(c) - 32);
        if (g >= font.size()) continue;
        const hwrdata::HersheyGlyph& glyph = font[g];
        const double dx = random.symmetric(s.drift) * kHersheyCap,
                     dy = random.symmetric(s.drift) * kHersheyCap;
        const double right = x + glyph.right - glyph.left;
        bool first = true;
        for (const hwrdata::Stroke& path : letterStrokes(font, c, style)) {
            if (path.empty()) continue;
            hwrdata::Stroke p;
            for (const hwrdata::Point& q : path)
                p.push_back({x - glyph.left + q.x + dx, q.y + dy});
            const hwrdata::Point start{x - glyph.left + path.front().x, path.front().y};
            // A hand that joins two letters does so whatever a letter's drift. The font lifts the pen
            // before a letter that starts away from the join (a, c, d, e, g, o, q, w); with
            // `bridgeJoins` the hand goes on to that start without lifting.
            const bool meets = dist(lastEnd, start) <= kJoinDistance;
            const bool joined = style == WordStyle::Script && first && exitOpen && !strokes.empty() &&
                                (meets || s.bridgeJoins);
            const bool defer = deferDots && deferrable(p, first);
            if (defer)
                deferred.push_back(p);
            else if (joined)
                strokes.back().insert(strokes.back().end(), p.begin() + (meets ? 1 : 0), p.end());
            else
                strokes.push_back(p);
            if (!defer) {
                lastEnd = {x - glyph.left + path.back().x, path.back().y};
                exitOpen = !deferrable(path, first) && std::abs(lastEnd.x - right) <= kJoinDistance;
            }
            first = false;
        }
        x = right + gap;
    }
    strokes.insert(strokes.end(), deferred.begin(), deferred.end());
    const double step = random.uniform(0.6, 1.2);  // Hershey units between pen points
    return penInk(strokes, {slant, scale, s.jitter * kHersheyCap, step, kHersheyCap}, random, s);
}

bool drawInkPng(const hwrdata::IntInk& ink, const std::string& path) {
    int right = 0, bottom = 0;
    for (const auto& s : ink)
        for (const auto& p : s) {
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
    const double k = 0.5;
    const int w = static_cast<int>((right + 60) * k) + 1, h = static_cast<int>((bottom + 60) * k) + 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const auto& s : ink) {
        if (s.empty()) continue;
        cairo_move_to(cr, s[0].x * k, s[0].y * k);
        for (const auto& p : s)
            cairo_line_to(cr, p.x * k, p.y * k);
        if (s.size() == 1) cairo_line_to(cr, s[0].x * k + 0.5, s[0].y * k);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace hwreval
