// Character size, zone lines and zone flags of a line.
#include "alphaline/line_geometry.h"

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "alphaline/classifier.h"

namespace alphaline {

namespace {

int absi(int v) {
    return v < 0 ? -v : v;
}

// Both edges belong to the glyph, hence the 1: yMin 10 and yMax 29 give 20. The absolute value
// keeps the result positive if the edges come in reverse order.
int heightOf(const ComponentRecord* c) {
    return absi(c->yMax - c->yMin) + 1;
}

// An x-height flag is enough by itself. Without it exactly one of top and descender must be set,
// since a glyph with both or neither does not tell which rows its two edges lie on.
bool usableFlags(std::uint16_t f) {
    bool top = f & kTopZone, down = f & kDescenderZone;
    return (f & kXHeight) || (top != down);
}

// 0xFFFF stands for "no reading"; the range test in listed() then turns it away, so callers need
// no separate check for an empty candidate list.
std::uint16_t classOf(const ComponentRecord* c) {
    return c->candidateCount ? c->candidates[0] : 0xFFFF;
}

// A build without the table lists no class.
bool listed(const std::uint8_t* table, const Profile& p, std::uint16_t k) {
    return table && k < p.classCount && table[k];
}

// A class outside the table has no shape bits, so a test that demands a bit fails for it instead
// of reading past the table.
std::uint16_t shapeOf(const Profile& p, std::uint16_t k) {
    return k < p.classCount ? p.shapeFlags[k] : 0;
}

// These are class indexes, to be compared with candidate entries, not character codes.
constexpr std::uint16_t kTilde = 63, kQuote = 85, kHyphen = 74, kComma = 87;
constexpr std::uint16_t kSmallC = 2, kCapitalG = 32, kCapitalC = 28;

// A histogram of one edge of the counting glyphs over its range; the range starts at the first glyph's edge.
struct EdgeHistogram {
    // Coordinate of bin 0. A bin index turns back into a line coordinate only after this is added.
    int low = 0;
    std::vector<int> bins;
    // Number of glyphs entered, not of bins. The thresholds c/10 and c/20 in EstimateZoneLines are
    // shares of it.
    int count = 0;

    int size() const { return static_cast<int>(bins.size()); }
    // Reads as 0 outside the range, so the searches may probe a neighbouring bin at either end
    // without their own bounds test.
    int at(int i) const { return i >= 0 && i < size() ? bins[i] : 0; }
    // The strict comparison gives ties to the lowest bin.
    int peak() const {
        int best = 0;
        for (int i = 1; i < size(); ++i)
            if (bins[i] > bins[best]) best = i;
        return best;
    }
};

bool edgeHistogram(const ComponentRecord* group, std::uint16_t H, bool tops, EdgeHistogram* out) {
    const ComponentRecord* first = group->firstChild;
    // An empty group yields a single zero bin at coordinate 0 rather than a failure, so peak()
    // still has a bin to return.
    if (!first) {
        out->bins.assign(1, 0);
        return true;
    }
    // The first record sets the starting range even if it is a space or too short to be counted,
    // so the bin of its edge may stay at 0.
    int low = tops ? first->yMax : first->yMin, high = low;
    for (const ComponentRecord* c = first; c; c = c->next) {
        // Glyphs of at most half the typical height are left out: with H = 20 a height of 10 is
        // skipped and 11 counts. The filling pass below must use the same test, or an edge outside
        // the measured range would index past the bins.
        if (c->space || 2 * heightOf(c) <= H) continue;
        int v = tops ? c->yMax : c->yMin;
        if (v < low) low = v;
        if (v > high) high = v;
    }
    // Running out of memory is reported as false, which EstimateZoneLines passes on as 0.
    try {
        out->bins.assign(static_cast<std::size_t>(high - low + 1), 0);
    } catch (...) {
        return false;
    }
    out->low = low;
    for (const ComponentRecord* c = first; c; c = c->next) {
        if (c->space || 2 * heightOf(c) <= H) continue;
        ++out->bins[(tops ? c->yMax : c->yMin) - low];
        ++out->count;
    }
    return true;
}

// The bin of largest count within [from, to]; ties to the highest (or lowest) bin.
int largestIn(const EdgeHistogram& h, int from, int to, bool highest) {
    int best = -1;
    for (int i = from; i <= to; ++i) {
        // Bins outside the range are skipped, so a caller may start one past the end; the result
        // is then -1 and has to be tested before use.
        if (i < 0 || i >= h.size()) continue;
        if (best < 0 || h.bins[i] > h.bins[best] || (highest && h.bins[i] == h.bins[best])) best = i;
    }
    return best;
}

}  // namespace

namespace {

// The typical width and height; `spacesInWidth` lets space entries into the last width mean, and a line
// without glyphs then leaves both as they were.
bool characterSize(const ComponentRecord* group, std::uint16_t* W, std::uint16_t* H, bool spacesInWidth) {
    // Sums are 32-bit so that long lines do not wrap.
    std::uint32_t sum = 0, n = 0;
    bool any = false;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space) continue;
        any = true;
        // Specks under 5 rows stay out of the first mean, which would otherwise sink and shift the
        // window of the second pass.
        if (heightOf(c) >= 5) {
            sum += heightOf(c);
            ++n;
        }
    }
    std::uint32_t h1 = n ? sum / n : 1;
    sum = n = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space) continue;
        std::uint32_t h = heightOf(c);
        // The second mean keeps heights near the first one: h1 = 20 lets 11 to 59 through, which
        // drops marks and tall merged shapes.
        if (h1 / 2 < h && h < 3 * h1) {
            sum += h;
            ++n;
        }
    }
    std::uint32_t hh = n ? sum / n : h1;
    std::uint32_t wideSum = 0, wideN = 0;
    sum = n = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space) continue;
        std::uint32_t w = static_cast<std::uint32_t>(c->width());
        // Slim glyphs are ignored here. With hh = 20, widths from 6 count towards the wide mean,
        // and of those only widths up to 39 enter the typical width.
        if (w > hh / 4) {
            wideSum += w;
            ++wideN;
            if (w < 2 * hh) {
                sum += w;
                ++n;
            }
        }
    }
    std::uint32_t w1 = n ? sum / n : hh * 3 / 4;
    // The upper bound is the smaller of two limits, so joined glyphs do not inflate the width. For
    // w1 = 15 and h1 = 20 these are 30 and 33, and the final mean takes widths 11 to 29.
    std::uint32_t limit = 2 * w1 < 5 * h1 / 3 ? 2 * w1 : 5 * h1 / 3;
    sum = n = 0;
    if (spacesInWidth && !any) return false;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space && !spacesInWidth) continue;
        std::uint32_t w = static_cast<std::uint32_t>(c->width());
        if (2 * w1 / 3 < w && w < limit) {
            sum += w;
            ++n;
        }
    }
    *W = static_cast<std::uint16_t>(n ? sum / n : hh * 3 / 4);
    *H = static_cast<std::uint16_t>(hh);
    if (!any) return false;
    // True for a line of wide shapes, whose mean width exceeds 1.3 times the first mean height:
    // with h1 = 20 the mean must be at least 27. It includes the very wide shapes that w1 left
    // out.
    return wideN > 0 && 13 * h1 < 10 * (wideSum / wideN);
}

}  // namespace

// Spaces take no part in either value. A line without glyphs still overwrites both outputs, with
// width 0 and height 1, and returns false.
bool MeasureCharacterSize(const ComponentRecord* group, std::uint16_t* W, std::uint16_t* H) {
    return characterSize(group, W, H, false);
}

bool EstimateGlyphSize(const ComponentRecord* group, std::uint16_t* W, std::uint16_t* H) {
    return characterSize(group, W, H, true);
}

// Finds the four rows from histograms of glyph tops and bottoms. Larger y is higher on the line.
// The tallest bin is taken as one row, the other is sought beyond a thinly filled gap, and two
// rows coincide if none is found. Returns 0 only when a histogram cannot be allocated; the lines
// are then untouched.
int EstimateZoneLines(const Profile& profile, const ComponentRecord* group, ZoneLines* lines,
                      std::uint16_t H) {
    EdgeHistogram tops, bottoms;
    if (!edgeHistogram(group, H, true, &tops) || !edgeHistogram(group, H, false, &bottoms)) return 0;
    const int c = tops.count;
    const int range = tops.size();
    int P = tops.peak();
    // Limit for the bin beside a gap: a peak of 8 gives 3. A gap is accepted where one bin holds
    // at most a tenth of the glyphs and its neighbour on the peak's side is within this limit.
    int t = tops.at(P) / 4 + 1;
    int T, X;
    // With at least a quarter of H above the peak, the peak is the x-line and the top row is
    // sought higher up. For H = 20, range 12 and P = 3, 8 bins lie above and 32 >= 20 holds.
    if ((range - 1 - P) * 4 >= H && profile.secondGeneration && !profile.templateZoneLines) {
        // The first try is always made; the search stops at the end of the range (no upper row) or where
        // the span tried passes half of what lies above the peak, and then goes on from the last bin tried.
        X = P;
        int i = P + H / 8 + 1, v = -1;
        bool reachedEnd = false;
        for (int tried = 0;; ++i, ++tried) {
            if (i >= range) {
                reachedEnd = true;
                break;
            }
            // Worked through for P = 3 and range = 20: 2 * (i - 4) first exceeds 17 at i = 13, so
            // the search continues from v = 12.
            if (tried > 0 && 2 * (i - P - 1) > range - P) {
                v = i - 1;
                break;
            }
            if (tops.at(i) <= c / 10 && tops.at(i - 1) <= t) {
                v = i;
                break;
            }
        }
        T = P;
        if (!reachedEnd && v < range - 1) {
            int best = largestIn(tops, v + 1, range - 1, true);
            // The row needs a twentieth of the glyphs. Below 20 glyphs that share rounds to 0, so
            // the separate test for a non-empty bin is what keeps an empty one from being chosen.
            if (best >= 0 && tops.at(best) >= c / 20 && tops.at(best) != 0) T = best;
        }
    } else if ((range - 1 - P) * 4 >= H) {
        X = P;
        int i = P + H / 8 + 1;
        int tried = 0;
        // The gap search is bounded by about half the span above the peak. Whether it ends at a
        // gap or at the bound, the top row is sought from the bin after i; if no bin is left
        // there, the top stays on the peak.
        for (; 2 * (H / 8) + 2 * tried <= range - P && i < range; ++i, ++tried)
            if (tops.at(i) <= c / 10 && tops.at(i - 1) <= t) break;
        int best = largestIn(tops, i + 1, range - 1, true);
        T = best >= 0 && tops.at(best) >= c / 20 && tops.at(best) != 0 ? best : P;
    } else {
        // The peak lies near the upper end, so it is taken as the top row, and an x-line is sought
        // below it. Without a gap or a well filled bin below the gap, both rows stay equal, which
        // the vote further down examines.
        T = P;
        X = P;
        int start = P - H / 8;
        if (start > 0) {
            int i = start;
            for (; i >= 1; --i)
                if (tops.at(i - 1) <= c / 10 && tops.at(i) <= t) break;
            if (i >= 1) {
                int best = largestIn(tops, 0, i - 1, true);
                if (best >= 0 && tops.at(best) >= c / 20 && tops.at(best) != 0) X = best;
            }
        }
    }
    int P2 = bottoms.peak();
    int t2 = bottoms.at(P2) / 4 + 1;
    int B, D;
    // A peak within H/4 of the lowest bottom is tried as the descender row, with the baseline
    // above it. If no bin beyond the gap holds more than a tenth of the glyphs, it serves as both
    // rows, the usual outcome for text without descenders.
    if (P2 * 4 <= H) {
        D = P2;
        int i = P2 + H / 6 + 1;
        for (; i < bottoms.size(); ++i)
            if (bottoms.at(i) <= c / 8 && bottoms.at(i - 1) <= t2) break;
        int best = -1;
        for (int j = i; j < bottoms.size(); ++j)
            if (best < 0 || bottoms.bins[j] > bottoms.bins[best]) best = j;
        B = best >= 0 && bottoms.at(best) > c / 10 ? best : P2;
    } else {
        B = P2;
        D = P2;
        int i = P2 - H / 6;
        for (; i >= 1; --i)
            if (bottoms.at(i - 1) <= c / 10 && bottoms.at(i) <= t2) break;
        if (i >= 1) {
            // Here a single glyph is enough to set the descender row, as no minimum share is asked
            // for.
            int best = largestIn(bottoms, 0, i - 1, true);
            if (best >= 0 && bottoms.at(best) != 0) D = best;
        }
    }
    // Bin indexes become line coordinates again, each with the offset of its own histogram.
    lines->top = static_cast<std::int16_t>(T + tops.low);
    lines->xLine = static_cast<std::int16_t>(X + tops.low);
    lines->baseline = static_cast<std::int16_t>(B + bottoms.low);
    lines->descender = static_cast<std::int16_t>(D + bottoms.low);
    if (lines->top == lines->xLine) {
        // One line of tops: it is the x-line when short letters far outnumber tall ones.
        auto count = [&](bool confident, int* tall, int* shortOnes) {
            *tall = *shortOnes = 0;
            for (const ComponentRecord* g = group->firstChild; g; g = g->next) {
                if (g->space || g->candidateCount == 0) continue;
                std::uint16_t s = shapeOf(profile, g->candidates[0]);
                if (confident) {
                    // The strict vote takes a reading only if it is well ahead of the second: a
                    // distance of 800 needs a second above 960.
                    if (!(g->distances[0] * 12u < g->distances[1] * 10u) || (s & 0x01)) continue;
                } else if (g->distances[0] >= 1700) {
                    continue;
                }
                if (s & 0x04) ++*tall;
                if (s & 0x0A) ++*shortOnes;
            }
        };
        const int top = lines->top, base = lines->baseline;
        int tall, shortOnes;
        count(true, &tall, &shortOnes);
        bool raise = shortOnes > 3 * tall;
        // With so few votes the strict count says little, so it is repeated with every reading
        // whose distance is under 1700.
        if (!raise && shortOnes <= 3 && tall <= 2) {
            count(false, &tall, &shortOnes);
            raise = shortOnes > 3 * tall;
        }
        // The x-line keeps its place and the top row moves up by a third of the x-height: with top
        // 130 and baseline 100 the new top is 140.
        if (raise) lines->top = static_cast<std::int16_t>(top + (top - base) / 3);
    }
    return 1;
}

namespace {

// A neighbour whose zone flags can anchor the rows: measured or anchored (in the second-generation builds
// any source from 33 up, so split pieces count too), with flags that place it, and not poorly read unless
// it is an anchor.
bool usableReference(const Profile& p, const ComponentRecord* g) {
    if (g->space) return false;
    // The states set in this code are 0 for unplaced, 1 for a reading kept against its flags, 128
    // for flags measured from the box and 255 for flags taken from the class. States 0 and 1
    // therefore do not serve as a reference in either kind of build.
    if (p.secondGeneration ? g->zoneState < 33 : (g->zoneState != 128 && g->zoneState != 255)) return false;
    if (!usableFlags(g->zoneFlags)) return false;
    return !(g->zoneState < 129 && g->distances[0] >= 1600);
}

}  // namespace

// Each step feeds the next: typical size, zone lines, flags per glyph, then the check of the
// readings. With `measure` off, the check runs on the flags already stored in the records. Returns
// 0 only if the zone lines fail, and by then the character size in the context may have changed.
int EstimateLineGeometry(LineRecognitionContext* context, ComponentRecord* group, int check, int measure,
                         int italic) {
    if (measure) {
        if (context->profile->estimateCharSize)
            context->profile->estimateCharSize(group, &context->characterWidth, &context->characterHeight);
        else if (context->profile->secondGeneration)
            EstimateGlyphSize(group, &context->characterWidth, &context->characterHeight);
        else
            MeasureCharacterSize(group, &context->characterWidth, &context->characterHeight);
        if (!EstimateZoneLines(*context->profile, group, &context->lines, context->characterHeight)) return 0;
        AssignZoneFlags(context, group, context->lines, context->characterWidth, context->characterHeight,
                        italic);
    }
    // Runs last because it may change the order of the candidates, on which the anchors and the
    // zone line vote depend.
    if (check == 1)
        for (ComponentRecord* g = group->firstChild; g; g = g->next)
            if (!g->space) CheckCandidateAgainstZones(context, g);
    return 1;
}

// Places glyphs from the surest to the least sure. Clear readings become anchors with the flags of
// their class; the rest are measured by box against rows taken from neighbours, twice, so that the
// second round can also use neighbours to the right that the first had not yet placed.
void AssignZoneFlags(const LineRecognitionContext* context, ComponentRecord* group, const ZoneLines& lines,
                     std::uint16_t W, std::uint16_t H, int italic) {
    const Profile& p = *context->profile;
    const LineRecognizerState* state = context->state;
    int upper = 0, all = 0, glyphs = 0;
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        // Counts spaces too, so the share of type 5 readings tested below is a share of all
        // records.
        ++all;
        if (!g->space) ++glyphs;
        if (!g->space && g->candidateCount && g->candidates[0] < p.classCount &&
            g->candidates[0] < kMaxTypedClasses && state && state->classType[g->candidates[0]] == 5)
            ++upper;
    }
    const std::uint16_t kN = 13;
    // The factor is the lead over the second reading: at 14 a distance of 500 needs a second above
    // 700, at 13 above 650. The table test also bounds the class, so the callers may index
    // shapeFlags with it directly.
    auto confident = [&](ComponentRecord* g, std::uint32_t factor, bool nRule) {
        if (g->candidateCount == 0) return false;
        std::uint16_t k = g->candidates[0];
        if (!(g->distances[0] * factor < g->distances[1] * 10u)) return false;
        if (!listed(p.zoneReference, p, k) || !(2 * heightOf(g) > H)) return false;
        // In a line where more than four fifths of the records read as type 5, class 13 is not
        // accepted as an anchor in the strict pass: 9 of 10 meets this, 8 of 10 does not.
        if (nRule && 5 * upper > 4 * all && k == kN) return false;
        return true;
    };
    int sure = 0;
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space) continue;
        if (confident(g, 14, true)) {
            g->zoneFlags = p.shapeFlags[g->candidates[0]];
            g->zoneState = 255;
            ++sure;
        } else {
            // Clears what an earlier call or check left behind, so old flags cannot serve as a
            // reference in this run.
            g->zoneFlags = 0;
            g->zoneState = 0;
        }
    }
    // The second-generation builds count the glyphs, the template every record.
    if (10 * sure < (p.secondGeneration ? glyphs : all))
        for (ComponentRecord* g = group->firstChild; g; g = g->next) {
            if (g->space || g->zoneState == 255) continue;
            // Reached when under a tenth of the line was sure: 2 anchors among 25 start this pass,
            // 3 do not. It accepts a smaller lead and drops the class 13 exception.
            if (confident(g, 13, false)) {
                g->zoneFlags = p.shapeFlags[g->candidates[0]];
                g->zoneState = 255;
            }
        }
    // Goes from left to right, and the order matters: a glyph placed here is at once a possible
    // reference for the next.
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space || g->zoneState != 0) continue;
        g->zoneFlags = ZoneFlagsOfBox(p, g->box(), g->previous, g->next, lines, W, H, italic);
        if (g->zoneFlags) g->zoneState = 128;
    }
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        // Anchors keep the flags of their class; only measured and unplaced glyphs are measured
        // again.
        if (g->space || g->zoneState >= 255) continue;
        g->zoneFlags = ZoneFlagsOfBox(p, g->box(), g->previous, g->next, lines, W, H, italic);
        if (g->zoneFlags)
            g->zoneState = 128;
        else if (!p.secondGeneration || p.templateZoneLines)
            g->zoneState = 0;
    }
}

// Chooses whose rows to measure against: a reference on the left, else one on the right, else the
// rows of the whole line. Local rows follow a line that slopes or drifts, which the common rows
// cannot.
std::uint16_t ZoneFlagsOfBox(const Profile& p, Box box, const ComponentRecord* previous,
                             const ComponentRecord* next, const ZoneLines& lines, std::uint16_t W,
                             std::uint16_t H, int italic) {
    const ComponentRecord* left = nullptr;
    const ComponentRecord* fallback = nullptr;
    int s = 0, s2 = 100, step = 0;
    // Distances are counted in records, spaces included. The walk goes on until both kinds of
    // reference are found or the line begins.
    for (const ComponentRecord* g = previous; g && (!left || !fallback); g = g->previous) {
        ++step;
        if (!usableReference(p, g)) continue;
        std::uint16_t k = classOf(g);
        if (!left && listed(p.zoneReference, p, k)) {
            left = g;
            s = step;
        }
        if (!fallback && listed(p.zoneFallback, p, k)) {
            fallback = g;
            s2 = step;
        }
    }
    int r = 0;
    bool sureRight = false;
    step = 0;
    for (const ComponentRecord* g = next; g; g = g->next) {
        ++step;
        // Only an anchor with a fair distance can outrank the left reference; measured glyphs on
        // the right do not count here.
        if (g->space || g->zoneState != 255 || g->distances[0] >= 1700) continue;
        if (!listed(p.zoneReference, p, classOf(g)) || !usableFlags(g->zoneFlags)) continue;
        sureRight = true;
        r = step;
        break;
    }
    // A fallback glyph replaces the regular reference only when at least three times nearer: 2
    // steps against 6 qualifies, 3 against 6 does not. Since s is 0 without a regular reference, a
    // fallback alone is not used.
    if (fallback && s >= 4 && 3 * s2 <= s) {
        left = fallback;
        s = 3 * s2;
    }
    ZoneLines local;
    // On equal distance the right side wins. If the glyph then found there is too far away, the
    // rows of the whole line are used, not the left reference.
    if (left && (!sureRight || s < r)) {
        LocalZoneLines(&local, left, lines, H);
        return ZoneFlagsAgainstLines(p, box, local, W, H, italic);
    }
    for (const ComponentRecord* g = next; g; g = g->next) {
        if (!usableReference(p, g)) continue;
        if (!((g->distances[0] < 1600 && listed(p.zoneReference, p, classOf(g))) || g->zoneState > 128))
            continue;
        // Only the first acceptable glyph on the right is tried; a gap of ten character heights or
        // more ends the search.
        if (g->xMin - box.xMax < 10 * H) {
            LocalZoneLines(&local, g, lines, H);
            return ZoneFlagsAgainstLines(p, box, local, W, H, italic);
        }
        break;
    }
    return ZoneFlagsAgainstLines(p, box, lines, W, H, italic);
}

// Moves the line's rows so that they pass through the edges of the reference glyph. Its flags tell
// which rows those edges mark; spacing it cannot show is carried over and then limited in
// proportion to its height.
void LocalZoneLines(ZoneLines* out, const ComponentRecord* g, const ZoneLines& lines, std::uint16_t H) {
    int T = lines.top, X = lines.xLine, B = lines.baseline, D = lines.descender;
    const std::uint16_t f = g->zoneFlags;
    const int h = heightOf(g);
    if (f & (kXHeight | kTopZone)) {
        // The glyph stands on the baseline, so baseline and descender shift together and their
        // distance is kept.
        int db = g->yMin - B;
        B += db;
        D += db;
        int dt = (f & kTopZone) ? g->yMax - T : g->yMax - X;
        T += dt;
        X += dt;
        // An upper zone of more than a third of a tall glyph is too deep: with T = 140, X = 120
        // and h = 40 the x-line moves to 130. For an x-height glyph the top row is lowered
        // instead.
        if ((f & kTopZone) && h < (T - X) * 3)
            X = T - h / 4;
        else if ((f & kXHeight) && h < (T - X) * 2)
            T = X + 2 * h / 5;
        // Keeps the descender row at least a third of the x-height below the baseline: X = 120 and
        // B = 100 put it at 94 or lower.
        int limit = B - (X - B) / 3;
        if (limit < D) D = limit;
    } else if (f & kDescenderZone) {
        // A glyph with only the descender flag reaches from the x-line to the descender row, so
        // its top moves the upper pair and its bottom the lower pair.
        int dt = g->yMax - X;
        T += dt;
        X += dt;
        int db = g->yMin - D;
        B += db;
        D += db;
        if (h < (T - X) * 3) T = X + h / 3;
    }
    int q = H / 4;
    // If the line gave one row for both, they are set H/4 apart. The row the reference touches
    // stays, and the other one moves.
    if (T == X) {
        if (f & (kXHeight | kDescenderZone))
            T = X + q;
        else if (f & kTopZone)
            X = X - q;
    }
    if (B == D && (f & kDescenderZone)) B = D + q;
    out->top = static_cast<std::int16_t>(T);
    out->xLine = static_cast<std::int16_t>(X);
    out->baseline = static_cast<std::int16_t>(B);
    out->descender = static_cast<std::int16_t>(D);
}

// Sorts a box into marks and full glyphs and describes it by the rows it reaches. The result is 0
// when nothing definite can be said, which ClassFitsZoneFlags accepts for every class.
std::uint16_t ZoneFlagsAgainstLines(const Profile& p, Box box, const ZoneLines& lines, std::uint16_t W,
                                    std::uint16_t H, int italic) {
    const int y1 = box.yMax, y0 = box.yMin;
    const int w = box.xMax + 1 - box.xMin;
    // d is one less than the height h. The tests below mix the two, so exchanging them moves a
    // limit by one row.
    const int d = absi(y1 - y0);
    const int h = d + 1;
    const int T = lines.top, X = lines.xLine, B = lines.baseline, D = lines.descender;
    const int asc = T - X, xh = X - B, desc = B - D;
    std::uint16_t flags = 0;
    bool markTests = false;
    // For W = 16 a width of 11 or more is full size; 9 and 10 are so only if at least twice the
    // height, and 8 or less is not.
    bool fullSize = 2 * w > W && !(8 * w <= 5 * W && w < 2 * h);
    if (!fullSize) {
        flags = kTinyMark;
        // The Western European build takes a mark one row taller as small.
        if (d < (H + 1) / 2 + (p.westernZones ? 1 : 0)) markTests = true;
    }
    if (!markTests) {
        // Replaces the tiny mark flag of a narrow but tall box, which then goes on to the row
        // tests; a box under half the character height stays short.
        flags = kShort;
        if (h < H / 2) markTests = true;
    }
    if (!markTests) {
        // With T = 140, X = 120 and B = 100, the top flag needs d of at least 27 and an upper edge
        // above 130. When both rows coincide the tests use fractions of the height instead, as
        // there is no upper zone to measure.
        if (d < (asc + 2) / 3 + xh && (T != X || d < (T - B) * 7 / 8))
            flags = 0;
        else if (y1 <= (asc + 1) / 2 + X && (T != X || y1 < T - h / 6))
            flags = 0;
        else
            flags = kTopZone;
        // Being low is not enough, the box must also exceed the x-height: with xh = 20 and desc =
        // 10 it needs 24 rows. This keeps a comma-like shape from counting as a descender.
        bool descender = h >= (desc + 2) / 3 + xh && ((B != D && y0 < B - desc / 2) || y0 < B - H / 3);
        if (descender) {
            flags |= kDescenderZone;
        } else if (flags == 0) {
            // With rows at 140, 120, 100 and 90, a box from 100 to 119 passes all three tests: its
            // top is under 130, its bottom above 95 and its height of 20 under 30.
            bool bottomOk = y0 > B - desc / 2 || (B == D && y0 > B - xh / 5);
            bool heightOk = T != X ? h < asc / 2 + xh : h < xh * 7 / 8;
            if (y1 < T - (asc + 1) / 2 && bottomOk && heightOk)
                flags = kXHeight;
            else if ((T != X && h >= xh + asc) || (B != D && h >= desc + xh))
                flags = kTallUnclear;
            else if (asc > 0 && d < xh)
                flags = kBelowXHeight;
            else
                flags = 0;
        }
        // The second-generation builds measure the narrow test on the width less one column.
        const int wn = p.secondGeneration ? w - 1 : w;
        if ((wn < h / 2 && wn < W / 2) || wn < h / 4 || (italic && 5 * w <= 3 * W && 8 * w <= 3 * h))
            flags |= kNarrow;
        if (p.alphanumeric || p.plainZoneRows) return flags;
        // Only a slim, rather low box that reaches the x-line goes on from here, and the next row
        // test then adds the raised flag to what it already has.
        if (!(T != X && w < 2 * h && y1 >= X && 2 * w <= W && 10 * h < 8 * H)) return flags;
    }
    // The alphanumeric build keeps the size flag but does not tell marks apart by their height on
    // the line.
    if (p.alphanumeric) return flags;
    if (T == X ? y1 >= T - H / 8 : y1 >= X) return flags | kRaised;
    // For B = 100 and xh = 20 a mark is low if its top is at 106 or under, or if it starts at 105
    // or under and ends by 110.
    if (y1 <= B + xh / 3 || (y0 <= B + xh / 4 && y1 <= B + xh / 2)) return flags | kLow;
    if (y1 > X) return flags;
    if (5 * w < xh || d < w) return flags | kMidDash;
    return flags;
}

// Tests whether the shape bits of a class allow the measured flags. Flags of 0 rule nothing out.
int ClassFitsZoneFlags(const Profile& p, std::uint16_t k, std::uint16_t z) {
    if (z == 0) return 1;
    const std::uint16_t s = shapeOf(p, k);
    if (z & (kShort | kTinyMark)) {
        if (p.alphanumeric) return 0;
        if ((z & kShort) ? !(s & kShort) : !(s & kTinyMark)) return 0;
        // The first row flag found decides alone, so the later tests are not reached for a raised
        // mark.
        if (z & kRaised) return (s & kRaised) ? 1 : 0;
        if (z & kLow) return (s & kLow) ? 1 : 0;
        if (z & kMidDash) return (p.greekZoneChecks ? (s & kMidDash) != 0 : k == kHyphen) ? 1 : 0;
        return 1;
    }
    for (std::uint16_t bit : {kTopZone, kDescenderZone, kXHeight})
        if ((z & bit) && !(s & bit)) return 0;
    if (z & kNarrow) return (s & kNarrow) ? 1 : 0;
    if (z & kTallUnclear) return (s & (kTopZone | kDescenderZone)) ? 1 : 0;
    // A box lower than the x-height rules out classes that reach the top or descender row without
    // an x-height form.
    if (z & kBelowXHeight) return ((s & (kTopZone | kDescenderZone)) && !(s & kXHeight)) ? 0 : 1;
    return 1;
}

// Returns `count` when nothing fits, so callers must compare before indexing. An empty list
// searched from 0 returns 0, which the zone check treats as nothing to do.
int FirstFittingCandidate(const Profile& p, const std::uint16_t* classes, int count, std::uint16_t z,
                          int start) {
    for (int k = start; k < count; ++k)
        if (ClassFitsZoneFlags(p, classes[k], z)) return k;
    return count;
}

// One-way lookup: only the list of `k` is searched, so swapping the arguments can change the
// answer.
int IsConfusionAlternate(const LineRecognizerState& state, std::uint16_t k, std::uint16_t other) {
    if (k >= kMaxClasses) return 0;
    for (int i = 0; i < state.alternateCounts[k]; ++i)
        if (state.alternates[k][i] == other) return 1;
    return 0;
}

namespace {

constexpr std::uint16_t kSmallA = 0, kSmallO = 14;

// Italian writes a small raised "a" or "o" for the accented vowel: in first place such a reading passes a
// request for a high mark. Only a build that knows the language's vowels (its round-vowel bit) reads it.
bool italianRaisedVowel(const Profile& p, std::uint16_t k, std::uint16_t z, std::uint16_t subLanguage,
                        int index) {
    const bool raisedSmall = (z & kRaised) && ((z & kShort) || (z & kTinyMark));
    return p.roundVowelBit && raisedSmall && subLanguage == 5 && index == 0 && (k == kSmallA || k == kSmallO);
}

constexpr std::uint16_t kSmallL = 11, kBackslash = 92;

// A small Latin letter kept against a capital, and "l" against a backslash on a glyph more than twice as
// high as wide, whatever the distances (the Thai and Vietnamese builds, whose Latin words are few).
bool keepsLatinReading(const LineRecognitionContext* context, const ComponentRecord* g, std::uint16_t c0,
                       std::uint16_t ci) {
    const Profile& p = *context->profile;
    const std::uint8_t* types = context->state ? context->state->classType : nullptr;
    if (types && c0 < p.classCount && ci < p.classCount && types[c0] == 3 && types[ci] == 5) return true;
    return c0 == kSmallL && ci == kBackslash && g->height() > 2 * g->width();
}

// The Vietnamese zone check also keeps a grave-accented "i" against "l".
bool keepsVietnameseReading(const LineRecognitionContext* context, const ComponentRecord* g, std::uint16_t c0,
                            std::uint16_t ci) {
    return keepsLatinReading(context, g, c0, ci) ||
           (ci == kSmallL && c0 == ClassOfCode(*context->profile, 0xEC));
}

// The Western European build's zone check: its factors by the best reading's kind and distance, the
// Italian vowels, and a "c" whose first fit is "G" taking a close "C" wherever it stands. The Vietnamese
// build runs it without the Italian vowels and with its own readings kept.
void westernZoneCheck(const LineRecognitionContext* context, ComponentRecord* g) {
    const Profile& p = *context->profile;
    const int count = g->candidateCount;
    const std::uint16_t F = g->zoneFlags, s = context->subLanguage;
    int i = count;
    for (int k = 0; k < count && i == count; ++k)
        if ((p.westernZones && italianRaisedVowel(p, g->candidates[k], F, s, k)) ||
            ClassFitsZoneFlags(p, g->candidates[k], F))
            i = k;
    // The best reading fits already, or there is none at all; neither the order nor the state
    // changes.
    if (i == 0) return;
    // No reading fits, so the order stays and state 1 records the conflict. That also stops the
    // glyph from being a reference for its neighbours.
    if (i >= count) {
        g->zoneState = 1;
        return;
    }
    const std::uint16_t c0 = g->candidates[0], ci = g->candidates[i];
    const std::uint32_t d1 = g->distances[0], di = g->distances[i];
    // A larger factor makes replacement easier, as the fitting reading wins when d1 * R > di * 10.
    // At 11 a best distance of 1000 yields to one below 1100, at 18 to one below 1800.
    std::uint32_t B = listed(p.ambiguousShape, p, c0) ? 13 : 11;
    if (i >= 7 && di > 2500) --B;
    const std::uint32_t R0 = d1 < 1000 ? 15 : B + (d1 < 1400 ? 1 : 0);
    std::uint32_t R = 11;
    if (g->zoneState != 0) {
        if ((F & kTinyMark) || ((F & kShort) && c0 != kTilde && c0 != kQuote))
            R = 18;
        else if ((F & kXHeight) && (shapeOf(p, c0) & kDescenderZone))
            R = 11;
        else if (c0 == kQuote && (F & kRaised) && ci == kTilde)
            R = 10;
        else
            R = R0;
        if (p.westernZones && p.roundVowelBit && s == 5 && (F & kTinyMark) && (F & kRaised) &&
            (ci == kSmallA || ci == kSmallO))
            R = 11;
    }
    // A mark class proposed for a glyph not measured as tiny gets a low factor whatever was chosen
    // above, so it must be nearly as close as the best reading.
    if (!(F & kTinyMark) && (shapeOf(p, ci) & kTinyMark) && ci != kHyphen) R = ci == kComma ? 12 : 11;
    // Comes last so that it overrides the other factors: a listed alternate wins with anything
    // under twice the best distance.
    if (context->state && IsConfusionAlternate(*context->state, c0, ci)) R = 20;
    if (d1 * R <= di * 10 || (p.caseGuardedZoneCheck && keepsLatinReading(context, g, c0, ci)) ||
        (p.vietnameseZones && keepsVietnameseReading(context, g, c0, ci))) {
        g->zoneState = 1;
        return;
    }
    if (c0 == kSmallC && ci == kCapitalG) {
        int k = 0;
        while (k < count && g->candidates[k] != kCapitalC)
            ++k;
        // C may be up to a fifth worse than G: for a distance of 1000 it must be under 1200. It
        // then takes 999, just ahead of G.
        if (k < count && 12 * di > 10u * g->distances[k]) {
            // A distance of 0 stays 0 rather than wrapping.
            g->distances[k] = static_cast<std::uint16_t>(di ? di - 1 : 0);
            i = k;
        }
    }
    PromoteCandidate(g->candidates, g->distances, i);
}

}  // namespace

void CheckCandidateAgainstZones(const LineRecognitionContext* context, ComponentRecord* g) {
    const Profile& p = *context->profile;
    if (p.westernZones || p.vietnameseZones) {
        westernZoneCheck(context, g);
        return;
    }
    const int count = g->candidateCount;
    const std::uint16_t z = g->zoneFlags;
    int k = FirstFittingCandidate(p, g->candidates, count, z, 0);
    if (k == 0) return;
    // A c whose first fit is G directly before a nearly as close C takes the C.
    if (p.secondGeneration && k + 1 < count && g->candidates[0] == kSmallC && g->candidates[k] == kCapitalG &&
        g->candidates[k + 1] == kCapitalC && 9u * g->distances[k + 1] < 10u * g->distances[k])
        ++k;
    // Nothing fits: the reading stays and the state marks it as contradicting its flags.
    if (k >= count) {
        g->zoneState = 1;
        return;
    }
    const std::uint16_t c0 = g->candidates[0], ck = g->candidates[k];
    const std::uint32_t d0 = g->distances[0], dk = g->distances[k];
    std::uint32_t f = 11;
    if (g->zoneState != 0) {
        // Higher means easier to replace. An ambiguous class at 1200 gets 11 + 1 + 2 = 14, while a
        // plain class at 1400 or more gets 11.
        std::uint32_t base =
            d0 < 1000 ? 15 : 11 + (d0 < 1400 ? 1 : 0) + (listed(p.ambiguousShape, p, c0) ? 2 : 0);
        // The quotation-mark exceptions are the template's.
        const bool quote = !p.secondGeneration && c0 == kQuote;
        if (!p.alphanumeric && ((z & kTinyMark) || ((z & kShort) && c0 != kTilde && !quote)))
            f = 18;
        else if ((z & kXHeight) && (shapeOf(p, c0) & kDescenderZone))
            f = 11;
        else if (!p.alphanumeric && (z & kRaised) && quote && ck == kTilde)
            f = 10;
        else if (p.greekZoneChecks && (z & kNarrow) && (z & kXHeight) && c0 == p.iotaTonosClass)
            f = 16;
        else
            f = base;
    }
    // Overrides the choice above, so a mark does not displace a reading on a glyph that was not
    // measured as tiny unless its distance is close.
    if (!p.alphanumeric && (shapeOf(p, ck) & kTinyMark) && !(z & kTinyMark) && ck != kHyphen)
        f = ck == kComma ? 12 : 11;
    // A listed alternate bypasses the factor altogether and wins if its distance is under twice
    // that of the best reading.
    if (context->state && IsConfusionAlternate(*context->state, c0, ck)) {
        if (d0 * 20 > dk * 10)
            PromoteCandidate(g->candidates, g->distances, k);
        else
            g->zoneState = 1;
        return;
    }
    if (d0 * f > dk * 10)
        PromoteCandidate(g->candidates, g->distances, k);
    else
        g->zoneState = 1;
}

}  // namespace alphaline
