// Synthetic writing: turns a source character into the ink of many different writers (slant, rotation,
// scale and proportions, strokes drifting apart, bent strokes, pen jitter, the pen's point rate). Every
// result is fixed by the seed, the character and the writer number alone, so a reduced build writes the same
// ink for the characters it keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "hwrdata/source_char.h"

namespace hwrdata {

// Ranges the writers are drawn from (fractions of the character's size unless said otherwise).
struct Distortion {
    double slant = 0.18;     // horizontal shear, both directions
    double rotation = 0.06;  // radians, both directions
    double scaleMin = 0.70;  // character size as a fraction of the writing area
    double scaleMax = 0.92;
    double aspect = 0.10;         // relative change of width against height
    double offset = 0.04;         // placement in the writing area
    double strokeDrift = 0.035;   // each stroke moved on its own
    double strokeScale = 0.06;    // each stroke resized about its own centre
    double bend = 0.025;          // smooth sideways bow of each stroke
    double jitter = 0.004;        // per-point noise
    double pointStepMin = 0.008;  // distance between pen points, as a fraction of the writing area
    double pointStepMax = 0.025;
};

// The writing area the ink is placed in (writing-area units, y down), as the recogniser's caller gives it.
struct WritingArea {
    int width = 1000;
    int height = 1000;
};

// One writer's habits, drawn from a Distortion.
struct WriterStyle {
    double slant = 0, rotation = 0, scale = 0.8, aspect = 0, offsetX = 0, offsetY = 0;
    double strokeDrift = 0, strokeScale = 0, bend = 0, jitter = 0, pointStep = 0.015;
};

// Deterministic random numbers (splitmix64), the same on every platform.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform(double lo, double hi);  // [lo, hi)
    double symmetric(double range) { return uniform(-range, range); }
    double normal(double sigma);

  private:
    uint64_t state_;
};

// Seed of one (character, form, writer) from the run's seed.
uint64_t writerSeed(uint64_t seed, const SourceChar& c, int writer);

WriterStyle drawWriter(Random& random, const Distortion& d);

// Writes the character once in the writer's hand; every stroke keeps at least one point, and no two
// consecutive points of a stroke are equal.
IntInk writeCharacter(const SourceChar& c, const WriterStyle& style, Random& random, const WritingArea& area);

// The distortion with its changes of shape (slant, rotation, proportions, and each stroke's drift, size and
// bow) scaled by `factor`; the size, place, jitter and point rate as they are.
Distortion scaledShape(const Distortion& d, double factor);

// `writers` different writings of one character.
std::vector<IntInk> augment(const SourceChar& c, int writers, uint64_t seed, const Distortion& d,
                            const WritingArea& area);

}  // namespace hwrdata
