// The corpus's seeded degradations of a gray picture: exact turns, skews, scaling, Gaussian blur and noise,
// and the symbol set into a page of printed text.
#pragma once

#include <random>

#include "barcodetool/picture.h"

namespace barcodetool {

GrayPicture Turned180(const GrayPicture& p);
GrayPicture Turned90(const GrayPicture& p);
// Turned by `degrees` about its centre onto a white canvas large enough to hold it, bilinear samples.
GrayPicture Skewed(const GrayPicture& p, double degrees);
GrayPicture Blurred(const GrayPicture& p, double sigma);
// Scaled by `factor` (below 1: each new pixel the mean of the area it covers; above 1: bilinear).
GrayPicture Scaled(const GrayPicture& p, double factor);
// A page of lines of printed words (DejaVu Sans, 10 points at 150 dpi), the same for every call; empty when
// the font cannot be found.
const GrayPicture& TextPage();
// `symbol` in the middle of `page`, the page's print cleared for `margin` pixels around it.
GrayPicture InPage(const GrayPicture& symbol, const GrayPicture& page, int margin);
// Gaussian noise of `sigma` (a fraction of the full range), and `saltPepper` of the pixels set to black or
// white.
GrayPicture Noised(const GrayPicture& p, double sigma, double saltPepper, std::mt19937& random);

}  // namespace barcodetool
