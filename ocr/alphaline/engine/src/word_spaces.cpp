// Space entries between the words of a line, and trimming of glyphs joined from parts.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline/second_generation.h"

namespace alphaline {

namespace {

constexpr std::uint16_t kClass7 = 59, kClassJ = 35, kClassI = 8, kClassJLower = 9;
constexpr std::uint16_t kColon = 83, kSemicolon = 82, kQuestion = 90, kExclamation = 64;

// A gap up to t1 gets no space, a gap above both limits gets one, and a gap above t1 but not above
// t2 is judged by its neighbours in InsertWordSpaces.
struct SpaceThresholds {
    int t1 = 0;
    int t2 = 0;
    int meanGap = 0;
};

// Projects the children onto the columns of the group, collects the empty stretches between them
// and derives the limits from their mean and from W, which sets lower bounds when gaps are small.
SpaceThresholds estimateThresholds(const Profile& profile, const ComponentRecord* group, int W, int italic) {
    const int left = group->xMin, width = group->xMax + 1 - group->xMin;
    std::vector<int> occupancy(width > 0 ? width : 1, 0);
    int children = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        ++children;
        if (c->xMin < group->xMin || c->xMax > group->xMax) continue;
        // The last column of each child is left unmarked, so a stretch is as long as xMin minus
        // the previous xMax, the measure InsertWordSpaces uses: 14 and 18 give 4.
        for (int x = c->xMin; x <= c->xMax - 1; ++x)
            ++occupancy[x - left];
    }
    std::vector<int> gaps;
    int x = 0;
    while (x < width && occupancy[x] == 0)
        ++x;
    while (x < width) {
        int start = x;
        while (x < width && occupancy[x] == 0)
            ++x;
        // A stretch that reaches the right edge lies between no two glyphs and is dropped. At most
        // 256 gaps are kept.
        if (x > start && x < width && gaps.size() < 256) gaps.push_back((x - start) & 0xFF);
        while (x < width && occupancy[x] != 0)
            ++x;
    }
    const int ng = static_cast<int>(gaps.size());
    int sum = 0, largest = 0;
    for (int g : gaps) {
        sum += g;
        if (g > largest) largest = g;
    }
    const int m = ng ? sum / ng : 0;
    SpaceThresholds t;
    t.meanGap = m;
    // About five thirds of the mean gap, but at least a quarter of W: a mean of 6 gives 10, which
    // W = 48 raises to 12.
    t.t2 = (5 * m + 1) / 3;
    if (4 * t.t2 < W) t.t2 = W / 4;
    if (children >= 2 * ng && italic == 1) {
        int h = t.t2 / 2;
        // Half of t2, but not less than about a fifth of W. With t2 = 12 and W = 48, h is 6, so t1
        // becomes 10 and t2 becomes 90 / 8 = 11.
        t.t1 = 5 * h < W ? (W + 2) / 5 : h;
        t.t2 = 9 * t.t1 / 8;
        // For a t1 below 8 the division gives t1 again; the step keeps a band between the two
        // limits.
        if (t.t2 == t.t1) ++t.t2;
        return t;
    }
    t.t1 = t.t2;
    if (ng == 0) return t;
    int smallSum = 0, smallN = 0, mediumSum = 0, mediumN = 0;
    for (int g : gaps) {
        // Gaps are split into small and medium ones; those above three times t2 are left out so
        // that a few wide holes do not shift the means.
        if (g <= t.t2) {
            smallSum += g;
            ++smallN;
        } else if (g <= 3 * t.t2) {
            mediumSum += g;
            ++mediumN;
        }
    }
    // The added 1 makes s positive whenever there is a small gap, so 0 can stand for none.
    const int s = smallN ? smallSum / smallN + 1 : 0;
    const int md = mediumN ? mediumSum / mediumN : 0;
    if (s > 0 && md > 0) {
        // With s = 4 and md = 15, a is 9 and b is 12, so t1 becomes 9, above both s + 3 = 7 and b
        // / 2 = 6. Two medium gaps make b 34 / 3 + 1 = 12, and t2 then becomes 12.
        int a = (md + s) / 2, b = 3 * s;
        t.t1 = b;
        if (a <= b) {
            t.t1 = a;
            if (s + 3 > t.t1) t.t1 = s + 3;
            if (b / 2 > t.t1) t.t1 = b / 2;
        }
        if (mediumN >= 2) b = (s + 2 * md) / 3 + 1;
        if (profile.alphanumeric && 2 * b < W && W < 12 * m && children < 2 * ng && 5 * largest < 12 * m) {
            t.t2 = W / 2;
        } else {
            t.t2 = 2 * s;
            // This holds t2 between two and four times the small gap.
            if (b >= 2 * s) t.t2 = b < 4 * s ? b : 4 * s;
        }
    }
    return t;
}

// 0xFFFF stands for a component without candidates. Callers compare the result with classCount
// before using it as a table index.
std::uint16_t topClass(const ComponentRecord* c) {
    return c->candidateCount ? c->candidates[0] : 0xFFFF;
}

int digitLike(const Profile& p, const ComponentRecord* c) {
    std::uint16_t k = topClass(c);
    return k < p.classCount ? p.digitLike[k] : 0;
}

// Picks out tall, narrow glyphs, whose box leaves wide gaps at the sides. The factor 3 asks for a
// width below a third of the height: at height 30, 9 passes and 10 does not.
bool strokeShaped(const Profile& p, const ComponentRecord* c, int W, int italic) {
    if (!(c->width() < W && c->height() > W)) return false;
    std::uint16_t k = topClass(c);
    if (k < p.classCount && p.digitLike[k] == 2) return true;
    if (k == kClass7 && 3 * c->width() < c->height()) return true;
    return italic && k == kClassJ && 3 * c->width() < c->height();
}

}  // namespace

// Expects the children linked from left to right. Returns 0 only when the bitmap of a space cannot
// be allocated; spaces added before that stay in the group.
int InsertWordSpaces(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W,
                     int italic) {
    const Profile& p = *context->profile;
    const SpaceThresholds t = estimateThresholds(p, group, W, italic);
    const SecondSteps* second =
        p.secondTables && p.secondTables->spec ? &p.secondTables->spec->steps : nullptr;
    // On an upright line of 50 rows or more, a narrow gap beside a wide glyph is the glyph's own side
    // bearing.
    const bool narrowGapRule =
        second && second->narrowGapRule && !italic && group->yMax - group->yMin + 1 >= 50;
    // The Western European member also ends a line with a space before its last glyph when that gap is
    // 2.8 times the mean gap or more.
    const bool lastGapRule = second && second->westernWordSpaces;
    // R is the furthest right edge so far, k counts the glyphs since the last space and d the
    // digit-like ones among them. S is the last space added.
    int R = -32768, k = 0, d = 0;
    ComponentRecord* S = nullptr;
    int result = 1;
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        ComponentRecord* prev = c->previous;
        if (!prev) {
            ++k;
            if (digitLike(p, c)) ++d;
            continue;
        }
        // An earlier glyph may reach further right than the previous one, so the gap is measured
        // from the furthest edge; an overlap counts as 0.
        if (prev->xMax > R) R = prev->xMax;
        int gap = c->xMin - R;
        if (gap < 0) gap = 0;
        ++k;
        if (digitLike(p, c)) ++d;
        if (gap <= t.t1) continue;
        if (narrowGapRule && gap < 15 && gap < t.t2 && 3 * gap < prev->width()) continue;
        // A gap beside a stroke-shaped glyph is doubted when the other neighbour is digit-like, or
        // when that neighbour has a poor distance and about half of the run or more is digit-like.
        bool strokeLeft =
            strokeShaped(p, prev, W, italic) && (digitLike(p, c) || (c->distances[0] >= 1901 && d >= k / 2));
        bool strokeRight = strokeShaped(p, c, W, italic) &&
                           (digitLike(p, prev) || (prev->distances[0] >= 2101 && d >= k / 2));
        if (gap <= t.t2) {
            const LineRecognizerState* st = context->state;
            auto upper = [&](const ComponentRecord* r) {
                std::uint16_t cls = topClass(r);
                return st && cls < p.classCount && st->classType[cls] == 5;
            };
            const bool last = !c->next && !(lastGapRule && 5 * gap >= 14 * t.meanGap);
            // The glyph after a new space is not counted in k, so k is 1 at the next gap when a
            // single glyph stands between S and that gap. Such a gap must be wider than S to earn
            // a space.
            bool skip = (k < 2 && !S) || (k < 2 && S && gap <= S->width()) || last ||
                        (strokeLeft && (!upper(c) || 2 * gap <= t.t1 + t.t2)) ||
                        (strokeRight && (!upper(prev) || 2 * gap <= t.t1 + t.t2)) ||
                        (W >= 40 && (12 * gap < 7 * t.t2 || (!prev->previous && gap < W / 2)));
            if (skip) continue;
        }
        // The order is left, bottom, right, top, with y growing downwards. The space takes its
        // height from the glyph on its right.
        Box box{static_cast<std::int16_t>(prev->xMax + 1), c->yMax, static_cast<std::int16_t>(c->xMin - 1),
                c->yMin};
        ComponentRecord* space = AddComponent(pool, group, prev, c, box);
        if (!space) break;
        space->space = 1;
        space->resultFlags = 1;
        for (auto& dist : space->distances)
            dist = 4112;
        // At least one column is allocated, so that a box without width still gets a bitmap and
        // null can only mean failure.
        const std::size_t bytes = static_cast<std::size_t>(space->width() > 0 ? space->width() : 1) *
                                  static_cast<std::size_t>(space->height());
        space->bitmap = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        if (!space->bitmap) {
            result = 0;
            break;
        }
        // Two spaces around a single glyph: if the older one is no wider than t2 it is removed,
        // which joins the glyph to the word on its left.
        if (k < 2 && S && S->width() <= t.t2) DeleteComponent(pool, S);
        k = d = 0;
        S = space;
    }
    if (!p.alphanumeric && context->state)
        context->state->wordGapThreshold = static_cast<std::uint16_t>(t.t1);
    return result;
}

// Cuts a badly classified joined glyph at its first blank row, keeps one part, classifies it again
// and accepts it only if it scores better. Several exits return and so end the pass for the whole
// group, not just for this glyph.
void TrimJoinedGlyphs(LineRecognitionContext* context, ComponentRecord* group, int W, int H,
                      std::uint8_t mask, int italic) {
    const Profile& p = *context->profile;
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (!c->joined || c->space || c->distances[0] < 1901) continue;
        std::uint16_t top = topClass(c);
        // These classes have a natural blank row between dot and body, so a narrow glyph read as
        // one of them must not be cut.
        bool dotted = top == kClassI || top == kClassJLower;
        if (!p.alphanumeric)
            dotted = dotted || top == kColon || top == kSemicolon || top == kQuestion || top == kExclamation;
        if (3 * c->width() <= 2 * W && dotted) continue;
        if ((top == kClassI || top == kClassJLower) && c->distances[0] < 2100 && italic) return;
        const int w = c->width(), h = c->height();
        if (!c->bitmap) continue;
        auto blankRow = [&](int y) {
            // The bitmap has one byte a pixel, row after row without padding, and 0 is ink.
            for (int x = 0; x < w; ++x)
                if (c->bitmap[static_cast<std::size_t>(y) * w + x] == 0) return false;
            return true;
        };
        int firstBlank = -1;
        for (int y = 0; y < h; ++y)
            if (blankRow(y)) {
                firstBlank = y;
                break;
            }
        if (firstBlank < 0) continue;
        int topStart = firstBlank;
        // Ends at the first row with ink below the blank band, or at h when there is none.
        while (topStart < h && blankRow(topStart))
            ++topStart;
        int bottomRows = firstBlank;
        int topRows = h - topStart;
        int from, to;  // kept rows [from, to)
        // The lower part wins unless it is more than one row shorter than the upper. With h = 40,
        // firstBlank = 10 and topStart = 14, 9 <= 26 keeps rows 14 to 39.
        if (topStart < h && bottomRows - 1 <= topRows) {
            from = topStart;
            to = h;
        } else {
            from = 0;
            to = firstBlank;
        }
        // Nothing is left when the glyph has no ink row at all.
        if (to <= from) continue;
        const int keptH = to - from;
        auto* kept = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * keptH));
        if (!kept) return;
        std::memcpy(kept, c->bitmap + static_cast<std::size_t>(from) * w,
                    static_cast<std::size_t>(w) * keptH);
        std::uint32_t ink = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(w) * keptH; ++i)
            ink += kept[i] == 0;
        // Stops when the kept part has less than four fifths of the ink: of 100 pixels at least 80
        // must remain.
        if (4 * c->pixelCount > 5 * ink) {
            std::free(kept);
            return;
        }
        std::int16_t box[4] = {c->xMin, static_cast<std::int16_t>(c->yMin + to - 1), c->xMax,
                               static_cast<std::int16_t>(c->yMin + from)};
        CandidateBlock block;
        if (!ClassifyGlyphImage(context, kept, box, &block, W, H, mask)) {
            std::free(kept);
            return;
        }
        // The zones are worked out for a trial box, since the component must stay unchanged until
        // the new reading has won.
        Box trial{box[0], box[1], box[2], box[3]};
        std::uint16_t zone = ZoneFlagsOfBox(p, trial, c->previous, c->next, context->lines,
                                            context->characterWidth, context->characterHeight, italic);
        std::uint16_t score = FittingCandidateScore(p, block.classes, block.distances, block.count, zone);
        // Lower is better, and a tie keeps the old reading.
        if (score < c->distances[0]) {
            // The component takes over the new buffer, so the old one is freed first; in the other
            // branch the new buffer is freed instead.
            std::free(c->bitmap);
            c->bitmap = kept;
            c->yMax = box[1];
            c->yMin = box[3];
            c->candidateCount = block.count;
            std::memcpy(c->candidates, block.classes, sizeof c->candidates);
            std::memcpy(c->distances, block.distances, sizeof c->distances);
            c->resultFlags = block.resultFlags;
            c->pixelCount = ink;
            c->zoneFlags = zone;
            CheckCandidateAgainstZones(context, c);
        } else {
            std::free(kept);
        }
    }
}

// Drops spaces next to a "1" that follows or precedes a digit, directly or across a point, and
// spaces beside a hyphen. Both helpers accept null, so neighbours two places away need no test.
void RemoveSpacesBesideDigitOne(const Profile& profile, std::uint8_t (*classType)(int), ComponentPool* pool,
                                ComponentRecord* group, int, int H) {
    auto reads = [&](const ComponentRecord* c, char code) {
        return c && !c->space && c->candidateCount > 0 &&
               c->candidates[0] == ClassOfCode(profile, static_cast<std::uint8_t>(code));
    };
    auto digit = [&](const ComponentRecord* c) {
        return c && !c->space && c->candidateCount > 0 && classType(c->candidates[0]) == 8;
    };
    for (ComponentRecord* s = group->firstChild; s;) {
        // The successor is read first because the space may be deleted below.
        ComponentRecord* next = s->next;
        ComponentRecord* p = s->previous;
        ComponentRecord* q = s->next;
        if (!s->space || !p || !q) {
            s = next;
            continue;
        }
        const int width = s->xMax + 1 - s->xMin;
        // With H = 30, a space beside a "1" goes if it is at most 14 columns wide, while one
        // beside a hyphen goes up to 29.
        const bool narrow = 2 * width < H;
        bool drop = false;
        if ((digit(p) && reads(q, '1')) || (digit(q) && reads(p, '1')))
            drop = narrow;
        else if ((digit(p->previous) && reads(p, '.') && reads(q, '1')) ||
                 (digit(q->next) && reads(q, '.') && reads(p, '1')))
            drop = narrow;
        else if (reads(p, '-') || reads(q, '-'))
            drop = width < H;
        if (drop) DeleteComponent(pool, s);
        s = next;
    }
}

}  // namespace alphaline
