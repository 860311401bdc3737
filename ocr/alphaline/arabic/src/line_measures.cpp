// The first script passes: letter bodies apart from marks, and the line's stroke width, ascender and tooth
// heights, dot size and tall-letter height that later passes scale their thresholds by.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "alphaline_arabic/script_passes.h"

namespace alphaline::arabic {

namespace {

constexpr std::int64_t kOne = 65536;
// A component whose longer side is at most this share of the stroke width, in fifths, is a speck of
// noise: a letter's dots are about one stroke width across, and the specks of a noisy scan doubled for
// reading are 5 to 6 pixels beside strokes 12 thick and dots 9 to 11 across.
constexpr int kSpeckStrokeFifths = 3;
// Specks are dropped only on a line at least this many stroke widths high: a line none of whose bodies
// voted has the line's height as its stroke width (dev lines: at most 0.19 of the line's height).
constexpr int kSpeckLineStrokes = 4;

ComponentRecord* nextSmall(ComponentRecord* r) {
    for (; r; r = r->next)
        if (Ar(r).kind == 0) return r;
    return nullptr;
}

// Step 3 of the separation: small records beside a body rather than over or under it are bodies.
void promoteSideRecords(ComponentRecord* line, ComponentRecord** bodies, int bodyCount) {
    ComponentRecord* cursor = nextSmall(line->firstChild);
    for (int i = 0; i < bodyCount && cursor; ++i) {
        const ComponentRecord* b = bodies[i];
        while (cursor && b->xMin - cursor->xMin >= Width(cursor) / 2) {
            Ar(cursor).kind = 1;
            cursor = nextSmall(cursor->next);
        }
        while (cursor && cursor->xMin < b->xMax)
            cursor = nextSmall(cursor->next);
    }
    for (ComponentRecord* r = cursor; r; r = r->next)
        Ar(r).kind = 1;
}

// Step 4: of two bodies that overlap by half the narrower one, the one that looks like a mark becomes one.
void resolveOverlaps(ComponentRecord* line, std::int64_t mean) {
    ComponentRecord* prev = nullptr;
    for (ComponentRecord* c = line->firstChild; c; c = c->next) {
        if (!IsBody(c)) continue;
        if (!prev) {
            prev = c;
            continue;
        }
        int overlap = prev->xMax - c->xMin;
        int wp = Width(prev), wc = Width(c), hp = Height(prev), hc = Height(c);
        bool cMarked = false;
        if (c->xMin < prev->xMax && 2 * overlap >= std::min(wp, wc)) {
            if (hp < hc) {
                if (hp * kOne < mean && hp < 2 * wp) Ar(prev).kind = 0;
            } else if (hc * kOne < mean) {
                cMarked = true;
            } else if (4 * wc < hc && c->yMax < prev->yMin) {
                Ar(prev).kind = 0;
            } else if (prev->xMin <= c->xMin && c->xMax <= prev->xMax &&
                       (prev->yMax <= c->yMin || hc <= hp / 2)) {
                cMarked = true;
            } else if (25 * wc < 10 * hc && c->xMin < prev->xMin + 5 && c->xMax <= prev->xMax) {
                cMarked = true;
            }
        }
        if (cMarked) {
            Ar(c).kind = 0;
            continue;
        }
        if (c->xMin >= prev->xMax || c->xMax > prev->xMax) prev = c;
    }
}

}  // namespace

int LineHeight(const ComponentRecord* line) {
    return Height(line);
}

void SeparateBodiesAndMarks(ComponentRecord* line) {
    std::int64_t sum = 0;
    int count = 0;
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        sum += Height(r);
        ++count;
    }
    const std::int64_t mean = sum * kOne / (count ? count : 1);
    ComponentRecord* bodies[kPoolCapacity];
    int bodyCount = 0;
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        bool small = Height(r) * kOne < mean * 55 / 100 && Width(r) * kOne < 2 * mean;
        Ar(r).kind = small ? 0 : 1;
        if (!small && bodyCount < static_cast<int>(kPoolCapacity)) bodies[bodyCount++] = r;
    }
    promoteSideRecords(line, bodies, bodyCount);
    resolveOverlaps(line, mean);
}

bool EstimateStrokeWidth(ComponentRecord* line, const LabelMap& labels, std::int32_t* strokeWidth) {
    const int lineHeight = LineHeight(line);
    std::vector<std::uint32_t> histogram(static_cast<std::size_t>(lineHeight), 0);
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        if (!EnsureColumnArrays(r, false)) return false;
        ArabicFields& a = Ar(r);
        const auto label = static_cast<std::uint16_t>(r->label);
        for (int x = r->xMin; x <= r->xMax; ++x) {
            int k = x - r->xMin;
            for (int y = r->yMax; y >= r->yMin; --y)
                if (labels.at(x, y) == label) {
                    a.topProfile[k] = static_cast<std::uint16_t>(y);
                    break;
                }
            for (int y = r->yMin; y <= r->yMax; ++y)
                if (labels.at(x, y) == label) {
                    a.bottomProfile[k] = static_cast<std::uint16_t>(y);
                    break;
                }
        }
    }
    auto vote = [&](bool narrowBodiesToo) {
        std::uint32_t votes = 0;
        for (ComponentRecord* r = line->firstChild; r; r = r->next) {
            if (!IsBody(r)) continue;
            const ArabicFields& a = Ar(r);
            const int w = Width(r), h = Height(r);
            if (!narrowBodiesToo && 7 * h >= 10 * w) continue;
            for (int k = 0; k < w; ++k) {
                int top = a.topProfile[k], bottom = a.bottomProfile[k];
                // The tip of an ascender: only the upper quarter of the body is inked.
                if ((top - r->yMin) * 100 > 95 * h && (bottom - r->yMin) * 100 > 75 * h) continue;
                int d = top - bottom + 1;
                if (d < 5 * h / 10 && d >= 0 && d < lineHeight) {
                    ++histogram[static_cast<std::size_t>(d)];
                    ++votes;
                }
            }
        }
        return votes;
    };
    // A line whose bodies are all narrower than 0.7 of their height (one short word of upright letters)
    // would have no vote and a stroke as thick as the line, and every later pass would take its bodies
    // for marks: its narrow bodies vote then.
    if (vote(false) == 0) vote(true);
    if (lineHeight <= 1) return true;
    int best = 1;
    for (int i = 1; i < lineHeight; ++i)
        if (histogram[static_cast<std::size_t>(i)] >= histogram[static_cast<std::size_t>(best)]) best = i;
    *strokeWidth = best;
    return true;
}

bool EstimateAscenderHeights(ComponentRecord* line, const LabelMap& labels, std::int32_t strokeWidth,
                             std::int32_t* ascenderHeight, std::int32_t* toothHeight) {
    std::vector<std::int32_t> peaks;
    const std::size_t limit = static_cast<std::size_t>(labels.width);
    auto record = [&](std::int32_t height) {
        if (height > 3 && peaks.size() < limit) peaks.push_back(height);
    };
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        const ArabicFields& a = Ar(r);
        if (!a.baselineRow || !a.topProfile) continue;
        const int w = Width(r), h = Height(r);
        if (a.baselineRow[0] < r->yMin || a.baselineRow[0] > r->yMax) continue;
        if (100 * w <= 65 * h && h <= 3 * w) continue;
        const std::uint16_t* T = a.topProfile;
        const std::uint16_t* b = a.baselineRow;
        int peak = -1;
        auto above = [&](int k) { return T[k] - b[k]; };
        for (int k = 1; k < w; ++k) {
            if (T[k] > T[k - 1]) {
                if (peak < 0 || above(k) >= above(peak)) peak = k;
            } else if (T[k] == T[k - 1]) {
                if (peak >= 0 && above(k) >= above(peak)) peak = k;
            } else if (above(k) < 4 && peak >= 0) {
                int height = T[peak] - std::max<int>(b[peak], r->yMin + strokeWidth);
                if (height > 3) {
                    record(height);
                    peak = -1;
                }
            }
        }
        if (peak >= 0) record(above(peak));
    }
    const int lineHeight = LineHeight(line);
    if (peaks.empty()) {
        *toothHeight = 2 * lineHeight / 10;
        *ascenderHeight = 8 * lineHeight / 10;
        return true;
    }
    std::int64_t sum = 0;
    std::int32_t minPeak = lineHeight;
    for (std::int32_t p : peaks) {
        sum += p;
        minPeak = std::min(minPeak, p);
    }
    const std::int64_t mean = sum * kOne / static_cast<std::int64_t>(peaks.size());
    std::int64_t highSum = 0, lowSum = 0;
    int highCount = 0, lowCount = 0;
    for (std::int32_t p : peaks) {
        if (p * kOne > mean) {
            highSum += p;
            ++highCount;
        } else {
            lowSum += p;
            ++lowCount;
        }
    }
    const std::int64_t highMean = highSum * kOne / std::max(highCount, 1);
    const std::int64_t lowMean = lowSum * kOne / std::max(lowCount, 1);
    std::int32_t tooth =
        static_cast<std::int32_t>(std::min<std::int64_t>(4 * lowMean / 10 / kOne, 8 * minPeak / 10));
    tooth = std::max(3, tooth);
    *toothHeight = tooth;
    *ascenderHeight = std::max(static_cast<std::int32_t>(8 * highMean / 10 / kOne), 35 * tooth / 10);
    return true;
}

bool DropSpecks(ComponentPool* pool, ComponentRecord* line, LabelMap& labels, std::int32_t strokeWidth) {
    bool dropped = false;
    if (kSpeckLineStrokes * strokeWidth >= Height(line)) return false;
    for (ComponentRecord* r = line->firstChild; r;) {
        ComponentRecord* next = r->next;
        if (!IsGapMarker(r) && 5 * std::max(Width(r), Height(r)) <= kSpeckStrokeFifths * strokeWidth) {
            const auto label = static_cast<std::uint16_t>(r->label);
            for (int y = r->yMin; y <= r->yMax; ++y)
                for (int x = r->xMin; x <= r->xMax; ++x)
                    if (labels.inside(x, y) && labels.at(x, y) == label) labels.at(x, y) = 0;
            RemoveComponent(pool, r);
            dropped = true;
        }
        r = next;
    }
    return dropped;
}

void EstimateDotSize(ComponentRecord* line, std::int32_t* dotWidth, std::int32_t* dotHeight,
                     std::int32_t strokeWidth) {
    std::int64_t sumW = 0, sumH = 0;
    int n = 0, kept = 0;
    for (ComponentRecord* r = line->firstChild; r; r = r->next)
        if (IsMark(r)) {
            sumW += Width(r);
            sumH += Height(r);
            ++n;
        }
    if (n == 0) {
        *dotWidth = *dotHeight = strokeWidth;
    } else {
        const std::int64_t mW = sumW * kOne / n, mH = sumH * kOne / n;
        std::int64_t keptW = 0, keptH = 0;
        for (ComponentRecord* r = line->firstChild; r; r = r->next) {
            if (!IsMark(r)) continue;
            const std::int64_t w = Width(r), h = Height(r);
            const std::int64_t ratio = std::max(w, h) * kOne / std::min(w, h);
            bool outlier = w * kOne > 2 * mW || h * kOne > 2 * mH || 10 * w * kOne < 4 * mW ||
                           10 * h * kOne < 4 * mH || 10 * ratio > 14 * kOne;
            if (outlier) continue;
            keptW += w;
            keptH += h;
            ++kept;
        }
        if (kept < 1) {
            *dotWidth = static_cast<std::int32_t>(mW / kOne);
            *dotHeight = static_cast<std::int32_t>(mH / kOne);
        } else {
            *dotWidth = static_cast<std::int32_t>(keptW / kept);
            *dotHeight = static_cast<std::int32_t>(keptH / kept);
        }
        if (*dotHeight * 13 < *dotWidth * 10) *dotWidth = *dotHeight;
        if (n > 2 && kept > 2) return;
    }
    // A dot at least one and a half stroke widths on both sides is not trusted on so few marks.
    if (15 * strokeWidth <= 10 * *dotWidth && 15 * strokeWidth <= 10 * *dotHeight)
        *dotWidth = *dotHeight = strokeWidth;
}

std::int32_t EstimateTallLetterHeight(ComponentRecord* line, std::int32_t ascenderHeight,
                                      std::int32_t dotHeight) {
    std::int64_t sum = 0, medialSum = 0;
    int count = 0, medialCount = 0;
    for (ComponentRecord* r = line->firstChild; r; r = r->next)
        if (IsBody(r) && Ar(r).shapeClass == 2) {
            sum += Height(r);
            ++count;
            if (Ar(r).joinForm == kMedial) {
                medialSum += Height(r);
                ++medialCount;
            }
        }
    const std::int32_t fallback = 12 * ascenderHeight / 10;
    if (count == 0) return fallback;
    std::int64_t value = sum * kOne / count;
    std::int64_t restSum = 0;
    int rest = 0;
    for (ComponentRecord* r = line->firstChild; r; r = r->next)
        if (IsBody(r) && Ar(r).shapeClass == 2 && std::llabs(Height(r) * kOne - value) <= dotHeight * kOne) {
            restSum += Height(r);
            ++rest;
        }
    if (rest > 4) {
        value = restSum * kOne / rest;
    } else {
        if (rest > 0) value = restSum * kOne / rest;
        if (medialCount) {
            std::int64_t medial = medialSum * kOne / medialCount;
            if (medial > value - dotHeight * kOne && medial < value) value = medial;
        }
    }
    if (value < ascenderHeight * kOne) return fallback;
    return static_cast<std::int32_t>((value + kOne / 2) / kOne);
}

}  // namespace alphaline::arabic
