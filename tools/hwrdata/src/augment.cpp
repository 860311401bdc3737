// Synthetic writers. A character is first moved stroke by stroke (drift, resize, bow), then as a whole
// (slant, rotation, proportions, size and place), then sampled at the writer's point rate with jitter.
#include "hwrdata/augment.h"

#include <algorithm>
#include <cmath>

namespace hwrdata {

namespace {

constexpr double kPi = 3.14159265358979323846;

uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

Stroke bowed(const Stroke& s, double amount, double phase) {
    if (s.size() < 2 || amount == 0) return s;
    const Point a = s.front(), b = s.back();
    double nx = -(b.y - a.y), ny = b.x - a.x;
    const double len = std::hypot(nx, ny);
    if (len <= 0) return s;
    nx /= len;
    ny /= len;
    const double total = strokeLength(s);
    Stroke out;
    double walked = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i > 0) walked += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
        const double t = total > 0 ? walked / total : 0;
        const double d = amount * std::sin(kPi * t) * std::cos(phase * t);
        out.push_back({s[i].x + nx * d, s[i].y + ny * d});
    }
    return out;
}

}  // namespace

uint64_t Random::next() {
    state_ += 0x9E3779B97F4A7C15ull;
    return mix(state_);
}

double Random::uniform(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Random::normal(double sigma) {
    // Box-Muller; the second value is dropped to keep the sequence simple.
    const double u1 = std::max(uniform(0, 1), 1e-12), u2 = uniform(0, 1);
    return sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * kPi * u2);
}

uint64_t writerSeed(uint64_t seed, const SourceChar& c, int writer) {
    uint64_t h = mix(seed ^ 0x68777264617461ull);
    h = mix(h ^ c.code);
    for (char ch : c.form)
        h = mix(h ^ static_cast<unsigned char>(ch));
    h = mix(h ^ c.writingCode);
    return mix(h ^ static_cast<uint64_t>(writer));
}

WriterStyle drawWriter(Random& r, const Distortion& d) {
    WriterStyle w;
    w.slant = r.symmetric(d.slant);
    w.rotation = r.symmetric(d.rotation);
    w.scale = r.uniform(d.scaleMin, d.scaleMax);
    w.aspect = r.symmetric(d.aspect);
    w.offsetX = r.symmetric(d.offset);
    w.offsetY = r.symmetric(d.offset);
    w.strokeDrift = r.uniform(0, d.strokeDrift);
    w.strokeScale = r.uniform(0, d.strokeScale);
    w.bend = r.uniform(0, d.bend);
    w.jitter = r.uniform(0, d.jitter);
    w.pointStep = r.uniform(d.pointStepMin, d.pointStepMax);
    return w;
}

IntInk writeCharacter(const SourceChar& c, const WriterStyle& w, Random& r, const WritingArea& area) {
    // Per-stroke changes in the source box.
    Strokes strokes;
    for (const auto& s : c.strokes) {
        const Box b = boundsOf(s);
        const Point centre{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
        const double k = 1 + r.symmetric(w.strokeScale);
        const double dx = r.normal(w.strokeDrift) * kSourceBox, dy = r.normal(w.strokeDrift) * kSourceBox;
        Stroke moved;
        for (const auto& p : s)
            moved.push_back({centre.x + (p.x - centre.x) * k + dx, centre.y + (p.y - centre.y) * k + dy});
        strokes.push_back(bowed(moved, r.symmetric(w.bend) * kSourceBox, r.symmetric(kPi)));
    }
    // The whole character: slant and rotation about the box centre, then size and place in the area.
    const double cx = kSourceBox / 2, cy = kSourceBox / 2;
    const double cosR = std::cos(w.rotation), sinR = std::sin(w.rotation);
    const double side = std::min(area.width, area.height);
    const double sx = w.scale * (1 + w.aspect / 2) * side / kSourceBox;
    const double sy = w.scale * (1 - w.aspect / 2) * side / kSourceBox;
    const double ox = area.width / 2.0 + w.offsetX * side, oy = area.height / 2.0 + w.offsetY * side;
    const double step = w.pointStep * side;
    IntInk ink;
    for (const auto& s : strokes) {
        Stroke placed;
        for (const auto& p : s) {
            const double x0 = p.x - cx - w.slant * (p.y - cy), y0 = p.y - cy;
            const double x1 = x0 * cosR - y0 * sinR, y1 = x0 * sinR + y0 * cosR;
            placed.push_back({ox + x1 * sx, oy + y1 * sy});
        }
        IntStroke out;
        for (const auto& p : resampleByLength(placed, step)) {
            const IntPoint q{static_cast<int>(std::lround(p.x + r.normal(w.jitter) * side)),
                             static_cast<int>(std::lround(p.y + r.normal(w.jitter) * side))};
            const IntPoint clamped{std::clamp(q.x, 0, area.width - 1), std::clamp(q.y, 0, area.height - 1)};
            if (out.empty() || !(out.back() == clamped)) out.push_back(clamped);
        }
        ink.push_back(std::move(out));
    }
    return ink;
}

Distortion scaledShape(const Distortion& d, double factor) {
    Distortion out = d;
    for (double* v : {&out.slant, &out.rotation, &out.aspect, &out.strokeDrift, &out.strokeScale, &out.bend})
        *v *= factor;
    return out;
}

std::vector<IntInk> augment(const SourceChar& c, int writers, uint64_t seed, const Distortion& d,
                            const WritingArea& area) {
    std::vector<IntInk> out;
    for (int i = 0; i < writers; ++i) {
        Random r(writerSeed(seed, c, i));
        const WriterStyle w = drawWriter(r, d);
        out.push_back(writeCharacter(c, w, r, area));
    }
    return out;
}

}  // namespace hwrdata
