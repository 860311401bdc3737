// Clusters whose marks stand where their glyph has no ink, read without those marks. Unseen faces (a
// hand-lettered or loopless design) make the classifier give a bare consonant the cluster class of a
// consonant with a tone mark or a lower vowel; the zone check of the line geometry lets such a class
// pass, as its consonant fits the body. A vowel and a tone mark stacked above need a glyph that reaches
// near the line's top; one that reaches a single mark's height keeps only the first mark above. A
// cluster that a context pass put over candidates the classifier found nearer gives way to the first of
// them that is a Thai letter or cluster whose marks the glyph reaches.
#include "alphaline_thai/thai_mark_zones.h"

#include <algorithm>
#include <cmath>

#include "alphaline/classifier.h"
#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_zones.h"

namespace alphaline::thai {

namespace {

// A glyph reaches the zone above (below) the body when its top (bottom) row lies more than a third of
// that zone's height past the x-height line (the baseline).
constexpr int kZoneReachDivisor = 3;
// Without a zone line above (below), past a quarter of the body's height.
constexpr int kBodyReachDivisor = 4;

// A glyph reaches the second mark level above (a vowel and a tone mark stacked) when its top row lies past
// this percentage of the way from the x-height line to the line's top.
constexpr int kStackedReachPercent = 95;

// A turned page tilts the line, while the zone lines are measured level across it, so a tilted line's
// body spans more rows than a glyph's and the glyphs at its ends stand below or above them. The baseline's
// slope is fitted over the bottoms of all glyphs read, then refitted over those within a quarter of the
// line's character height of the first fit (at least kSlopeGlyphs glyphs, else the line is taken as level);
// a line whose fit falls or rises by kLevelRows rows or more over its glyphs is measured with its glyphs
// moved level and its zone lines measured again on them.
constexpr int kSlopeGlyphs = 8;
constexpr int kRefitDivisor = 4;
constexpr double kLevelRows = 1.0;

// The zone bits are the shape flags' (`ThaiMarkZoneFlag`); kStacked the second level above.
constexpr int kAbove = 4, kBelow = 8, kStacked = 16;

// A line through the glyphs' bottoms: rows `level` + `slope` x (column - `centre`).
struct Tilt {
    double level = 0, slope = 0, centre = 0;
};

double middleColumn(const ComponentRecord* c) {
    return 0.5 * (c->xMin + c->xMax);
}

bool isReadGlyph(const ComponentRecord* c) {
    return !c->space && c->candidateCount > 0;
}

// The least-squares line through the bottoms of the glyphs within `reach` rows of `tilt` (all glyphs when
// `reach` is negative), and the columns it spans; false when fewer than kSlopeGlyphs glyphs lie there.
bool fitTilt(const ComponentRecord* group, int reach, Tilt* tilt, double* span) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, left = 0, right = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (!isReadGlyph(c)) continue;
        const double x = middleColumn(c);
        if (reach >= 0 && std::abs(c->yMin - tilt->level - tilt->slope * (x - tilt->centre)) > reach)
            continue;
        left = n == 0 ? x : std::min(left, x);
        right = n == 0 ? x : std::max(right, x);
        n += 1;
        sx += x;
        sy += c->yMin;
        sxx += x * x;
        sxy += x * c->yMin;
    }
    const double spread = n * sxx - sx * sx;
    if (n < kSlopeGlyphs || spread <= 0) return false;
    *tilt = Tilt{sy / n, (n * sxy - sx * sy) / spread, sx / n};
    *span = right - left;
    return true;
}

// The slope of the line's glyphs, 0 for a line that stays within kLevelRows rows of level.
Tilt lineTilt(const ComponentRecord* group, int H) {
    Tilt tilt;
    double span = 0;
    if (!fitTilt(group, -1, &tilt, &span)) return Tilt{};
    Tilt second = tilt;
    if (fitTilt(group, H / kRefitDivisor, &second, &span)) tilt = second;
    if (std::abs(tilt.slope) * span < kLevelRows) return Tilt{};
    return tilt;
}

// Moves every glyph by `sign` times the tilt at its middle column (-1 levels the line, 1 turns it back).
void moveByTilt(ComponentRecord* group, const Tilt& tilt, int sign) {
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        const int d = sign * static_cast<int>(std::lround(tilt.slope * (middleColumn(c) - tilt.centre)));
        c->yMin = static_cast<std::int16_t>(c->yMin + d);
        c->yMax = static_cast<std::int16_t>(c->yMax + d);
    }
}

// The zones beyond the body that the glyph reaches; -1 when the line has no body to measure against.
int reachedZones(const ComponentRecord* c, const ZoneLines& lines) {
    const int X = lines.xLine, B = lines.baseline;
    if (X <= B) return -1;
    const int body = X - B;
    const int up = lines.top > X ? (lines.top - X) / kZoneReachDivisor : body / kBodyReachDivisor;
    const int down =
        B > lines.descender ? (B - lines.descender) / kZoneReachDivisor : body / kBodyReachDivisor;
    int reached = 0;
    if (c->yMax > X + std::max(1, up)) reached |= kAbove;
    if (lines.top <= X || c->yMax > X + (lines.top - X) * kStackedReachPercent / 100) reached |= kStacked;
    if (c->yMin < B - std::max(1, down)) reached |= kBelow;
    return reached;
}

// The class of the cluster `k` without its marks outside `reached` (and without its second mark above when
// the second level is not reached); -1 when every mark stays.
int withinReach(std::uint16_t k, int reached) {
    if (k < kFirstCluster || k >= kClassCount) return -1;
    std::uint16_t n = 0;
    const std::uint16_t* codes = ExpandThaiClass(k, &n);
    std::uint16_t kept[3] = {codes[0], 0, 0};
    std::uint16_t m = 1;
    int above = 0;
    for (int i = 1; i < n; ++i) {
        const int zone = ThaiMarkZoneFlag(codes[i]);
        if (zone == kAbove && ++above == 2 && !(reached & kStacked)) continue;
        if (zone == 0 || (zone & reached)) kept[m++] = codes[i];
    }
    if (m == n) return -1;
    const std::int16_t cluster = m > 1 ? ThaiCodesToClass(kept, m) : -1;
    return cluster >= 0 ? cluster : ThaiCodeToClass(codes[0]);
}

// The first candidate after the best one, at no greater distance than it, that is a Thai letter or a
// cluster whose marks all lie in the zones `reached`; -1 when there is none.
int nearerReadingWithinReach(const ComponentRecord* c, int reached) {
    for (int i = 1; i < c->candidateCount && c->distances[i] <= c->distances[0]; ++i) {
        const std::uint16_t k = c->candidates[i];
        if (k >= kFirstThaiClass && k < kClassCount && ThaiClassType(k) == 1 && withinReach(k, reached) < 0)
            return k;
    }
    return -1;
}

}  // namespace

int DropMarksOutsideTheirGlyphs(const LineRecognitionContext* context, ComponentRecord* group) {
    ZoneLines lines = context->lines;
    const Tilt tilt = lineTilt(group, context->characterHeight);
    if (tilt.slope != 0) {
        moveByTilt(group, tilt, -1);
        if (!EstimateZoneLines(group, &lines, context->characterHeight)) lines = context->lines;
    }
    int changed = 0;
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount == 0) continue;
        const int reached = reachedZones(c, lines);
        if (reached < 0) break;
        int target = withinReach(c->candidates[0], reached);
        if (target < 0) continue;
        const int nearer = nearerReadingWithinReach(c, reached);
        if (nearer >= 0) target = nearer;
        // Promoted from among the candidates, or taken in at the best one's distance (in the last one's place
        // when the list is full).
        int i = 1;
        while (i < c->candidateCount && c->candidates[i] != target)
            ++i;
        if (i == c->candidateCount) {
            if (c->candidateCount == kCandidateLimit)
                --i;
            else
                ++c->candidateCount;
            c->candidates[i] = static_cast<std::uint16_t>(target);
            c->distances[i] = c->distances[0];
        }
        PromoteCandidate(c->candidates, c->distances, i);
        ++changed;
    }
    if (tilt.slope != 0) moveByTilt(group, tilt, 1);
    return changed;
}

}  // namespace alphaline::thai
