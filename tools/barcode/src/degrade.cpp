// Degradations for the corpus.
#include "degrade.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace barcodetool {

namespace {

GrayPicture Blank(int width, int height) {
    GrayPicture g;
    g.width = width;
    g.height = height;
    g.gray.assign(static_cast<size_t>(width) * height, 255);
    return g;
}

std::uint8_t Clamp(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

GrayPicture Turned180(const GrayPicture& p) {
    GrayPicture out = p;
    std::reverse(out.gray.begin(), out.gray.end());
    return out;
}

GrayPicture Turned90(const GrayPicture& p) {
    GrayPicture out = Blank(p.height, p.width);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            out.at(p.height - 1 - y, x) = p.at(x, y);
    return out;
}

GrayPicture Skewed(const GrayPicture& p, double degrees) {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const int width = static_cast<int>(std::ceil(std::fabs(p.width * c) + std::fabs(p.height * s)));
    const int height = static_cast<int>(std::ceil(std::fabs(p.width * s) + std::fabs(p.height * c)));
    GrayPicture out = Blank(width, height);
    const double cx = (p.width - 1) / 2.0, cy = (p.height - 1) / 2.0;
    const double ox = (width - 1) / 2.0, oy = (height - 1) / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The source point that lands here.
            const double dx = x - ox, dy = y - oy;
            const double sx = c * dx + s * dy + cx, sy = -s * dx + c * dy + cy;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            if (x0 < -1 || y0 < -1 || x0 >= p.width || y0 >= p.height) continue;
            const double fx = sx - x0, fy = sy - y0;
            auto sample = [&](int xx, int yy) -> double {
                return xx < 0 || yy < 0 || xx >= p.width || yy >= p.height ? 255.0 : p.at(xx, yy);
            };
            const double top = sample(x0, y0) * (1 - fx) + sample(x0 + 1, y0) * fx;
            const double bottom = sample(x0, y0 + 1) * (1 - fx) + sample(x0 + 1, y0 + 1) * fx;
            out.at(x, y) = Clamp(top * (1 - fy) + bottom * fy);
        }
    return out;
}

GrayPicture Blurred(const GrayPicture& p, double sigma) {
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel(static_cast<size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[static_cast<size_t>(i + radius)] = std::exp(-0.5 * i * i / (sigma * sigma));
    for (double& k : kernel)
        k /= total;
    std::vector<double> across(p.gray.size());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[static_cast<size_t>(i + radius)] * p.at(std::clamp(x + i, 0, p.width - 1), y);
            across[static_cast<size_t>(y) * p.width + x] = v;
        }
    GrayPicture out = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[static_cast<size_t>(i + radius)] *
                     across[static_cast<size_t>(std::clamp(y + i, 0, p.height - 1)) * p.width + x];
            out.at(x, y) = Clamp(v);
        }
    return out;
}

GrayPicture Noised(const GrayPicture& p, double sigma, double saltPepper, std::mt19937& random) {
    GrayPicture out = p;
    std::normal_distribution<double> noise(0.0, sigma * 255.0);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (std::uint8_t& v : out.gray) {
        v = Clamp(v + noise(random));
        if (saltPepper > 0) {
            const double r = chance(random);
            if (r < saltPepper / 2)
                v = 0;
            else if (r < saltPepper)
                v = 255;
        }
    }
    return out;
}

}  // namespace barcodetool
