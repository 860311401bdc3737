// The corpus's seeded degradations of a gray picture: exact turns, small skews, Gaussian blur and noise.
#pragma once

#include <random>

#include "picture.h"

namespace barcodetool {

GrayPicture Turned180(const GrayPicture& p);
GrayPicture Turned90(const GrayPicture& p);
// Turned by `degrees` about its centre onto a white canvas large enough to hold it, bilinear samples.
GrayPicture Skewed(const GrayPicture& p, double degrees);
GrayPicture Blurred(const GrayPicture& p, double sigma);
// Gaussian noise of `sigma` (a fraction of the full range), and `saltPepper` of the pixels set to black or
// white.
GrayPicture Noised(const GrayPicture& p, double sigma, double saltPepper, std::mt19937& random);

}  // namespace barcodetool
