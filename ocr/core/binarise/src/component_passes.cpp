// The component passes of page binarisation over the edge map: joining along the image border, filling
// enclosed background, a threshold of its own for every component, the typical text height, and removal
// of components whose contrast or shape does not fit text.
//
// Components are 4-connected ink inside the two-pixel frame of the image, found by labelling rather than
// by contour walks: each pass labels the present ink, decides per component, and leaves the work image
// with ink 0 and background 255 for the next pass.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "binarize_internal.h"
#include "ocrcore/binarize.h"

namespace ocr::binarise {

namespace {

constexpr std::uint8_t kInk = 0;
constexpr std::uint8_t kBackground = 255;
constexpr int kFrame = 2;  // the passes keep two pixels off every edge

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// 4-connected regions of pixels that `member` accepts inside the frame, with their pixels grouped.
struct Regions {
    int width = 0, height = 0;
    std::vector<std::int32_t> label;   // per pixel, -1 outside every region
    std::vector<std::int32_t> pixels;  // pixel indices grouped by region
    std::vector<std::int32_t> start;   // region r holds pixels[start[r] .. start[r + 1])
    std::vector<Box> boxes;
    std::vector<bool> touchesFrame;
    int Count() const { return static_cast<int>(boxes.size()); }
    bool In(int x, int y, int r) const {
        return x >= 0 && y >= 0 && x < width && y < height && label[static_cast<std::size_t>(y) * width + x] == r;
    }
};

template <typename Member>
Regions Label(const PassImages& im, Member member) {
    Regions regions;
    regions.width = im.width;
    regions.height = im.height;
    const std::size_t n = static_cast<std::size_t>(im.width) * im.height;
    regions.label.assign(n, -1);
    regions.pixels.reserve(n / 4);
    std::vector<std::int32_t> stack;
    const int x0 = kFrame, x1 = im.width - 1 - kFrame, y0 = kFrame, y1 = im.height - 1 - kFrame;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const std::size_t seed = static_cast<std::size_t>(y) * im.width + x;
            if (regions.label[seed] >= 0 || !member(x, y)) continue;
            const int r = regions.Count();
            regions.boxes.emplace_back();
            regions.touchesFrame.push_back(false);
            regions.start.push_back(static_cast<std::int32_t>(regions.pixels.size()));
            regions.label[seed] = r;
            stack.push_back(static_cast<std::int32_t>(seed));
            while (!stack.empty()) {
                const std::int32_t p = stack.back();
                stack.pop_back();
                regions.pixels.push_back(p);
                const int px = p % im.width, py = p / im.width;
                regions.boxes[r].Add(px, py);
                if (px == x0 || px == x1 || py == y0 || py == y1) regions.touchesFrame[r] = true;
                const int nx[4] = {px + 1, px, px - 1, px};
                const int ny[4] = {py, py + 1, py, py - 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < x0 || nx[k] > x1 || ny[k] < y0 || ny[k] > y1) continue;
                    const std::size_t q = static_cast<std::size_t>(ny[k]) * im.width + nx[k];
                    if (regions.label[q] >= 0 || !member(nx[k], ny[k])) continue;
                    regions.label[q] = r;
                    stack.push_back(static_cast<std::int32_t>(q));
                }
            }
        }
    }
    regions.start.push_back(static_cast<std::int32_t>(regions.pixels.size()));
    return regions;
}

std::uint8_t& Work(const PassImages& im, int x, int y) { return im.work[static_cast<std::ptrdiff_t>(y) * im.stride + x]; }
int Gray(const PassImages& im, int x, int y) { return im.gray[static_cast<std::ptrdiff_t>(y) * im.stride + x]; }

Regions LabelInk(const PassImages& im) {
    return Label(im, [&](int x, int y) { return Work(im, x, y) == kInk; });
}

bool IsContour(const Regions& regions, int x, int y, int r) {
    return !regions.In(x + 1, y, r) || !regions.In(x - 1, y, r) || !regions.In(x, y + 1, r) || !regions.In(x, y - 1, r);
}

int Largest(const PassImages& im) { return std::max(im.width, im.height); }

}  // namespace

void JoinBorderComponents(const PassImages& im) {
    const int w = im.width, h = im.height;
    if (w <= 2 * kFrame || h <= 2 * kFrame) return;
    Regions regions = LabelInk(im);
    // Union-find over labels: a stretch filled along the walk joins the components it crosses.
    std::vector<int> parent(static_cast<std::size_t>(regions.Count()));
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int r) {
        while (parent[r] != r) r = parent[r] = parent[parent[r]];
        return r;
    };
    struct Walk {
        int x, y, dx, dy, length;
    };
    const Walk walks[4] = {{kFrame, kFrame, 1, 0, w - 2 * kFrame},
                           {w - 1 - kFrame, kFrame, 0, 1, h - 2 * kFrame},
                           {kFrame, h - 1 - kFrame, 1, 0, w - 2 * kFrame},
                           {kFrame, kFrame, 0, 1, h - 2 * kFrame}};
    for (const Walk& walk : walks) {
        auto at = [&](int i) { return static_cast<std::size_t>(walk.y + i * walk.dy) * w + (walk.x + i * walk.dx); };
        bool previousInk = false;
        for (int i = 0; i < walk.length; ++i) {
            const std::size_t p = at(i);
            const bool ink = im.work[(p / w) * im.stride + p % w] == kInk;
            if (ink && !previousInk && regions.label[p] >= 0) {
                const int root = find(regions.label[p]);
                int farthest = 0;
                for (int j = i + 1; j < walk.length; ++j) {
                    const std::int32_t l = regions.label[at(j)];
                    if (l >= 0 && find(l) == root) farthest = j - i;
                }
                for (int d = 1; d < farthest; ++d) {
                    const std::size_t q = at(i + d);
                    im.work[(q / w) * im.stride + q % w] = kInk;
                    if (regions.label[q] >= 0) parent[find(regions.label[q])] = root;
                    regions.label[q] = root;
                }
                if (farthest > 0) {
                    i += farthest;
                    previousInk = true;
                    continue;
                }
            }
            previousInk = ink;
        }
    }
}

void FillSmallHoles(const PassImages& im, int mode) {
    int maxWidth, maxHeight;
    if (mode == 0) {
        maxWidth = 3 * im.width / 4;
        maxHeight = 19 * im.height / 20;
    } else {
        maxWidth = im.width >= 1604 ? im.width / 4 : 400;
        maxHeight = im.height >= 1604 ? im.height / 4 : 400;
    }
    // Background regions that do not reach the frame are enclosed by ink; the small ones become ink.
    Regions holes = Label(im, [&](int x, int y) { return Work(im, x, y) != kInk; });
    for (int r = 0; r < holes.Count(); ++r) {
        if (holes.touchesFrame[r]) continue;
        const Box& box = holes.boxes[r];
        if (box.Height() > maxHeight + 1 || box.Width() > maxWidth + 1) continue;
        for (std::int32_t i = holes.start[r]; i < holes.start[r + 1]; ++i) {
            const std::int32_t p = holes.pixels[i];
            Work(im, p % im.width, p / im.width) = kInk;
        }
    }
}

int ThresholdComponents(const PassImages& im) {
    Regions regions = LabelInk(im);
    const long long area = static_cast<long long>(im.width) * im.height;
    std::array<int, 256> squares{};
    for (int i = 0; i < 256; ++i) squares[i] = i * i;
    std::vector<std::uint8_t> text(regions.pixels.size(), 0);
    long long marginSum = 0, textCount = 0;
    std::array<std::uint32_t, 256> all{}, contour{};
    std::array<int, 256> limit{};
    for (int r = 0; r < regions.Count(); ++r) {
        all.fill(0);
        contour.fill(0);
        const std::int32_t begin = regions.start[r], end = regions.start[r + 1];
        for (std::int32_t i = begin; i < end; ++i) {
            const int x = regions.pixels[i] % im.width, y = regions.pixels[i] / im.width;
            const int g = Gray(im, x, y);
            ++all[g];
            if (IsContour(regions, x, y, r)) ++contour[g];
        }
        int mu0, mu1, m0, m1;
        const int t = OtsuThreshold(all.data(), 256, &mu0, &mu1, &m0, &m1);

        bool lightOnDark;
        const long long size = end - begin;
        if (size <= area / 3) {
            long long k = 0, n = 0;
            for (int v = 0; v < 256; ++v) {
                n += contour[v];
                if (v <= t) k += contour[v];
            }
            lightOnDark = k > (8 * (n - k)) / 10;
        } else {
            // Judged by every gray pixel between the component's leftmost and rightmost point of each row.
            std::vector<int> rowLeft(im.height, im.width), rowRight(im.height, -1);
            for (std::int32_t i = begin; i < end; ++i) {
                const int x = regions.pixels[i] % im.width, y = regions.pixels[i] / im.width;
                rowLeft[y] = std::min(rowLeft[y], x);
                rowRight[y] = std::max(rowRight[y], x);
            }
            long long dark = 0, light = 0;
            for (int y = 0; y < im.height; ++y) {
                for (int x = rowLeft[y]; x <= rowRight[y]; ++x) (Gray(im, x, y) <= t ? dark : light)++;
            }
            lightOnDark = dark > light;
        }

        limit.fill(0);
        for (int v = t + 1; v < mu1; ++v) limit[v] = squares[v - t] * (m1 - m0) / (squares[std::max(mu1 - t, 0)] + 1);
        for (int v = std::max(mu0, 0); v < t; ++v) limit[v] = squares[t - v] * (m0 - m1) / (squares[std::max(t - mu0, 0)] + 1);
        if (lightOnDark) {
            for (int v = t; v < m1; ++v) limit[v] = limit[std::clamp(m1, 0, 255)];
        } else {
            for (int v = m0 + 1; v < t; ++v) limit[v] = limit[std::clamp(m0, 0, 255)];
        }

        for (std::int32_t i = begin; i < end; ++i) {
            const int x = regions.pixels[i] % im.width, y = regions.pixels[i] / im.width;
            const int g = Gray(im, x, y);
            bool isText;
            if (!lightOnDark) {
                if (g > mu1) {
                    isText = false;
                } else if (g <= mu0) {
                    isText = true;
                } else {
                    const int laplace = Gray(im, x + 2, y) + Gray(im, x - 2, y) + Gray(im, x, y + 2) + Gray(im, x, y - 2) - 4 * g;
                    isText = laplace >= limit[g];
                }
            } else {
                if (g <= mu0) {
                    isText = false;
                } else if (g > mu1) {
                    isText = true;
                } else {
                    const int laplace = Gray(im, x + 1, y) + Gray(im, x - 1, y) + Gray(im, x, y + 1) + Gray(im, x, y - 1) - 4 * g;
                    isText = laplace <= limit[g];
                }
            }
            text[i] = isText;
            if (isText) {
                marginSum += lightOnDark ? g - mu0 : mu1 - g;
                ++textCount;
            }
        }
    }
    for (std::size_t i = 0; i < regions.pixels.size(); ++i) {
        const std::int32_t p = regions.pixels[i];
        Work(im, p % im.width, p / im.width) = text[i] ? kInk : kBackground;
    }
    return static_cast<int>(marginSum / std::max(1LL, textCount));
}

int EstimateTextHeight(const PassImages& im, int mode) {
    Regions regions = LabelInk(im);
    const int largest = Largest(im);
    const int countedFrom = mode == 2 ? 20 : 15;
    const int typicalFrom = mode == 2 ? 35 : 20;
    long long typicalSum = 0, typicalCount = 0, countedSum = 0, countedCount = 0;
    for (const Box& box : regions.boxes) {
        const int h = box.Height();
        if (h < countedFrom || h >= 3 * largest / 4) continue;
        countedSum += h;
        ++countedCount;
        if (h >= typicalFrom && h < largest / 10) {
            typicalSum += h;
            ++typicalCount;
        }
    }
    long long height = 15;
    if (typicalCount > 9) {
        height = typicalSum / typicalCount;
    } else if (countedCount > 0) {
        height = countedSum / countedCount;
    }
    return static_cast<int>(std::max(15LL, height));
}

void FilterComponents(const PassImages& im, int threshold, int textHeight, int mode) {
    for (int x = 0; x < im.width; ++x) Work(im, x, 0) = Work(im, x, im.height - 1) = kBackground;
    for (int y = 0; y < im.height; ++y) Work(im, 0, y) = Work(im, im.width - 1, y) = kBackground;
    Regions regions = LabelInk(im);
    const int T = textHeight;
    int maxWidth, maxHeight;
    if (mode == 0) {
        maxWidth = std::min(std::max(3 * im.width / 4, 3 * T), 10 * T);
        maxHeight = std::min(std::max(19 * im.height / 20, 3 * T), 10 * T);
    } else {
        maxWidth = std::min(std::max(im.width / 3, 10 * T), 20 * T);
        maxHeight = std::min(10 * T, std::max(im.height / 3, 5 * T));
    }
    for (int r = 0; r < regions.Count(); ++r) {
        long long gradient = 0, contourPixels = 0;
        Box box;
        for (std::int32_t i = regions.start[r]; i < regions.start[r + 1]; ++i) {
            const int x = regions.pixels[i] % im.width, y = regions.pixels[i] / im.width;
            if (!IsContour(regions, x, y, r)) continue;
            ++contourPixels;
            box.Add(x, y);
            gradient += std::abs(Gray(im, x, y + 1) - Gray(im, x, y - 1)) + std::abs(Gray(im, x + 1, y) - Gray(im, x - 1, y));
        }
        const int w = box.Width(), h = box.Height();
        bool keep = gradient >= static_cast<long long>(threshold) * contourPixels;
        if (mode == 2) {
            keep = keep && w + h >= (T < 45 ? 8 : T / 5) && w >= 3 && h >= 3;
        } else {
            keep = keep && w + h >= (T < 25 ? 4 : T / 5) && w >= 2 && h >= 2;
        }
        keep = keep && !(w - 1 >= 3 * T && w - 1 >= 14 * h);
        keep = keep && !(h - 1 >= 14 * w && h - 1 >= 3 * T) && w - 1 < maxWidth && h - 1 < maxHeight;
        if (keep) continue;
        for (std::int32_t i = regions.start[r]; i < regions.start[r + 1]; ++i) {
            const std::int32_t p = regions.pixels[i];
            Work(im, p % im.width, p / im.width) = kBackground;
        }
    }
}

}  // namespace ocr::binarise
