// The component passes of page binarisation over the edge map: joining along the image border, filling
// enclosed background, a threshold of its own for every component, the typical text height, and removal
// of components whose contrast or shape does not fit text.
//
// Components are 4-connected ink inside the two-pixel frame of the image, found by labelling runs rather
// than by contour walks: each pass labels the present ink, decides per component, and leaves the work image
// with ink 0 and background 255 for the next pass. A component is kept as its runs, never as a label per
// pixel: a pixel's 4-neighbour inside the frame that the labelling accepted belongs to the same component,
// so the work image itself tells a component's contour.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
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

struct Run {
    int y, from, to;  // inclusive columns
};

// 4-connected regions of pixels that `member` accepts inside the frame [x0, x1] x [y0, y1], as runs.
struct Regions {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    std::vector<Run> runs;             // in raster order
    std::vector<std::int32_t> region;  // per run, the region holding it
    std::vector<Box> boxes;
    std::vector<bool> touchesFrame;
    int Count() const { return static_cast<int>(boxes.size()); }
    bool InFrame(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The runs of every region, grouped: region r holds runs[order[start[r] .. start[r + 1])] in raster order.
struct Grouped {
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> start;
};

// What a labelling takes as its pixels: the ink (work 0), or everything else.
enum class Members { Ink, NotInk };

constexpr std::uint64_t kLowBytes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The first x in [x, end] whose byte is (`zero`) or is not 0, or end + 1: eight pixels a step. In the
// flags of the zero-byte test only bytes above the first zero can be false, so its lowest flag is exact.
template <bool zero>
int NextByte(const std::uint8_t* row, int x, int end) {
    for (; x + 7 <= end; x += 8) {
        std::uint64_t w;
        std::memcpy(&w, row + x, sizeof w);
        const std::uint64_t flags = zero ? (w - kLowBytes) & ~w & kHighBits : w;
        if (flags != 0) return x + __builtin_ctzll(flags) / 8;
    }
    for (; x <= end; ++x)
        if ((row[x] == 0) == zero) return x;
    return end + 1;
}

// The first member pixel of `row` in [x, end] and the first pixel after it that is not one.
template <Members m>
int NextMember(const std::uint8_t* row, int x, int end) {
    return NextByte<m == Members::Ink>(row, x, end);
}
template <Members m>
int NextOutsider(const std::uint8_t* row, int x, int end) {
    return NextByte<m != Members::Ink>(row, x, end);
}

const std::uint8_t* WorkRow(const PassImages& im, int y) {
    return im.work + static_cast<std::ptrdiff_t>(y) * im.stride;
}

// The runs of member pixels inside the frame.
template <Members m>
std::size_t CountRuns(const PassImages& im, int x0, int x1, int y0, int y1) {
    std::size_t count = 0;
    for (int y = y0; y <= y1; ++y) {
        const std::uint8_t* row = WorkRow(im, y);
        for (int x = NextMember<m>(row, x0, x1); x <= x1; x = NextMember<m>(row, x, x1)) {
            ++count;
            x = NextOutsider<m>(row, x, x1);
        }
    }
    return count;
}

// Runs of member pixels along each row are joined with the overlapping runs of the row above through a
// union-find, so labelling costs one scan of the image and a little work a run. Regions are numbered by
// their first run in raster order. The runs are counted first and their lists sized once: on a doubled
// page a million runs would otherwise be copied as the lists grow, with the old and the new list held at
// once at the peak of the page's memory.
template <Members m>
Regions Label(const PassImages& im) {
    Regions regions;
    regions.x0 = kFrame, regions.x1 = im.width - 1 - kFrame;
    regions.y0 = kFrame, regions.y1 = im.height - 1 - kFrame;
    const int x0 = regions.x0, x1 = regions.x1, y0 = regions.y0, y1 = regions.y1;
    if (x1 < x0 || y1 < y0) return regions;
    std::vector<Run>& runs = regions.runs;
    std::vector<std::int32_t>& parent = regions.region;  // the union-find until the regions are numbered
    const std::size_t runCount = CountRuns<m>(im, x0, x1, y0, y1);
    runs.reserve(runCount);
    parent.reserve(runCount);
    auto find = [&](std::int32_t r) {
        while (parent[r] != r)
            r = parent[r] = parent[parent[r]];
        return r;
    };
    std::size_t previousBegin = 0, previousEnd = 0;
    for (int y = y0; y <= y1; ++y) {
        const std::size_t rowBegin = runs.size();
        const std::uint8_t* row = WorkRow(im, y);
        for (int x = NextMember<m>(row, x0, x1); x <= x1; x = NextMember<m>(row, x, x1)) {
            const int from = x;
            x = NextOutsider<m>(row, x, x1);
            const auto id = static_cast<std::int32_t>(runs.size());
            runs.push_back(Run{y, from, x - 1});
            parent.push_back(id);
            // Join every run of the row above that shares a column with this one.
            while (previousBegin < previousEnd && runs[previousBegin].to < from)
                ++previousBegin;
            for (std::size_t p = previousBegin; p < previousEnd && runs[p].from <= x - 1; ++p) {
                const std::int32_t a = find(static_cast<std::int32_t>(p)), b = find(id);
                if (a != b) parent[std::max(a, b)] = std::min(a, b);
            }
        }
        previousBegin = rowBegin;
        previousEnd = runs.size();
    }
    // A root is the first run of its set and every link points to an earlier run, so in raster order a
    // run's parent already names its root, then its region.
    std::size_t roots = 0;
    for (std::size_t r = 0; r < runs.size(); ++r)
        roots += parent[r] == static_cast<std::int32_t>(r) ? 1 : 0;
    regions.boxes.reserve(roots);
    regions.touchesFrame.reserve(roots);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::int32_t up = parent[r];
        std::int32_t g;
        if (up == static_cast<std::int32_t>(r)) {
            g = static_cast<std::int32_t>(regions.boxes.size());
            regions.boxes.emplace_back();
            regions.touchesFrame.push_back(false);
        } else {
            g = parent[up];
        }
        parent[r] = g;
        const Run& run = runs[r];
        regions.boxes[g].Add(run.from, run.y);
        regions.boxes[g].Add(run.to, run.y);
        if (run.from == x0 || run.to == x1 || run.y == y0 || run.y == y1) regions.touchesFrame[g] = true;
    }
    return regions;
}

Grouped Group(const Regions& regions) {
    Grouped grouped;
    grouped.start.assign(static_cast<std::size_t>(regions.Count()) + 1, 0);
    for (const std::int32_t g : regions.region)
        ++grouped.start[g + 1];
    std::partial_sum(grouped.start.begin(), grouped.start.end(), grouped.start.begin());
    grouped.order.resize(regions.runs.size());
    std::vector<std::int32_t> fill(grouped.start.begin(), grouped.start.end() - 1);
    for (std::size_t r = 0; r < regions.runs.size(); ++r)
        grouped.order[fill[regions.region[r]]++] = static_cast<std::int32_t>(r);
    return grouped;
}

std::uint8_t& Work(const PassImages& im, int x, int y) {
    return im.work[static_cast<std::ptrdiff_t>(y) * im.stride + x];
}
int Gray(const PassImages& im, int x, int y) {
    return im.gray[static_cast<std::ptrdiff_t>(y) * im.stride + x];
}

Regions LabelInk(const PassImages& im) {
    return Label<Members::Ink>(im);
}

// Whether ink pixel (x, y) of a region lies on its contour: a 4-neighbour outside the frame or not ink.
// The work image must still hold the region's ink as labelled; other regions' pixels may have changed.
bool IsContour(const PassImages& im, const Regions& regions, int x, int y) {
    auto in = [&](int u, int v) { return regions.InFrame(u, v) && Work(im, u, v) == kInk; };
    return !in(x + 1, y) || !in(x - 1, y) || !in(x, y + 1) || !in(x, y - 1);
}

// Visits every pixel of region r in raster order.
template <typename Visit>
void ForEachPixel(const Regions& regions, const Grouped& grouped, int r, Visit visit) {
    for (std::int32_t i = grouped.start[r]; i < grouped.start[r + 1]; ++i) {
        const Run& run = regions.runs[grouped.order[i]];
        for (int x = run.from; x <= run.to; ++x)
            visit(x, run.y);
    }
}

int Largest(const PassImages& im) {
    return std::max(im.width, im.height);
}

// The region of each pixel on the frame's four sides, which is all the border walks read and join.
class FrameLabels {
  public:
    explicit FrameLabels(const Regions& regions)
        : x0_(regions.x0),
          x1_(regions.x1),
          y0_(regions.y0),
          y1_(regions.y1),
          top_(static_cast<std::size_t>(x1_ - x0_ + 1), -1),
          bottom_(top_.size(), -1),
          left_(static_cast<std::size_t>(y1_ - y0_ + 1), -1),
          right_(left_.size(), -1) {
        for (std::size_t r = 0; r < regions.runs.size(); ++r) {
            const Run& run = regions.runs[r];
            const std::int32_t g = regions.region[r];
            if (run.y == y0_ || run.y == y1_) {
                for (int x = run.from; x <= run.to; ++x)
                    At(x, run.y) = g;
            } else {
                if (run.from == x0_) At(x0_, run.y) = g;
                if (run.to == x1_) At(x1_, run.y) = g;
            }
        }
    }
    std::int32_t& At(int x, int y) {
        if (y == y0_) return top_[x - x0_];
        if (y == y1_) return bottom_[x - x0_];
        return x == x0_ ? left_[y - y0_] : right_[y - y0_];
    }

  private:
    int x0_, x1_, y0_, y1_;
    std::vector<std::int32_t> top_, bottom_, left_, right_;
};

}  // namespace

void JoinBorderComponents(const PassImages& im) {
    const int w = im.width, h = im.height;
    if (w <= 2 * kFrame || h <= 2 * kFrame) return;
    std::vector<int> parent;
    FrameLabels label = [&] {
        const Regions regions = LabelInk(im);
        parent.resize(static_cast<std::size_t>(regions.Count()));
        return FrameLabels(regions);
    }();
    // Union-find over labels: a stretch filled along the walk joins the components it crosses.
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int r) {
        while (parent[r] != r)
            r = parent[r] = parent[parent[r]];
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
        auto labelAt = [&](int i) -> std::int32_t& {
            return label.At(walk.x + i * walk.dx, walk.y + i * walk.dy);
        };
        auto workAt = [&](int i) -> std::uint8_t& {
            return Work(im, walk.x + i * walk.dx, walk.y + i * walk.dy);
        };
        bool previousInk = false;
        for (int i = 0; i < walk.length; ++i) {
            const bool ink = workAt(i) == kInk;
            if (ink && !previousInk && labelAt(i) >= 0) {
                const int root = find(labelAt(i));
                int farthest = 0;
                for (int j = i + 1; j < walk.length; ++j) {
                    const std::int32_t l = labelAt(j);
                    if (l >= 0 && find(l) == root) farthest = j - i;
                }
                for (int d = 1; d < farthest; ++d) {
                    workAt(i + d) = kInk;
                    std::int32_t& l = labelAt(i + d);
                    if (l >= 0) parent[find(l)] = root;
                    l = root;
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
    const Regions holes = Label<Members::NotInk>(im);
    std::vector<bool> fill(static_cast<std::size_t>(holes.Count()));
    for (int r = 0; r < holes.Count(); ++r) {
        const Box& box = holes.boxes[r];
        fill[r] = !holes.touchesFrame[r] && box.Height() <= maxHeight + 1 && box.Width() <= maxWidth + 1;
    }
    for (std::size_t i = 0; i < holes.runs.size(); ++i) {
        if (!fill[holes.region[i]]) continue;
        const Run& run = holes.runs[i];
        std::fill(&Work(im, run.from, run.y), &Work(im, run.to, run.y) + 1, kInk);
    }
}

int ThresholdComponents(const PassImages& im) {
    const Regions regions = LabelInk(im);
    const Grouped grouped = Group(regions);
    const long long area = static_cast<long long>(im.width) * im.height;
    std::array<int, 256> squares{};
    for (int i = 0; i < 256; ++i)
        squares[i] = i * i;
    long long marginSum = 0, textCount = 0;
    std::array<std::uint32_t, 256> all{}, contour{};
    std::array<int, 256> limit{};
    for (int r = 0; r < regions.Count(); ++r) {
        all.fill(0);
        contour.fill(0);
        long long size = 0;
        ForEachPixel(regions, grouped, r, [&](int x, int y) {
            const int g = Gray(im, x, y);
            ++all[g];
            ++size;
            if (IsContour(im, regions, x, y)) ++contour[g];
        });
        int mu0, mu1, m0, m1;
        const int t = OtsuThreshold(all.data(), 256, &mu0, &mu1, &m0, &m1);

        bool lightOnDark;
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
            for (std::int32_t i = grouped.start[r]; i < grouped.start[r + 1]; ++i) {
                const Run& run = regions.runs[grouped.order[i]];
                rowLeft[run.y] = std::min(rowLeft[run.y], run.from);
                rowRight[run.y] = std::max(rowRight[run.y], run.to);
            }
            long long dark = 0, light = 0;
            for (int y = 0; y < im.height; ++y) {
                for (int x = rowLeft[y]; x <= rowRight[y]; ++x)
                    (Gray(im, x, y) <= t ? dark : light)++;
            }
            lightOnDark = dark > light;
        }

        limit.fill(0);
        for (int v = t + 1; v < mu1; ++v)
            limit[v] = squares[v - t] * (m1 - m0) / (squares[std::max(mu1 - t, 0)] + 1);
        for (int v = std::max(mu0, 0); v < t; ++v)
            limit[v] = squares[t - v] * (m0 - m1) / (squares[std::max(t - mu0, 0)] + 1);
        if (lightOnDark) {
            for (int v = t; v < m1; ++v)
                limit[v] = limit[std::clamp(m1, 0, 255)];
        } else {
            for (int v = m0 + 1; v < t; ++v)
                limit[v] = limit[std::clamp(m0, 0, 255)];
        }

        // The region's verdicts are written at once: no other region's contour reads its pixels.
        ForEachPixel(regions, grouped, r, [&](int x, int y) {
            const int g = Gray(im, x, y);
            bool isText;
            if (!lightOnDark) {
                if (g > mu1) {
                    isText = false;
                } else if (g <= mu0) {
                    isText = true;
                } else {
                    const int laplace = Gray(im, x + 2, y) + Gray(im, x - 2, y) + Gray(im, x, y + 2) +
                                        Gray(im, x, y - 2) - 4 * g;
                    isText = laplace >= limit[g];
                }
            } else {
                if (g <= mu0) {
                    isText = false;
                } else if (g > mu1) {
                    isText = true;
                } else {
                    const int laplace = Gray(im, x + 1, y) + Gray(im, x - 1, y) + Gray(im, x, y + 1) +
                                        Gray(im, x, y - 1) - 4 * g;
                    isText = laplace <= limit[g];
                }
            }
            Work(im, x, y) = isText ? kInk : kBackground;
            if (isText) {
                marginSum += lightOnDark ? g - mu0 : mu1 - g;
                ++textCount;
            }
        });
    }
    return static_cast<int>(marginSum / std::max(1LL, textCount));
}

int EstimateTextHeight(const PassImages& im, int mode) {
    const Regions regions = LabelInk(im);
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
    for (int x = 0; x < im.width; ++x)
        Work(im, x, 0) = Work(im, x, im.height - 1) = kBackground;
    for (int y = 0; y < im.height; ++y)
        Work(im, 0, y) = Work(im, im.width - 1, y) = kBackground;
    const Regions regions = LabelInk(im);
    const Grouped grouped = Group(regions);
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
        ForEachPixel(regions, grouped, r, [&](int x, int y) {
            if (!IsContour(im, regions, x, y)) return;
            ++contourPixels;
            box.Add(x, y);
            gradient += std::abs(Gray(im, x, y + 1) - Gray(im, x, y - 1)) +
                        std::abs(Gray(im, x + 1, y) - Gray(im, x - 1, y));
        });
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
        ForEachPixel(regions, grouped, r, [&](int x, int y) { Work(im, x, y) = kBackground; });
    }
}

}  // namespace ocr::binarise
