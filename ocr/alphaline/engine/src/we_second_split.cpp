// The Western European late splitting pass: which glyphs that still read badly, are too wide or read as a
// known look-alike of two letters get one more cut, the cuts it takes without the distance tests, the
// repeat-period cut of "h" and "n", and the four bitmap tests these rules read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/line_geometry.h"
#include "alphaline/we_split_group.h"
#include "we_codes.h"

namespace alphaline::we {

using detail::BestCode;
using detail::CodeOf;
using detail::InkAt;
using detail::OneOf;
using detail::WorkArray;

namespace {

// Picks the glyphs that get a late cut and judges the pieces the cut leaves. ChooseGlyphToResplit
// weighs distance, width and neighbours, and asks the bitmap tests where a glyph reads well enough
// to be kept. For "h" and "n", RepeatPeriodCut takes the cut column from the shift at which the
// glyph repeats itself, and RepeatCutReadsAsLetters then checks the right piece. Bitmap rows count
// from the bottom and an ink pixel is 0, so the low rows in the loops are the foot of the letter.
// A work array that cannot be had makes a test answer false.
constexpr std::uint8_t kSymbolType = 16;

// Ink of each column in the rows below two thirds of the height.
std::unique_ptr<int[]> lowerColumnInk(const ComponentRecord* c) {
    const int w = c->width(), h = c->height();
    auto k = WorkArray<int>(static_cast<std::size_t>(w));
    if (!k) return k;
    for (int y = 0; y < 2 * h / 3; ++y)
        for (int x = 0; x < w; ++x)
            k[x] += InkAt(c, x, y);
    return k;
}

// Three times the nearer gap to a neighbour that is no space: gaps of 4 and 7 give 12. The 100
// stands for no neighbour, so a glyph between two spaces gives 0, and so does one that overlaps a
// neighbour.
int gapTo(const ComponentRecord* c) {
    int gapL = 100, gapR = 100;
    if (c->previous && !c->previous->space) gapL = std::max(0, c->xMin - c->previous->xMax);
    if (c->next && !c->next->space) gapR = std::max(0, c->next->xMin - c->xMax);
    return (gapL < 100 || gapR < 100) ? 3 * std::min(gapL, gapR) : 0;
}

// Whether the glyph and the first half of its right neighbour read as "m" (the glyph is then a piece of it).
bool joinsIntoM(const ColumnCut& cut) {
    const ComponentRecord* c = cut.glyph;
    const ComponentRecord* n = c->next;
    const int wd = c->width(), hd = c->height();
    // The neighbour must be wider than wd / 2, because that many columns are copied from each of
    // its rows.
    if (!n || n->space || !n->bitmap || !c->bitmap || n->width() < wd / 2 + 1) return false;
    const int jw = wd + wd / 2;
    auto* joint = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(jw) * hd));
    if (!joint) return false;
    // 0xFF is paper, so rows above a shorter neighbour stay blank in the joint image.
    std::memset(joint, 0xFF, static_cast<std::size_t>(jw) * hd);
    for (int y = 0; y < hd; ++y)
        std::memcpy(joint + static_cast<std::size_t>(y) * jw, c->bitmap + static_cast<std::size_t>(y) * wd,
                    wd);
    // Stops at the lower of the two heights, so that neither bitmap is read past its last row.
    for (int y = 0; y < std::min(hd, n->height()); ++y)
        std::memcpy(joint + static_cast<std::size_t>(y) * jw + wd,
                    n->bitmap + static_cast<std::size_t>(y) * n->width(), wd / 2);
    // The box grows by the same wd / 2 columns as the image, which keeps the two in step for the
    // classifier.
    const std::int16_t box[4] = {c->xMin, c->yMax, static_cast<std::int16_t>(c->xMax + wd / 2), c->yMin};
    CandidateBlock b;
    bool m = false;
    if (ClassifyGlyphImage(cut.context, joint, box, &b, cut.W, cut.H, cut.charset)) {
        const Profile& p = *cut.context->profile;
        // An "m" counts among the first three candidates, but not at a distance above 2100.
        for (int i = 0; i < std::min<int>(3, b.count); ++i)
            if (CodeOf(p, b.classes[i]) == 'm' && b.distances[i] <= 2100) m = true;
    }
    std::free(joint);
    return m;
}

}  // namespace

// Compares the ink of the right quarter row by row. A row between a quarter and seven eighths of
// the height breaks the stem when it has less than a third of the fullest row's ink: with 6 pixels
// at most, a row of 0 or 1 does. The ends are left out because a stem may thin there.
bool IsRightStemBroken(const ComponentRecord* c) {
    const int w = c->width(), h = c->height();
    auto rowInk = WorkArray<int>(static_cast<std::size_t>(h));
    if (!c->bitmap || !rowInk) return false;
    int most = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 3 * w / 4; x < w; ++x)
            rowInk[y] += InkAt(c, x, y);
        most = std::max(most, rowInk[y]);
    }
    for (int y = h / 4; y < 7 * h / 8; ++y)
        if (rowInk[y] < most / 3) return true;
    return false;
}

// Looks at the middle half of the columns, so the thin outer edges do not count. With s = 5 the
// limit is 3, and a column of 0 to 2 ink pixels is thin; with s = 0 no column can be.
bool HasThinLowerColumn(const ComponentRecord* c, int s) {
    if (!c->bitmap) return false;
    const auto k = lowerColumnInk(c);
    if (!k) return false;
    const int w = c->width();
    for (int x = w / 4; x < 3 * w / 4; ++x)
        if (k[x] < (s + 1) / 2) return true;
    return false;
}

// Follows inked columns of the upper half outward from the cut until the first blank one, within
// the middle half of the width. The cut's own column counts in both directions. At width 20 a
// fully inked top with the cut at 10 gives 5 + 5, above the limit of 5.
bool HasTopInkBridge(const ComponentRecord* c, int column) {
    const int w = c->width(), h = c->height();
    auto top = WorkArray<int>(static_cast<std::size_t>(w));
    if (!c->bitmap || !top || column < 0 || column >= w) return false;
    for (int y = h / 2; y < h; ++y)
        for (int x = 0; x < w; ++x)
            top[x] += InkAt(c, x, y);
    int left = 0, right = 0;
    for (int i = column; i > w / 4 && top[i] > 0; --i)
        ++left;
    for (int i = column; i < 3 * w / 4 && top[i] > 0; ++i)
        ++right;
    return left + right > w / 4;
}

// Finds the shift at which the column profile of the lower part best matches itself, then confirms
// it pixel by pixel in the upper half. The period is written only on success.
bool FindRepeatPeriod(const ComponentRecord* c, int* period) {
    if (!c->bitmap) return false;
    const auto k = lowerColumnInk(c);
    if (!k) return false;
    const int w = c->width(), h = c->height();
    int best = w / 2, bestScore = 0;
    // At width 20 the shifts 10 down to 5 are tried; a tie keeps the larger one, since a later
    // score must be strictly higher.
    for (int p = w / 2; p >= w / 5 + 1; --p) {
        int score = 0;
        for (int x = 0; x < p && x + p < w; ++x)
            score += std::abs(k[x] - k[x + p]) < 4;
        if (score > bestScore) {
            bestScore = score;
            best = p;
        }
    }
    int equal = 0, compared = 0;
    for (int y = h / 2; y < h; ++y)
        for (int x = 0; x < best && x + best < w; ++x) {
            equal += InkAt(c, x, y) == InkAt(c, x + best, y);
            ++compared;
        }
    // The whole-number quotient must reach 84, so 83.9 percent fails. Testing compared first
    // avoids a division by zero on a tiny glyph.
    if (compared == 0 || 100 * equal / compared <= 83) return false;
    *period = best;
    return true;
}

// Returns 0 to leave the glyph whole, or a number from 1 to 4 for the kind of cut. The reference
// distance is written only when a cut is chosen.
int ChooseGlyphToResplit(const ResplitChoice& choice) {
    const Profile& p = *choice.context->profile;
    const ComponentRecord* c = choice.glyph;
    const char u = BestCode(p, c);
    const std::uint32_t d1 = c->distances[0];
    const std::uint32_t d2 = c->candidateCount > 1 ? c->distances[1] : 65535;
    const std::uint16_t k = c->candidates[0];
    const bool symbol = choice.classType && k < p.classCount && choice.classType[k] == kSymbolType;
    // These letters go on however well they read; other glyphs need a distance above 1000, or
    // above 2300 when skip is set.
    if (!OneOf(u, "wnUHd") && !(u == 'p' && choice.italic)) {
        if (c->space || (c->skip && d1 <= 2300) || (!c->skip && d1 <= 1000)) return 0;
    }
    const int g = gapTo(c);
    // Raised only while the reading in front still fails the zones, not for a fitting one put in front later.
    std::uint32_t d = c->zoneState == 1 && !ClassFitsZoneFlags(p, k, c->zoneFlags) ? d1 * 12 / 10 : d1;
    // A distance of 2000 falls to 1666 in a word of up to five letters and to 1333 in a longer
    // one, so listed words are cut less readily.
    if (choice.listed && !symbol) d = choice.wordLength <= 5 ? d * 5 / 6 : d * 2 / 3;
    const std::uint32_t threshold = u == 'h' ? 1700 : c->caseFit ? 1900 : 1800;
    if (u == '"') return 0;
    const int wd = c->width();
    bool split;
    // With H = 30, a width of 51 forces a cut if d is above 1600, and a width of 76 forces it at
    // any distance.
    if ((d > 1600 && 3 * wd > 5 * choice.H) || 2 * wd > 5 * choice.H) {
        split = true;
    } else if (20 * wd < 10 * choice.W || wd < g || (c->zoneFlags & 0x70)) {
        return 0;
    } else if (c->candidateCount == 1 || d < threshold) {
        // Below the threshold the distance gives no reason to cut, so the bitmap must: a broken
        // right stem for "d", a thin column for "n", "U" and "H".
        if (u == 'd') {
            split = IsRightStemBroken(c);
        } else if (OneOf(u, "nUH")) {
            int s = 0;
            // Called for the stroke width it puts in s; its own answer is not used.
            FindThinJoint(c, &s, choice.italic, choice.image);
            split = HasThinLowerColumn(c, s);
        } else {
            return 0;
        }
    } else if (u == '&') {
        // From 2101 to 2500 a close runner-up is needed too: 2200 against 2400 passes (24200 >
        // 24000), against 2420 it does not.
        split = d > 2500 || (d >= 2101 && 11 * d1 > 10 * d2);
    } else if (u == 'h' || u == 'b') {
        // An unlisted glyph that is no symbol gets a looser test: 2000 against 2300 fails the
        // factor 11 but passes the factor 12.
        split = 11 * d1 > 10 * d2 || !(choice.listed || 12 * d1 <= 10 * d2 || symbol);
    } else {
        split = true;
    }
    if (!split) return 0;
    *choice.reference = static_cast<std::uint16_t>(std::min<std::uint32_t>(d, 65535));
    if (!choice.listed && !symbol && (u == 'h' || u == 'b')) return 1;
    if (u == '&') return 2;
    return choice.listed ? 3 : 4;
}

// On an italic line "p" or "y" with a left piece "9" is enough; on an upright one "d" must give
// "c" and "i" and also have a broken right stem.
bool RetainLateCutAtOnce(const ColumnCut& cut) {
    const Profile& p = *cut.context->profile;
    const char u = BestCode(p, cut.glyph), a = BestCode(p, cut.left), b = BestCode(p, cut.right);
    if (cut.italic) return (u == 'p' || u == 'y') && a == '9';
    return u == 'd' && a == 'c' && b == 'i' && IsRightStemBroken(cut.glyph);
}

// Returns the cut column, or 0 for no cut. The second piece ends one period further on, held to
// the last column: width 20 and period 10 give an end of 19.
int RepeatPeriodCut(const ColumnCut& cut, int* end) {
    const ComponentRecord* c = cut.glyph;
    const char u = BestCode(*cut.context->profile, c);
    if (cut.mode == 0 || (u != 'h' && u != 'n')) return 0;
    if (joinsIntoM(cut)) return 0;
    int period = 0;
    if (!FindRepeatPeriod(c, &period)) return 0;
    *end = std::min(2 * period, c->width() - 1);
    return period;
}

// Accepts the cut when "t" or "r" is among the first three readings of the right piece. The left
// piece's letter is not looked at, only its distance.
bool RepeatCutReadsAsLetters(const ColumnCut& cut) {
    const Profile& p = *cut.context->profile;
    // Pieces that both read worse than the glyph read whole are no touching pair it was mistaken for.
    const std::uint32_t d = cut.glyph->distances[0];
    if (cut.left->count && cut.right->count && cut.left->distances[0] >= d && cut.right->distances[0] >= d)
        return false;
    for (int i = 0; i < std::min<int>(3, cut.right->count); ++i)
        if (OneOf(CodeOf(p, cut.right->classes[i]), "tr")) return true;
    return false;
}

}  // namespace alphaline::we
