// Rules that mend readings the prototype classifier loses on a 64 x 64 grid: hamza on alef, the dot of
// thal, teeth and dots of the beh family, seen and sheen marks, and two letters left in one body.
#include "alphaline_arabic/letter_rules.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/script_passes.h"
#include "alphaline_arabic/word_spaces.h"

namespace alphaline::arabic {

namespace {

// The lam-alef classes by their alef: kFirstLigatureClass + 2 x alef + 1 when joined before.
constexpr int kHamzaAbove = 1, kHamzaBelow = 2, kBareAlef = 3, kLamAlefClasses = 8;
// The dot count check: a candidate whose dots match the marks replaces a first one whose dots do not when
// its distance is at most this percentage of the first's, among the first candidates of this many.
constexpr int kDotMatchDistancePercent = 110;
constexpr int kDotMatchCandidates = 4;
// A hamza seated on a tooth is drawn larger than a dot: a hamza yeh's one mark taller than this many tenths
// of the line's dot height is its hamza, never a noon's dot (the dev pages' hamzas taken for a noon's dot
// stand up to two dot heights tall, as wide as a dot).
constexpr int kHamzaLeastHeightTenths = 13;
// A noon's, teh's or theh's one mark above that passes for one dot but spans at least this many tenths of the
// line's dot width and dot height and holds more pixels than the dot's box is a hamza (a Kufi face's hamza at
// 10 pt: 11 x 11 pixels, 82 to 88 of them ink, where its dots are 8 x 9 pixels with 49 to 55).
constexpr int kHamzaLeastSideTenths = 12;
// A noon's, teh's or theh's one mark above shaped as a hamza is its hamza however far the hamza yeh candidate
// stands: no wider than one row more than its height, at least this many tenths of the line's dot height
// tall, and holding at least this many tenths of the dot's box (dot width x dot height) in ink and at most
// this many boxes (a Kufi face's hamza at 12 pt: 13 x 13 pixels with 113 to 123 of ink over dots of 9 x 10
// with 70 to 76; a theh's three dots run together hold about three dots' ink).
constexpr int kHamzaShapeLeastHeightTenths = 13;
constexpr int kHamzaShapeLeastInkTenths = 11;
constexpr int kHamzaShapeMostDotBoxes = 2;
// A hamza is drawn as a hook, a dot filled: a noon's, teh's or theh's one mark above, at least a dot height
// tall, whose ink fills at most this percentage of its box's share that the line's single dots fill (their
// median, over at least this many of them; single dots are 0.7 to 1.3 of the line's dot width and height) is
// a hamza. A Kufi face's hamza at 12 pt fills 0.60 to 0.72 of its line's dots' share, the dev faces' noon
// dots 0.76 and more (those of 6 x 6 pixels at 150 dpi the least).
constexpr int kHollowHamzaMostFillPercent = 74;
constexpr int kHollowHamzaLeastDots = 5;
constexpr int kSingleDotLeastSideTenths = 7, kSingleDotMostSideTenths = 13;
// A medial heh whose medial meem candidate, among its first this many, stands more than this percentage of
// its distance behind it is read heh alone: a Kufi face's heh with its second counter open encloses one
// counter as a meem does, and the shape rule that reads a medial heh without marks as meem took it
// (Tarablus's medial hehs at 12 pt have their meem 9 to 14 % behind).
constexpr int kHehMeemCandidates = 4;
constexpr int kHehOverMeemLeastPercent = 105;
// A yeh's mark below at most this many tenths of the line's dot width is one dot: a Kufi face's beh dot is
// 1.1 dot widths wide on the dev pages, a Naskh face's two dots run together 1.3 and more.
constexpr int kSingleDotMostWidthTenths = 12;
// A mark of two dots side by side: 1.4 to 2.6 dot widths wide (tenths) and at most 1.4 dot heights tall.
constexpr int kTwoDotsWidestTenths = 26, kTwoDotsNarrowestTenths = 14, kTwoDotsTallestTenths = 14;
// Such a mark at least this many tenths of its own height wide is two dots run together even where it is
// within one dot's tolerance (a Naskh yeh's two dots below, touching at 12 pt).
constexpr int kTwoDotsLeastWidthOverHeightTenths = 12;
// Single dots told from pairs run together: a group of at least this many marks, each as wide and as tall as
// the group's mean width within this many tenths of it (a scan's speck or a broken stroke is neither);
// Furat's dots at 12 pt and 300 dpi are 5 to 6 pixels a side, its pairs 9 to 10 pixels wide.
constexpr int kSingleDotLeastMarks = 2;
constexpr int kSingleDotToleranceTenths = 2;
// A final feh without marks or loop that rises to the ascenders and descends is a lam joined to the final
// alef maksura after it when a lam is among its first this many candidates.
constexpr int kLamAlefMaksuraCandidates = 3;
// An isolated or final lam's bowl is narrow beside its stem: one read on a body without marks that rises and
// descends, at least this percentage of its height wide and read no nearer than this distance, holds the
// final alef maksura joined to it (a Kufi face's لى: 0.86 to 0.93 of its height wide and read at 1334 to 1430
// on the dev pages, where its true lams are at most 0.84 of theirs wide and mostly read nearer than 1230).
constexpr int kLamYehLeastWidthPercent = 85;
constexpr int kLamYehLeastDistance = 1300;
// An isolated or final teh lies on the line: one read no nearer than this distance on a body whose letter
// reaches below its baseline by at least this percentage of its height holds the final reh joined to it (a
// Kufi face's تر: 0.50 to 0.57 of its height below and read at 1420 to 1550 on the dev pages, where its true
// tehs reach at most 0.40 of theirs below but for four, and a square Kufi's medial teh joined to an ain at
// 150 dpi is read at 1401).
constexpr int kTehRehLeastDistance = 1410;
constexpr int kTehRehLeastDepthPercent = 45;
// A marked initial or medial feh or qaf without a loop takes a candidate of another shape only within this
// percentage of its distance (a sans face's medial teh read qaf: 100 to 102 % on the dev pages).
constexpr int kToothOverLoopMostPercent = 105;
// A tah or zah lower than this many tenths of the line's tall letter height is too low for a tah's stem, and
// a sad or dad whose letter rises this far above the baseline has one (the dev faces' dads rise 0.25 to 0.55
// of it, their zahs 0.77 to 0.87).
constexpr int kTahLeastHeightTenths = 7;
// The candidates after the first that a short tah looks through for a dal or thal, and a tah without a loop
// for a lam, kaf or alef.
constexpr int kShortTahCandidates = 4;
// A descending isolated tah takes its alef maksura candidate among its first this many (the dev pages'
// have it fourth), else alef maksura.
constexpr int kDescendingTahCandidates = 5;
// An alef maksura that does not descend below the baseline, and a teh marbuta, is at least this many tenths
// of its height wide (a Kufi face's flat yeh); the Naskh dev faces' dals, read as either, are 0.74 of it.
constexpr int kAlefMaksuraLeastWidthTenths = 9;
// A final dal at least this many tenths of its height wide is a final alef maksura: a Kufi face's flat
// final yeh is 1.7 to 1.8 of its height wide on the dev pages, the dals at most 1.4.
constexpr int kFinalAlefMaksuraLeastWidthTenths = 16;
// A final or isolated teh is a flat stroke, a teh marbuta a knot about as wide as it is tall: a body under
// two dots above read teh or beh, its rows crossing two strokes, whose letter is at most this many tenths of
// its height wide is a teh marbuta (a Kufi face's teh marbuta at 10 and 12 pt is 0.98 to 1.10 of its height
// wide on the dev pages, the dev faces' final and isolated tehs 1.14 and more).
constexpr int kTehMarbutaMostWidthTenths = 11;
// A khah's head spans at least this many tenths of the line's dot width; the bodies of the dev faces'
// khahs are 3.0 dot widths wide and more, their noons at most 1.8.
constexpr int kKhahHeadLeastDotWidthTenths = 25;
// A lam-alef's alef is the stroke in the left half of its box (percent of its width); a hamza touching its
// top shows as a row of two runs within this many thirds of the line's tall letters below the stroke's top
// (a Naskh face's hook), and one apart as ink of another label above that top: the dev pages' lam-alefs
// with hamza and no mark show one or the other, their bare lam-alefs read with hamza neither.
constexpr int kLamAlefAlefColumnsPercent = 50;
// A lam-alef's box, marks included, stands at least this percentage of the line's tall letters high (the dev
// pages' lam-alefs 105 % and more, the meems, noons, thals and rehs read as one 70 to 100 %): a lower body
// takes the first candidate among its first this many that is no lam-alef.
constexpr int kLamAlefLeastTallPercent = 95;
constexpr int kLowLamAlefCandidates = 4;
constexpr int kLamAlefHamzaRowsThirds = 1;
// A piece no larger than this many tenths of the line's dot width and height a side, read waw though joined
// on its left (a waw never is), touching a medial body on its left is the tip of an ain's head the cut
// parted: the body takes its ain candidate among its first this many when it reads kaf (a Naskh face's
// initial ain, the rest of it read medial kaf, its tip 5 x 5 pixels read waw at 12 pt).
constexpr int kAinTailMostDotTenths = 12;
constexpr int kAinTailCandidates = 4;
// A final yeh read at a distance above this, on a body fewer than this percentage of whose columns cross two
// strokes, with a reh or zain among its first this many candidates, holds a medial yeh and a final reh (a
// sans face's ير on the dev pages: distances 1640 to 1820, 11 to 15 % of the columns, zain fourth to sixth;
// a final yeh's bowl crosses two strokes in 30 % of its columns and more).
constexpr int kYehRehLeastDistance = 1600;
constexpr int kYehRehMostColumnPercent = 20;
constexpr int kYehRehCandidates = 6;
// A hamza standing apart belongs to the alef below it when its bottom is above the baseline by more than
// this many tenths of the line's tall letter height.
constexpr int kStandingHamzaLeastRiseTenths = 5;
// An initial or medial heh encloses two counters where a meem encloses one; a body is looked into for them
// only when its box is at most this many pixels a side, and a counter holds at least this many thirds of
// the line's dot box (dot width x dot height) in pixels: a scan's specks leave smaller holes in the ink.
constexpr int kCounterBoxMostPixels = 128;
constexpr int kCounterLeastDotBoxThirds = 1;
// A body's stroke flags: it rises to the line's ascenders.
constexpr std::uint8_t kRises = 2;

// The dots of a letter's rasm by its base code: above, below.
struct LetterDots {
    std::uint16_t code;
    std::uint8_t above, below;
};
constexpr LetterDots kLetterDots[] = {
    {0x0627, 0, 0}, {0x0628, 0, 1}, {0x0629, 2, 0}, {0x062A, 2, 0}, {0x062B, 3, 0}, {0x062C, 0, 1},
    {0x062D, 0, 0}, {0x062E, 1, 0}, {0x062F, 0, 0}, {0x0630, 1, 0}, {0x0631, 0, 0}, {0x0632, 1, 0},
    {0x0633, 0, 0}, {0x0634, 3, 0}, {0x0635, 0, 0}, {0x0636, 1, 0}, {0x0637, 0, 0}, {0x0638, 1, 0},
    {0x0639, 0, 0}, {0x063A, 1, 0}, {0x0641, 1, 0}, {0x0642, 2, 0}, {0x0643, 0, 0}, {0x0644, 0, 0},
    {0x0645, 0, 0}, {0x0647, 0, 0}, {0x0648, 0, 0}, {0x0649, 0, 0}, {0x0646, 1, 0}, {0x064A, 0, 2},
};

std::uint16_t cls(std::uint16_t code) {
    return ArabicCodeToClass(code);
}

bool is(const ComponentRecord* r, std::initializer_list<std::uint16_t> codes) {
    return ClassIsOneOf(FirstClass(r), codes);
}

bool inRange(const ComponentRecord* r, std::uint16_t lo, std::uint16_t hi) {
    const int k = FirstClass(r);
    return k >= cls(lo) && k <= cls(hi);
}

void setClass(ComponentRecord* r, std::uint16_t code) {
    r->candidates[0] = cls(code);
    if (!r->candidateCount) r->candidateCount = 1;
    Ar(r).recheck = 0;
}

void setOnly(ComponentRecord* r, std::uint16_t code) {
    setClass(r, code);
    r->candidateCount = 1;
}

// The code for the record's form among (initial or isolated, medial or final) pairs.
std::uint16_t pair(const ComponentRecord* r, std::uint16_t firstForm, std::uint16_t secondForm) {
    const std::uint8_t f = Ar(r).joinForm;
    return f == kMedial || f == kFinal ? secondForm : firstForm;
}

std::uint16_t byForm(const ComponentRecord* r, std::uint16_t isolated, std::uint16_t initial,
                     std::uint16_t medial, std::uint16_t final) {
    switch (Ar(r).joinForm) {
        case kInitial:
            return initial;
        case kMedial:
            return medial;
        case kFinal:
            return final;
        default:
            return isolated;
    }
}

// Promotes the first of candidates 1 .. limit - 1 read as `code`; true when one moved.
bool promote(ComponentRecord* r, std::uint16_t code, int limit) {
    for (int i = 1; i < limit && i < r->candidateCount; ++i)
        if (r->candidates[i] == cls(code)) {
            PromoteSlot(r, i);
            Ar(r).recheck = 0;
            return true;
        }
    return false;
}

struct Run {
    int left = 0, right = 0, width = 1;
};

Run rowRun(const ComponentRecord* r, const LabelMap& labels, int row) {
    Run run;
    bool any = false;
    for (int x = r->xMin; x <= r->xMax; ++x)
        if (labels.inside(x, row) && labels.at(x, row) == r->label) {
            if (!any) run.left = x;
            run.right = x;
            any = true;
        }
    if (any) run.width = run.right - run.left + 1;
    return run;
}

bool bothForms(const ComponentRecord* r, std::uint8_t a, std::uint8_t b) {
    return Ar(r).joinForm == a || Ar(r).joinForm == b;
}

// A mark no wider than a dot and about as high as wide.
bool singleDot(const ComponentRecord* mark, int DW) {
    auto tol = [](int x) { return 3 * x > 39 ? 3 * x / 10 : 3; };
    return Width(mark) - DW <= tol(DW) && Width(mark) - Height(mark) <= tol(Height(mark));
}

// The highest row above N's bottom whose column N.left + 1 holds N's pixels.
int highestInSecondColumn(const ComponentRecord* N, const LabelMap& labels) {
    for (int y = N->yMax; y > N->yMin; --y)
        if (labels.inside(N->xMin + 1, y) && labels.at(N->xMin + 1, y) == N->label) return y;
    return N->yMin;
}

ComponentRecord* insertLeft(ComponentPool* pool, ComponentRecord* line, ComponentRecord* r,
                            ComponentRecord* previous, std::uint16_t code, Box box) {
    ComponentRecord* made = RequestCharacter(pool, line, previous, r, box);
    if (!made) return nullptr;
    Ar(made).kind = 1;
    made->candidateCount = 1;
    made->candidates[0] = cls(code);
    made->distances[0] = r->distances[0];
    made->resultFlags = 1;
    return made;
}

bool tenTimesRatioAtMost(int a, int b, std::int64_t limit) {
    const std::int64_t lo = std::max(std::min(a, b), 1), hi = std::max(a, b);
    return hi * 65536 / lo * 10 <= limit;
}

void alefHamza(ComponentRecord* r, const LabelMap& labels, const LineMeasures& m) {
    const ArabicFields& a = Ar(r);
    const int SW = m.strokeWidth, DH = m.dotHeight, b = r->yMin, t = r->yMax, mb = a.meanBaseline,
              h = Height(r);
    const int d = (mb - SW) - b;
    if (9 * DH <= 10 * d && d <= 2 * DH && (15 * mb) / 10 - b < t - mb) {
        setClass(r, pair(r, 0xFE87, 0xFE88));
        return;
    }
    const int ref = std::max(b + SW, mb);
    if (t - ref <= m.tallLetterHeight - SW) return;
    if (t > b + 2 * SW) {
        int maxRun = 0, gap = 0x7FFFFFFF;
        for (int row = t; row > b + 2 * SW; --row) {
            const int run = rowRun(r, labels, row).width;
            if (row >= t - h / 4) {
                maxRun = std::max(maxRun, run);
            } else {
                if (run > maxRun) return;
                gap = std::min(gap, maxRun - run);
            }
        }
        if (gap < 2) return;
    }
    setClass(r, pair(r, 0xFE83, 0xFE84));
}

void thalDot(ComponentRecord* r, const LabelMap& labels, const LineMeasures& m) {
    const ArabicFields& a = Ar(r);
    const int SW = m.strokeWidth, DH = m.dotHeight, t = r->yMax, h = Height(r);
    if (h - SW <= (m.tallLetterHeight - SW) - 9 * DH / 10) return;
    const int low = std::max(a.meanBaseline + DH, t - 2 * DH);
    int widest = -1, narrowest = 0x7FFFFFFF;
    for (int row = t - DH / 2; row > low; --row) {
        const int run = rowRun(r, labels, row).width;
        widest = std::max(widest, run);
        narrowest = std::min(narrowest, run);
    }
    if (widest < 0 || narrowest * 10 > widest * 7 || narrowest >= m.dotWidth) return;
    const bool descends = a.strokeFlags & 1;
    // Final forms take the second code.
    setClass(r, a.joinForm == kFinal ? (descends ? 0xFEB0 : 0xFEAC) : (descends ? 0xFEAF : 0xFEAB));
}

void toothLetter(ComponentRecord* r, const LabelMap& labels, const LineMeasures& m) {
    const ArabicFields& a = Ar(r);
    const int SW = m.strokeWidth, DH = m.dotHeight, DW = m.dotWidth, t = r->yMax, b = r->yMin,
              mb = a.meanBaseline;
    const int ref = std::max(b + SW, mb);
    if (!(t - ref > (m.tallLetterHeight - SW) - 12 * DH / 10 || a.shapeClass == 2)) return;
    int neckSum = 0, neckRows = 0, neckRight = a.letterBox[2];
    for (int row = mb + DH / 2; row < std::min(mb + DH / 2 + 3, t); ++row) {
        const Run run = rowRun(r, labels, row);
        neckSum += run.width;
        neckRight = std::min(neckRight, run.right);
        ++neckRows;
    }
    int neck = neckRows ? neckSum / 3 : 0;
    if (a.shapeClass == 2) ++neck;
    int lean = 0, headMax = 0, headMin = 0x7FFFFFFF, minRow = t;
    for (int row = t; row > std::max(mb + DH, t - 3 * DH); --row) {
        const Run run = rowRun(r, labels, row);
        if (row > t - DH) lean += neckRight - run.right;
        if (row <= t - DH / 3) {
            headMax = std::max(headMax, run.width);
            if (run.width < headMin) {
                headMin = run.width;
                minRow = row;
            }
        }
    }
    if (!(headMin < DW && headMin <= neck)) return;
    if (is(r, {0xFEDF, 0xFEE0})) {
        if ((DH + 2 * lean) / std::max(2 * DH, 1) * 10 <= 4 * std::min(SW, DH)) return;
        if (DH < t - minRow && DW < headMax && 12 * neck < 10 * headMax)
            setClass(r, pair(r, 0xFE8B, 0xFE8C));
        else
            setClass(r, pair(r, 0xFEE7, 0xFEE8));
        return;
    }
    const int rise = t - minRow;
    if (10 * rise < 14 * DH) {
        if (10 * headMax >= 13 * DW)
            setClass(r, pair(r, 0xFE97, 0xFE98));
        else if (rise > DH && headMax > DW && 10 * headMax > 12 * neck)
            setClass(r, pair(r, 0xFE8B, 0xFE8C));
        else
            setClass(r, pair(r, 0xFEE7, 0xFEE8));
    } else if (10 * headMax >= 14 * DW) {
        setClass(r, pair(r, 0xFE9B, 0xFE9C));
    } else if (DH < rise && DW < headMax && 12 * neck < 10 * headMax) {
        setClass(r, pair(r, 0xFE8B, 0xFE8C));
    }
}

// Rules 1-15 of the letter shapes for a body of one piece.
void onePieceRules(ComponentRecord* r, const LineMeasures& m) {
    const ArabicFields& a = Ar(r);
    const int k = std::min<int>(r->candidateCount, 4), all = std::min<int>(r->candidateCount, 10);
    const int DW = m.dotWidth, DH = m.dotHeight, w = Width(r), h = Height(r);
    const ComponentRecord* mark = a.nextMark;
    const bool midForms = bothForms(r, kInitial, kMedial), endForms = bothForms(r, kIsolated, kFinal);
    const bool dots = a.markCount == 2 || (a.markCount == 1 && mark && !singleDot(mark, DW));
    if (is(r, {0xFEE7, 0xFEE8}) && midForms && a.markSide == 0 &&
        (a.markCount == 2 || (a.markCount == 1 && mark && 14 * DW < 10 * Width(mark)))) {
        if (a.markCount == 1 && 10 * Height(mark) > 14 * DH)
            promote(r, pair(r, 0xFE8B, 0xFE8C), k);
        else
            promote(r, pair(r, 0xFE97, 0xFE98), k);
        return;
    }
    if (is(r, {0xFEE7, 0xFEE8}) && midForms && a.markCount == 1 && a.markSide == 0 && mark &&
        a.letterBox[0] + 1 < mark->xMin && 3 * Width(mark) < w) {
        promote(r, pair(r, 0xFEA7, 0xFEA8), k);
        return;
    }
    if (is(r, {0xFE87, 0xFE88}) && endForms && a.markCount == 0 &&
        10 * (a.meanBaseline - m.strokeWidth - r->yMin) < 8 * DH) {
        promote(r, pair(r, 0xFE8D, 0xFE8E), k);
        return;
    }
    if (is(r, {0x060C}) && a.strokeFlags == 2) {
        promote(r, 0xFE8D, all);
        return;
    }
    if (is(r, {0xFEA9, 0xFEAA}) && endForms && a.shapeClass == 1 && a.markCount == 0) {
        if (a.strokeFlags == 2 && a.rowLoopHit)
            promote(r, pair(r, 0xFEC2, 0xFEC4), k);
        else if (a.strokeFlags == 1)
            promote(r, pair(r, 0xFEAD, 0xFEAE), k);
        return;
    }
    if (is(r, {0xFEAB, 0xFEAC}) && endForms && a.shapeClass == 1 && a.markCount == 1 && a.markSide == 0) {
        if (a.strokeFlags == 1) promote(r, pair(r, 0xFEAF, 0xFEB0), k);
        return;
    }
    if (is(r, {0xFED7, 0xFED8}) && midForms && a.markCount == 1 && a.markSide == 0 && mark &&
        10 * Width(mark) < 12 * DW && r->distances[0] < 2300) {
        promote(r, pair(r, 0xFED3, 0xFED4), k);
        return;
    }
    if (is(r, {0xFED3, 0xFED4}) && midForms && dots && a.markSide == 0 &&
        (a.markCount == 2 || 10 * Width(mark) >= kTwoDotsNarrowestTenths * DW)) {
        promote(r, pair(r, 0xFED7, 0xFED8), k);
        return;
    }
    if (is(r, {0xFE99, 0xFE9A}) && endForms && a.strokeFlags == 2 && a.markCount == 1 && a.markSide == 0) {
        promote(r, pair(r, 0xFED9, 0xFEDA), k);
        return;
    }
    if (is(r, {0xFEAD}) && a.joinForm == kIsolated && a.markCount == 0 && a.strokeFlags == 2) {
        promote(r, 0xFEDD, k);
        return;
    }
    if (is(r, {0xFEE7, 0xFEE8}) && midForms && a.markCount == 0 && a.shapeClass == 2 &&
        h > m.tallLetterHeight) {
        promote(r, pair(r, 0xFEDF, 0xFEE0), k);
        return;
    }
    if (is(r, {0xFEEC}) && a.joinForm == kMedial && a.markCount == 0 && a.strokeFlags == 0) {
        promote(r, 0xFEE4, k);
        return;
    }
    if (is(r, {0xFE91, 0xFE92}) && midForms && dots && a.markSide == 1) {
        promote(r, pair(r, 0xFEF3, 0xFEF4), k);
        return;
    }
    if (is(r, {0xFEF3, 0xFEF4}) && midForms && a.markCount == 1 && a.markSide == 1 && mark &&
        10 * Width(mark) < 11 * DW && 10 * Width(mark) < 11 * (a.letterBox[2] + 1 - a.letterBox[0])) {
        promote(r, pair(r, 0xFE91, 0xFE92), k);
        return;
    }
    if (is(r, {0x0660}) && (r->yMin + r->yMax) / 2 <= a.meanBaseline) promote(r, '.', all);
}

// Rule 3 of the split: a wide final or isolated body read badly holds two or three letters.
bool splitWide(ComponentPool* pool, ComponentRecord* line, ComponentRecord* r, const LabelMap& labels,
               const LineMeasures& m) {
    const ArabicFields& a = Ar(r);
    const int w = Width(r), mid = (r->xMin + r->xMax) / 2;
    Box leftHalf = r->box();
    leftHalf.xMax = static_cast<std::int16_t>(mid);
    Box rightHalf = r->box();
    rightHalf.xMin = static_cast<std::int16_t>(mid);
    const int leftTwo = CountCrossingLines(r, labels, leftHalf, 1, 2);
    const int leftThree = CountCrossingLines(r, labels, leftHalf, 1, 3);
    const ComponentRecord* mark = a.nextMark;
    bool markLeft = false, markRight = false;
    if (a.markCount >= 2) {
        markLeft = markRight = true;
    } else if (a.markCount == 1 && mark) {
        (mark->xMin < r->xMin + w / 2 ? markLeft : markRight) = true;
    }
    std::uint16_t leftCode;
    if (leftTwo < w / 4)
        leftCode = markLeft ? 0xFEAF : 0xFEAD;
    else if (markLeft)
        leftCode = a.meanBaseline >= mark->yMax ? 0xFE9D : 10 * leftThree < 6 * leftTwo ? 0xFEA5 : 0xFECD;
    else
        leftCode = 10 * leftThree < 6 * leftTwo ? 0xFEA1 : 0xFEC9;
    ComponentRecord* made = insertLeft(pool, line, r, r->previous, leftCode, r->box());
    if (!made) return false;
    const int rightTwo = CountCrossingLines(r, labels, rightHalf, 1, 2);
    setOnly(r, rightTwo > w / 6 ? (markRight ? 0xFE86 : 0xFEEE) : (markRight ? 0xFEB0 : 0xFEAE));
    if (10 * w > 18 * m.tallLetterHeight && !insertLeft(pool, line, r, made, 0xFEAD, rightHalf)) return false;
    return true;
}

// The dots of a class's letter; null for a class without a letter of dots only (hamza forms, Latin).
const LetterDots* dotsOfClass(int classNumber) {
    const std::uint16_t code = ArabicClassToCode(static_cast<std::uint16_t>(classNumber));
    for (const LetterDots& d : kLetterDots)
        if (d.code == code) return &d;
    return nullptr;
}

// The dots the body's marks show above and below; false when a mark is neither one dot nor two side by
// side (a hamza, a madda, a vowel sign, three dots run together).
bool countMarkDots(const ComponentRecord* r, const LineMeasures& m, int* above, int* below) {
    *above = *below = 0;
    for (const ComponentRecord* mark = Ar(r).nextMark; mark; mark = Ar(mark).nextMark) {
        const int w = 10 * Width(mark), h = 10 * Height(mark);
        const bool twoSideBySide = w >= kTwoDotsNarrowestTenths * m.dotWidth &&
                                   w <= kTwoDotsWidestTenths * m.dotWidth &&
                                   h <= kTwoDotsTallestTenths * m.dotHeight;
        int dots = 0;
        if (twoSideBySide && w >= kTwoDotsLeastWidthOverHeightTenths * Height(mark))
            dots = 2;
        else if (singleDot(mark, m.dotWidth))
            dots = 1;
        else if (twoSideBySide)
            dots = 2;
        if (!dots) return false;
        (Ar(mark).markSide == 0 ? *above : *below) += dots;
    }
    return true;
}

// The width of one dot on a line where dots often stand in pairs run together (a Naskh face's teh, yeh and
// qaf at 12 pt, whose pairs outnumber the single dots and pull the line's dot width up to theirs): the widths
// of the marks no taller than two dots side by side are parted in two groups at the split that leaves the
// least spread, and the narrower group's mean is the dot's when the wider group is at least as wide as two
// dots run together and the narrower is a group of single dots; otherwise the line's dot width.
int singleDotWidth(const ComponentRecord* line, const LineMeasures& m) {
    struct Side {
        int w, h;
    };
    std::vector<Side> marks;
    for (const ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        for (const ComponentRecord* mark = Ar(r).nextMark; mark; mark = Ar(mark).nextMark)
            if (10 * Height(mark) <= kTwoDotsTallestTenths * m.dotHeight &&
                10 * Width(mark) <= kTwoDotsWidestTenths * m.dotWidth)
                marks.push_back({Width(mark), Height(mark)});
    }
    const std::size_t n = marks.size();
    if (n < 2 * kSingleDotLeastMarks) return m.dotWidth;
    std::sort(marks.begin(), marks.end(), [](const Side& a, const Side& b) { return a.w < b.w; });
    std::vector<std::int64_t> sum(n + 1, 0), squares(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        sum[i + 1] = sum[i] + marks[i].w;
        squares[i + 1] = squares[i] + static_cast<std::int64_t>(marks[i].w) * marks[i].w;
    }
    // The spread of the group [i, j) times its count.
    auto spread = [&](std::size_t i, std::size_t j) {
        const std::int64_t k = static_cast<std::int64_t>(j - i), s = sum[j] - sum[i];
        return (k * (squares[j] - squares[i]) - s * s) * 1000 / k;
    };
    std::size_t split = 0;
    std::int64_t least = 0;
    for (std::size_t i = kSingleDotLeastMarks; i + kSingleDotLeastMarks <= n; ++i) {
        const std::int64_t v = spread(0, i) + spread(i, n);
        if (split == 0 || v < least) {
            split = i;
            least = v;
        }
    }
    if (split == 0) return m.dotWidth;
    const std::int64_t narrow = sum[split] * 10 / static_cast<std::int64_t>(split);
    const std::int64_t wide = (sum[n] - sum[split]) * 10 / static_cast<std::int64_t>(n - split);
    if (10 * wide < kTwoDotsNarrowestTenths * narrow || narrow >= 10 * m.dotWidth) return m.dotWidth;
    const std::int64_t tolerance = narrow * kSingleDotToleranceTenths;  // in hundredths of a pixel
    for (std::size_t i = 0; i < split; ++i)
        if (std::llabs(100 * marks[i].w - 10 * narrow) > tolerance ||
            std::llabs(100 * marks[i].h - 10 * narrow) > tolerance)
            return m.dotWidth;
    return static_cast<int>((narrow + 5) / 10);
}

// The states of a box's pixels while its counters are counted.
constexpr std::uint8_t kInk = 0, kOpen = 1, kOutside = 2, kCounter = 3;

// Spreads `into` over the open background pixels that touch it in four directions, sweeping the box
// forwards and backwards until nothing changes; gives how many pixels it took.
int spread(std::uint8_t* state, int w, int h, std::uint8_t into) {
    int taken = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < w * h; ++k) {
                const int i = pass == 0 ? k : w * h - 1 - k, x = i % w, y = i / w;
                if (state[i] != kOpen) continue;
                if ((x > 0 && state[i - 1] == into) || (x + 1 < w && state[i + 1] == into) ||
                    (y > 0 && state[i - w] == into) || (y + 1 < h && state[i + w] == into)) {
                    state[i] = into;
                    ++taken;
                    changed = true;
                }
            }
    }
    return taken;
}

// The counters of the body's own pixels inside its box (background not reached from the box's edge) large
// enough to be no speck's; -1 when the box is too large or too small to look into.
int countCounters(const ComponentRecord* r, const LabelMap& labels, const LineMeasures& m) {
    const int w = Width(r), h = Height(r);
    if (w > kCounterBoxMostPixels || h > kCounterBoxMostPixels || w < 3 || h < 3) return -1;
    std::uint8_t state[kCounterBoxMostPixels * kCounterBoxMostPixels];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int lx = r->xMin + x, ly = r->yMin + y;
            const bool ink = labels.inside(lx, ly) && labels.at(lx, ly) == r->label;
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            state[y * w + x] = ink ? kInk : edge ? kOutside : kOpen;
        }
    spread(state, w, h, kOutside);
    int counters = 0;
    for (int i = 0; i < w * h; ++i) {
        if (state[i] != kOpen) continue;
        state[i] = kCounter;
        if (3 * (1 + spread(state, w, h, kCounter)) >= kCounterLeastDotBoxThirds * m.dotWidth * m.dotHeight)
            ++counters;
        for (int k = 0; k < w * h; ++k)
            if (state[k] == kCounter) state[k] = kOutside;
    }
    return counters;
}

}  // namespace

void MergeTwoPartLetters(ComponentPool* pool, ComponentRecord* line, LabelMap& labels,
                         const LineMeasures& m) {
    const int SW = m.strokeWidth, DH = m.dotHeight;
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        ArabicFields& a = Ar(r);
        ComponentRecord* N = r->next;
        if (!N) continue;
        const ArabicFields& n = Ar(N);
        const int w = Width(r), h = Height(r), wN = Width(N), hN = Height(N);
        if (a.joinForm == kFinal && n.joinForm == kMedial && n.letterBox[0] - a.letterBox[2] < 3 &&
            a.shapeClass != 0 && n.shapeClass == 2 && a.strokeFlags == 2 && n.strokeFlags == 2 &&
            a.columnLoopHit && !a.rowLoopHit && n.markCount == 0 && wN < w) {
            MergeBodies(pool, line, labels, r, N);
            a.pieceCount = 1;
            const bool oneMark = a.markCount == 1 && a.nextMark;
            setClass(r, !oneMark ? 0xFEFC : Ar(a.nextMark).markSide == 0 ? 0xFEF8 : 0xFEFA);
            continue;
        }
        if (a.joinForm == kFinal && a.tailShape == 1 && a.markCount == 0 && a.pieceCount == 1 &&
            n.pieceCount == 1 && N->xMin - r->xMax <= 1 && n.loopHint && n.markCount == 0 &&
            10 * wN >= 12 * (hN - DH - SW) && tenTimesRatioAtMost(w, wN, 983039)) {
            const int row = highestInSecondColumn(N, labels);
            const std::uint16_t code = row < r->yMax + DH / 2 ? 0xFEBD : 0xFEB5;
            MergeBodies(pool, line, labels, r, N);
            a.pieceCount = 1;
            setClass(r, code);
            continue;
        }
        const int hN2 = hN - DH;
        if (a.joinForm == kMedial && a.shapeClass == 1 && a.markCount == 0 && a.pieceCount == 1 &&
            n.pieceCount == 1 && N->xMin - r->xMax < 2 && n.loopHint && 10 * wN >= 12 * (hN2 - SW) &&
            h <= hN2 && n.markCount == 0 && 15 * w < 10 * wN && wN < 8 * w) {
            const int row = highestInSecondColumn(N, labels);
            const std::uint16_t code = row < r->yMax + DH / 2 ? 0xFEBF : 0xFEB7;
            MergeBodies(pool, line, labels, r, N);
            a.pieceCount = 1;
            setClass(r, code);
        }
    }
}

void ResolveLoneLamAlef(ComponentRecord* line, const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        const ArabicFields& a = Ar(r);
        const ComponentRecord* N = r->next;
        if (!IsBody(r) || !N || !IsBody(N) || a.joinForm != kFinal || a.shapeClass != 2 ||
            !is(r, {0xFEF6, 0xFEF8, 0xFEFA, 0xFEFC}) || !is(N, {0xFEDF, 0xFEE0}) ||
            2 * (Ar(N).letterBox[0] - a.letterBox[2]) >= m.tallLetterHeight)
            continue;
        bool above = false, below = false;
        for (const ComponentRecord* mark = a.nextMark; mark; mark = Ar(mark).nextMark)
            (Ar(mark).markSide == 0 ? above : below) = true;
        setClass(r, below ? 0xFE88 : !above ? 0xFE8E : is(r, {0xFEF6}) ? 0xFE82 : 0xFE84);
    }
}

// Whether the record's medial meem candidate stands far behind its first reading.
bool meemFarBehind(const ComponentRecord* r) {
    for (int i = 1; i < std::min<int>(r->candidateCount, kHehMeemCandidates); ++i)
        if (r->candidates[i] == cls(0xFEE4))
            return 100 * r->distances[i] > kHehOverMeemLeastPercent * r->distances[0];
    return false;
}

void ResolveAlefAndDalShapes(ComponentRecord* line, const LabelMap& labels, const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        const ArabicFields& a = Ar(r);
        const bool endForms = bothForms(r, kIsolated, kFinal);
        if (is(r, {'l', '|', 0xFEE1, 0xFE8D, 0xFE8E, 0x0661}) && endForms && a.shapeClass == 2 &&
            a.markCount == 0) {
            alefHamza(r, labels, m);
        } else if (is(r, {0xFEA9, 0xFEAA}) && endForms && a.shapeClass != 0 && a.markCount == 0 &&
                   !a.rowLoopHit) {
            thalDot(r, labels, m);
        } else if ((is(r, {0xFEA3, 0xFEA4, 0xFE8B, 0xFE8C, 0xFE97, 0xFE98, 0xFEE7, 0xFEE8}) ||
                    (is(r, {0xFEDF, 0xFEE0}) && 10 * Height(r) < 9 * m.tallLetterHeight)) &&
                   bothForms(r, kInitial, kMedial) && a.shapeClass != 0 && a.markCount == 0) {
            toothLetter(r, labels, m);
        } else if (is(r, {0xFEEC}) && a.joinForm == kMedial && a.markCount == 0 && meemFarBehind(r)) {
            setOnly(r, 0xFEEC);
        } else if (is(r, {0xFEE3, 0xFEE4, 0xFEEB, 0xFEEC}) && bothForms(r, kInitial, kMedial) &&
                   a.markCount == 0 && countCounters(r, labels, m) >= 2) {
            // Two counters: a heh, read alone so that no meem is left to promote over it.
            setOnly(r, pair(r, 0xFEEB, 0xFEEC));
        }
    }
}

void ResolveLetterShapes(ComponentRecord* line, const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        ArabicFields& a = Ar(r);
        if (a.pieceCount == 3) {
            if (a.markCount == 0) {
                if (!inRange(r, 0xFEB1, 0xFEB4)) setClass(r, byForm(r, 0xFEB1, 0xFEB3, 0xFEB4, 0xFEB2));
            } else if (!inRange(r, 0xFEB5, 0xFEB8)) {
                setClass(r, byForm(r, 0xFEB5, 0xFEB7, 0xFEB8, 0xFEB6));
            }
            a.recheck = 0;
        } else if (a.pieceCount == 2) {
            if (a.markCount) {
                if (!inRange(r, 0xFEBD, 0xFEC0)) setClass(r, byForm(r, 0xFEBD, 0xFEBF, 0xFEC0, 0xFEBE));
                a.recheck = 0;
            } else {
                for (int i = 0; i < std::min<int>(r->candidateCount, 10); ++i)
                    if (r->candidates[i] >= cls(0xFEB9) && r->candidates[i] <= cls(0xFEC0)) {
                        if (i) PromoteSlot(r, i);
                        a.recheck = 0;
                        break;
                    }
            }
        } else {
            onePieceRules(r, m);
        }
    }
}

namespace {

// Whether a lam-alef's alef shows a hamza at its top without a mark: ink of another label above the stroke's
// top in the left half of the box, or a row of two runs of its own ink just below that top. True when the
// left half holds none of its ink (nothing to judge).
bool hamzaOnLamAlefTop(const ComponentRecord* r, const LabelMap& labels, const LineMeasures& m) {
    const int right = r->xMin + std::max(1, kLamAlefAlefColumnsPercent * Width(r) / 100) - 1;
    auto own = [&](int x, int y) {
        return r->label != 0 && labels.inside(x, y) && labels.at(x, y) == r->label;
    };
    int top = -1;
    for (int y = r->yMax; y >= r->yMin && top < 0; --y)
        for (int x = r->xMin; x <= right; ++x)
            if (own(x, y)) top = y;
    if (top < 0) return true;
    for (int y = r->yMax; y > top; --y)
        for (int x = r->xMin; x <= right; ++x)
            if (labels.inside(x, y) && labels.at(x, y) != 0 && labels.at(x, y) != r->label) return true;
    const int rows = std::max(2, kLamAlefHamzaRowsThirds * m.tallLetterHeight / 3);
    for (int y = top; y > top - rows && y >= r->yMin; --y) {
        int runs = 0;
        for (int x = r->xMin; x <= right; ++x)
            if (own(x, y) && (x == r->xMin || !own(x - 1, y))) ++runs;
        if (runs >= 2) return true;
    }
    return false;
}

}  // namespace

void ResolveLamAlefHamza(ComponentRecord* line, const LabelMap& labels, const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        const int k = FirstClass(r);
        if (!IsBody(r) || r->candidateCount == 0 || k < kFirstLigatureClass ||
            k >= kFirstLigatureClass + kLamAlefClasses)
            continue;
        // Both strokes of a lam-alef rise to the tall letters: a body lower than them is another letter.
        if (100 * Height(r) < kLamAlefLeastTallPercent * m.tallLetterHeight) {
            bool moved = false;
            for (int i = 1; i < std::min<int>(r->candidateCount, kLowLamAlefCandidates) && !moved; ++i)
                if (r->candidates[i] < kFirstLigatureClass ||
                    r->candidates[i] >= kFirstLigatureClass + kLamAlefClasses) {
                    PromoteSlot(r, i);
                    Ar(r).recheck = 0;
                    moved = true;
                }
            if (moved) continue;
        }
        bool above = false, below = false;
        for (const ComponentRecord* m = Ar(r).nextMark; m; m = Ar(m).nextMark)
            (Ar(m).markSide == 0 ? above : below) = true;
        const int joined = (k - kFirstLigatureClass) & 1;
        int alef = (k - kFirstLigatureClass) / 2;
        // A hamza above may touch the alef's top and leave no mark; one below the ligature's foot does not.
        if (!above && !below && alef == kHamzaBelow)
            alef = kBareAlef;
        else if (!above && !below && alef == kHamzaAbove && !hamzaOnLamAlefTop(r, labels, m))
            alef = kBareAlef;
        else if (below)
            alef = kHamzaBelow;
        else if (above && alef == kHamzaBelow)
            alef = kHamzaAbove;
        const int wanted = kFirstLigatureClass + 2 * alef + joined;
        if (wanted == k) continue;
        r->candidates[0] = static_cast<std::uint16_t>(wanted);
        Ar(r).recheck = 0;
    }
}

void ResolveShortTah(ComponentRecord* line, const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        const ArabicFields& a = Ar(r);
        if (is(r, {0xFEC1, 0xFEC5}) && a.joinForm == kIsolated && a.markCount == 0 && (a.strokeFlags & 1) &&
            !(a.strokeFlags & kRises)) {
            if (!promote(r, 0xFEEF, kDescendingTahCandidates)) setClass(r, 0xFEEF);
            continue;
        }
        if (10 * Height(r) >= kTahLeastHeightTenths * m.tallLetterHeight) continue;
        if (is(r, {0xFE87, 0xFE88}) && Ar(r).markCount == 0) {
            const std::uint16_t dal = pair(r, 0xFEA9, 0xFEAA);
            if (!promote(r, dal, kShortTahCandidates)) setClass(r, dal);
            continue;
        }
        if (r->candidateCount < 2 || !inRange(r, 0xFEC1, 0xFEC8)) continue;
        for (int i = 1; i < std::min<int>(r->candidateCount, kShortTahCandidates); ++i) {
            const std::uint16_t form = ArabicClassForm(r->candidates[i]);
            if (form >= 0xFEA9 && form <= 0xFEAC) {
                PromoteSlot(r, i);
                Ar(r).recheck = 0;
                break;
            }
        }
    }
}

void ResolveHeadlessAin(ComponentRecord* line) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r) || !is(r, {0xFEC9, 0xFECA, 0xFECD, 0xFECE}) ||
            100 * static_cast<std::int64_t>(Ar(r).twoRunRowShare) >= 65536)
            continue;
        promote(r, pair(r, 0xFEAD, 0xFEAE), kShortTahCandidates);
    }
}

void ResolveRisingSad(ComponentRecord* line, const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r) || !(Ar(r).strokeFlags & kRises) || !inRange(r, 0xFEB9, 0xFEC0)) continue;
        const int rise = Ar(r).letterBox[1] - Ar(r).meanBaseline;
        if (10 * rise < kTahLeastHeightTenths * m.tallLetterHeight) continue;
        // The tah family's forms follow the sad family's in the same order, eight codes on.
        const std::uint16_t tah = static_cast<std::uint16_t>(ArabicClassForm(FirstClass(r)) + 8);
        if (!promote(r, tah, r->candidateCount)) setClass(r, tah);
    }
}

void ResolveUnloopedTah(ComponentRecord* line) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r) || Ar(r).rowLoopHit || !inRange(r, 0xFEC1, 0xFEC8)) continue;
        // A lam or alef first, a kaf only where there is neither: a kaf's head is wider than a stem.
        int kaf = 0, stem = 0;
        for (int i = 1; i < std::min<int>(r->candidateCount, kShortTahCandidates); ++i) {
            const std::uint16_t form = ArabicClassForm(r->candidates[i]);
            if (!stem && ((form >= 0xFEDD && form <= 0xFEE0) || form == 0xFE8D || form == 0xFE8E)) stem = i;
            if (!kaf && form >= 0xFED9 && form <= 0xFEDC) kaf = i;
        }
        if (stem || kaf) {
            PromoteSlot(r, stem ? stem : kaf);
            Ar(r).recheck = 0;
        }
    }
}

void ResolveDalAndAlefMaksuraByWidth(ComponentRecord* line) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        const ArabicFields& a = Ar(r);
        if (IsBody(r) && is(r, {0xFEAA}) && a.markCount == 0 && !(a.strokeFlags & 1) &&
            10 * Width(r) >= kFinalAlefMaksuraLeastWidthTenths * Height(r)) {
            if (!promote(r, 0xFEF0, kShortTahCandidates)) setClass(r, 0xFEF0);
            continue;
        }
        if (!IsBody(r) || !(is(r, {0xFEEF, 0xFEF0}) || (is(r, {0xFE93}) && a.joinForm == kIsolated)) ||
            a.markCount != 0 || (a.strokeFlags & 1) ||
            10 * Width(r) >= kAlefMaksuraLeastWidthTenths * Height(r))
            continue;
        const std::uint16_t dal = pair(r, 0xFEA9, 0xFEAA);
        if (!promote(r, dal, kShortTahCandidates)) setClass(r, dal);
    }
}

namespace {

// Whether the class is an initial or medial lam and the body does not rise to the ascenders, as its stem
// would.
bool stemlessLam(const ComponentRecord* r, int classNumber) {
    return (classNumber == cls(0xFEDF) || classNumber == cls(0xFEE0)) && bothForms(r, kInitial, kMedial) &&
           !(Ar(r).strokeFlags & kRises);
}

}  // namespace

void ResolveLowAlef(ComponentRecord* line) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        const ArabicFields& a = Ar(r);
        if (!IsBody(r) || a.markCount != 0 || (a.strokeFlags & 2)) continue;
        if (is(r, {0xFE8D}) && a.joinForm == kIsolated) {
            if (!promote(r, 0xFEAD, kShortTahCandidates)) setClass(r, 0xFEAD);
        } else if (is(r, {0xFE8E}) && a.joinForm == kFinal) {
            if (!promote(r, 0xFEAE, kShortTahCandidates)) setClass(r, 0xFEAE);
        } else if (is(r, {0xFEDD, 0xFEDE}) && bothForms(r, kIsolated, kFinal) && a.strokeFlags == 0) {
            // A lam rises to the ascenders: one that neither rises nor descends is a dal.
            const std::uint16_t dal = pair(r, 0xFEA9, 0xFEAA);
            if (!promote(r, dal, kShortTahCandidates)) setClass(r, dal);
        } else if (is(r, {0xFEDF, 0xFEE0}) && bothForms(r, kInitial, kMedial)) {
            // An initial or medial lam rises too: one that does not is another letter without dots, as its
            // marks are none (a Naskh face's hah).
            for (int i = 1; i < std::min<int>(r->candidateCount, kShortTahCandidates); ++i) {
                const std::uint16_t form = ArabicClassForm(r->candidates[i]);
                const LetterDots* d = dotsOfClass(r->candidates[i]);
                if ((form >= 0xFED9 && form <= 0xFEE0) || !d || d->above || d->below) continue;
                PromoteSlot(r, i);
                Ar(r).recheck = 0;
                break;
            }
        }
    }
}

// Whether none of the body's marks stands above it.
bool noMarkAbove(const ComponentRecord* r) {
    for (const ComponentRecord* mark = Ar(r).nextMark; mark; mark = Ar(mark).nextMark)
        if (Ar(mark).markSide == 0) return false;
    return true;
}

// Whether the body's one mark, counted as one dot above, is larger than a dot on both sides and in ink.
bool hamzaSizedDot(const ComponentRecord* r, const LineMeasures& m, int above, int below) {
    const ComponentRecord* mark = Ar(r).nextMark;
    return Ar(r).markCount == 1 && above == 1 && below == 0 &&
           10 * Width(mark) >= kHamzaLeastSideTenths * m.dotWidth &&
           10 * Height(mark) >= kHamzaLeastSideTenths * m.dotHeight &&
           mark->pixelCount > static_cast<std::uint32_t>(m.dotWidth * m.dotHeight);
}

// Whether the body's one mark stands above it in a hamza's shape: about as tall as wide, taller and heavier
// than a dot.
bool hamzaShapedMark(const ComponentRecord* r, const LineMeasures& m) {
    const ComponentRecord* mark = Ar(r).nextMark;
    if (Ar(r).markCount != 1 || !mark || Ar(mark).markSide != 0) return false;
    const std::int64_t box = static_cast<std::int64_t>(m.dotWidth) * m.dotHeight, ink = mark->pixelCount;
    return Width(mark) <= Height(mark) + 1 &&
           10 * Height(mark) >= kHamzaShapeLeastHeightTenths * m.dotHeight &&
           10 * ink >= kHamzaShapeLeastInkTenths * box && ink <= kHamzaShapeMostDotBoxes * box;
}

// Gives the record's hamza yeh candidate the first place when it is among the first candidates and near
// enough to the first, as a candidate with the marks' dots is; false when there is none.
bool promoteNearHamzaYeh(ComponentRecord* r) {
    const int hamzaYeh = cls(pair(r, 0xFE8B, 0xFE8C));
    for (int i = 1; i < std::min<int>(r->candidateCount, kDotMatchCandidates); ++i) {
        if (r->candidates[i] != hamzaYeh) continue;
        if (100 * r->distances[i] > kDotMatchDistancePercent * r->distances[0]) return false;
        PromoteSlot(r, i);
        Ar(r).recheck = 0;
        return true;
    }
    return false;
}

// The median share of its box that the line's single dots fill, in thousandths; -1 with too few of them.
int singleDotFill(const ComponentRecord* line, const LineMeasures& m) {
    std::vector<int> fills;
    auto within = [](int side, int unit) {
        return 10 * side >= kSingleDotLeastSideTenths * unit && 10 * side <= kSingleDotMostSideTenths * unit;
    };
    for (const ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        for (const ComponentRecord* mark = Ar(r).nextMark; mark; mark = Ar(mark).nextMark)
            if (within(Width(mark), m.dotWidth) && within(Height(mark), m.dotHeight))
                fills.push_back(static_cast<int>(1000 * static_cast<std::int64_t>(mark->pixelCount) /
                                                 (Width(mark) * Height(mark))));
    }
    if (static_cast<int>(fills.size()) < kHollowHamzaLeastDots) return -1;
    std::nth_element(fills.begin(), fills.begin() + fills.size() / 2, fills.end());
    return fills[fills.size() / 2];
}

// Whether the body's one mark stands above it, at least a dot height tall, and fills its box far less than
// the line's single dots do theirs: a hamza's hook.
bool hollowHamzaMark(const ComponentRecord* r, const LineMeasures& m, int dotFill) {
    const ComponentRecord* mark = Ar(r).nextMark;
    if (dotFill <= 0 || Ar(r).markCount != 1 || !mark || Ar(mark).markSide != 0 ||
        Height(mark) < m.dotHeight || Width(mark) > Height(mark))
        return false;
    const std::int64_t fill =
        1000 * static_cast<std::int64_t>(mark->pixelCount) / (Width(mark) * Height(mark));
    return 100 * fill <= static_cast<std::int64_t>(kHollowHamzaMostFillPercent) * dotFill;
}

// Gives the first place to the record's candidate of letter `code` among its first candidates; false when
// there is none.
bool promoteTwinWithoutDot(ComponentRecord* r, std::uint16_t code) {
    for (int i = 1; i < std::min<int>(r->candidateCount, kDotMatchCandidates); ++i) {
        const LetterDots* d = dotsOfClass(r->candidates[i]);
        if (!d || d->code != code) continue;
        PromoteSlot(r, i);
        Ar(r).recheck = 0;
        return true;
    }
    return false;
}

void ResolveDotCounts(ComponentRecord* line, const LineMeasures& m) {
    LineMeasures dots = m;
    dots.dotWidth = singleDotWidth(line, m);
    const int dotFill = singleDotFill(line, m);
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r) || r->candidateCount < 2) continue;
        int above = 0, below = 0;
        const LetterDots* first = dotsOfClass(r->candidates[0]);
        // A yeh with hamza joined on reads on its hamza, never on dots: marks that are all dots, or none,
        // are another letter's (a noon whose dot the classifier took for the hamza).
        const bool hamzaYeh = is(r, {0xFE8B, 0xFE8C});
        if ((is(r, {0xFEE7, 0xFEE8, 0xFE97, 0xFE98, 0xFE9B, 0xFE9C}) && hamzaShapedMark(r, m)) ||
            (is(r, {0xFEE7, 0xFEE8}) && hollowHamzaMark(r, m, dotFill))) {
            const std::uint16_t code = pair(r, 0xFE8B, 0xFE8C);
            if (!promote(r, code, r->candidateCount)) setClass(r, code);
            continue;
        }
        // An isolated or final yeh with hamza bears its hamza above: one whose marks all stand below it is a
        // yeh (a Naskh face's final yeh under two dots run together).
        if (is(r, {0xFE89, 0xFE8A}) && Ar(r).markCount != 0 && noMarkAbove(r)) {
            const std::uint16_t yeh = pair(r, 0xFEF1, 0xFEF2);
            if (!promote(r, yeh, kDotMatchCandidates)) setClass(r, yeh);
            continue;
        }
        if ((!first && !hamzaYeh) || !countMarkDots(r, dots, &above, &below)) continue;
        // A hamza yeh's one mark too tall for a dot, or too hollow for one, is its hamza.
        if (hamzaYeh && Ar(r).markCount == 1 &&
            (10 * Height(Ar(r).nextMark) > kHamzaLeastHeightTenths * m.dotHeight ||
             hollowHamzaMark(r, m, dotFill)))
            continue;
        // A tooth read noon, teh or theh under a mark larger than a dot is a hamza yeh.
        if (is(r, {0xFEE7, 0xFEE8, 0xFE97, 0xFE98, 0xFE9B, 0xFE9C}) && hamzaSizedDot(r, m, above, below) &&
            promoteNearHamzaYeh(r))
            continue;
        if (first && first->above == above && first->below == below) continue;
        // An initial or medial yeh whose one mark below is a dot no wider than a single one is a beh however
        // far its beh candidate (a Kufi face's beh, read yeh at 1.1 to 1.2 times its beh distance).
        if (first && first->code == 0x064A && bothForms(r, kInitial, kMedial) && above == 0 && below == 1 &&
            10 * Width(Ar(r).nextMark) <= kSingleDotMostWidthTenths * dots.dotWidth) {
            const std::uint16_t beh = pair(r, 0xFE91, 0xFE92);
            if (!promote(r, beh, kDotMatchCandidates)) setClass(r, beh);
            continue;
        }
        // So is an initial or medial teh under one such dot above a noon (a sans face's medial noon, read teh
        // at 1.15 times its noon distance).
        if (first && first->code == 0x062A && bothForms(r, kInitial, kMedial) && above == 1 && below == 0 &&
            10 * Width(Ar(r).nextMark) <= kSingleDotMostWidthTenths * dots.dotWidth) {
            const std::uint16_t noon = pair(r, 0xFEE7, 0xFEE8);
            if (!promote(r, noon, kDotMatchCandidates)) setClass(r, noon);
            continue;
        }
        // A dad or zah is a sad or tah with a dot: on a body with no marks at all it takes its sad or tah
        // candidate, else the first candidate without dots, however far its distance (a Kufi face's sad of
        // two pieces, read meem, then dad by its pieces, offers meem before sad).
        const bool dotless =
            first && (first->code == 0x0636 || first->code == 0x0638) && Ar(r).markCount == 0;
        if (dotless && promoteTwinWithoutDot(r, first->code == 0x0636 ? 0x0635 : 0x0637)) continue;
        for (int i = 1; i < std::min<int>(r->candidateCount, kDotMatchCandidates); ++i) {
            const LetterDots* d = dotsOfClass(r->candidates[i]);
            if (!d || d->above != above || d->below != below || stemlessLam(r, r->candidates[i])) continue;
            if (dotless || 100 * r->distances[i] <= kDotMatchDistancePercent * r->distances[0]) {
                PromoteSlot(r, i);
                Ar(r).recheck = 0;
            }
            break;
        }
    }
}

void ResolveCompactTehMarbuta(ComponentRecord* line, const LineMeasures& m) {
    LineMeasures dots = m;
    dots.dotWidth = singleDotWidth(line, m);
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        const ArabicFields& a = Ar(r);
        if (!IsBody(r) || !bothForms(r, kIsolated, kFinal) || (a.strokeFlags & 1) || !a.rowLoopHit ||
            !is(r, {0xFE8F, 0xFE90, 0xFE95, 0xFE96}))
            continue;
        const int width = a.letterBox[2] + 1 - a.letterBox[0], height = a.letterBox[1] + 1 - a.letterBox[3];
        int above = 0, below = 0;
        if (10 * width > kTehMarbutaMostWidthTenths * height || !countMarkDots(r, dots, &above, &below) ||
            above != 2 || below != 0)
            continue;
        const std::uint16_t tehMarbuta = pair(r, 0xFE93, 0xFE94);
        if (!promote(r, tehMarbuta, r->candidateCount)) setClass(r, tehMarbuta);
    }
}

void ResolveNarrowKhah(ComponentRecord* line, const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        const ArabicFields& a = Ar(r);
        if (!IsBody(r) || !is(r, {0xFEA7, 0xFEA8}) || a.markCount != 1 || a.markSide != 0) continue;
        const int bodyWidth = a.letterBox[2] + 1 - a.letterBox[0];
        if (10 * bodyWidth >= kKhahHeadLeastDotWidthTenths * m.dotWidth) continue;
        promote(r, pair(r, 0xFEE7, 0xFEE8), r->candidateCount);
    }
}

void ResolveAinTail(ComponentPool* pool, ComponentRecord* line, const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r;) {
        ComponentRecord* next = r->next;
        ComponentRecord* N = r->previous;
        const ArabicFields& a = Ar(r);
        if (!IsBody(r) || !is(r, {0xFEED, 0xFEEE}) || !bothForms(r, kInitial, kMedial) || a.markCount != 0 ||
            10 * Width(r) > kAinTailMostDotTenths * m.dotWidth ||
            10 * Height(r) > kAinTailMostDotTenths * m.dotHeight || !N || !IsBody(N) ||
            Ar(N).joinForm != kMedial || N->xMax < r->xMin) {
            r = next;
            continue;
        }
        const bool ghain = is(N, {0xFED0});
        if (ghain || is(N, {0xFECC}) || (is(N, {0xFEDC}) && promote(N, 0xFECC, kAinTailCandidates))) {
            // The body takes the piece's form: an initial one was the tip of a word's first ain.
            Ar(N).joinForm = a.joinForm;
            setClass(N, ghain ? pair(N, 0xFECF, 0xFED0) : pair(N, 0xFECB, 0xFECC));
            RemoveComponent(pool, r);
        }
        r = next;
    }
}

void ResolveStandingHamza(ComponentPool* pool, ComponentRecord* line, const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r;) {
        ComponentRecord* N = r->next;
        if (!IsBody(r) || !N || !IsBody(N) || !is(r, {0xFE80, '\''}) || r->xMax < N->xMin ||
            10 * (r->yMin - Ar(N).meanBaseline) <= kStandingHamzaLeastRiseTenths * m.tallLetterHeight) {
            r = N;
            continue;
        }
        const bool lamAlef = inRange(N, 0xFEF5, 0xFEFC);
        if (!lamAlef && !is(N, {0xFE8D, 0xFE8E})) {
            r = N;
            continue;
        }
        setClass(N, lamAlef ? pair(N, 0xFEF7, 0xFEF8) : pair(N, 0xFE83, 0xFE84));
        RemoveComponent(pool, r);
        r = N;
    }
}

bool SplitLamWithFinalAlefMaksura(ComponentPool* pool, ComponentRecord* line) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        const ArabicFields& a = Ar(r);
        if (IsBody(r) && is(r, {0xFEDD, 0xFEDE}) && a.markCount == 0 && a.strokeFlags == 3 &&
            r->distances[0] >= kLamYehLeastDistance &&
            100 * (a.letterBox[2] + 1 - a.letterBox[0]) >=
                kLamYehLeastWidthPercent * (a.letterBox[1] + 1 - a.letterBox[3])) {
            setOnly(r, a.joinForm == kFinal ? 0xFEE0 : 0xFEDF);
            ComponentRecord* yeh = insertLeft(pool, line, r, r->previous, 0xFEF0, r->box());
            if (!yeh) return false;
            Ar(yeh).strokeFlags = 1;  // it descends with its lam's body, no dal
            continue;
        }
        if (!IsBody(r) || a.joinForm != kFinal || !is(r, {0xFED2}) || a.markCount != 0 || a.loopHint ||
            a.columnLoopHit || a.strokeFlags != 3)
            continue;
        bool lam = false;
        for (int i = 1; i < std::min<int>(r->candidateCount, kLamAlefMaksuraCandidates); ++i)
            lam = lam || r->candidates[i] == cls(0xFEDE);
        if (!lam) continue;
        setOnly(r, 0xFEE0);
        if (!insertLeft(pool, line, r, r->previous, 0xFEF0, r->box())) return false;
    }
    return true;
}

void ResolveUnloopedFeh(ComponentRecord* line) {
    auto looped = [](int k) {
        return (k >= cls(0xFED1) && k <= cls(0xFED8)) || (k >= cls(0xFEC1) && k <= cls(0xFEC8));
    };
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        const ArabicFields& a = Ar(r);
        if (!IsBody(r) || !inRange(r, 0xFED1, 0xFED8)) continue;
        // Under marks, an initial or medial body none of whose rows crosses two strokes has no loop either
        // (a sans face's medial teh read qaf): its first candidate of another shape among the next three.
        const bool markedToothOnly = a.markCount != 0 && !a.rowLoopHit && bothForms(r, kInitial, kMedial);
        if (!markedToothOnly && (a.markCount != 0 || a.loopHint || a.columnLoopHit)) continue;
        const int limit = markedToothOnly ? kDotMatchCandidates : 10;
        for (int i = 1; i < std::min<int>(r->candidateCount, limit); ++i) {
            if (looped(r->candidates[i])) continue;
            if (markedToothOnly && 100 * r->distances[i] > kToothOverLoopMostPercent * r->distances[0]) break;
            PromoteSlot(r, i);
            Ar(r).recheck = 0;
            break;
        }
    }
}

namespace {

// Whether one of the record's candidates after the first, among its first `limit`, is one of `codes`.
bool hasCandidate(const ComponentRecord* r, std::initializer_list<std::uint16_t> codes, int limit) {
    for (int i = 1; i < std::min<int>(r->candidateCount, limit); ++i)
        if (ClassIsOneOf(r->candidates[i], codes)) return true;
    return false;
}

// Whether the body's marks are two single dots, both above it.
bool twoSingleDotsAbove(const ComponentRecord* r, const LineMeasures& m) {
    if (Ar(r).markCount != 2) return false;
    int dots = 0;
    for (const ComponentRecord* mark = Ar(r).nextMark; mark; mark = Ar(mark).nextMark)
        if (Ar(mark).markSide == 0 && singleDot(mark, m.dotWidth)) ++dots;
    return dots == 2;
}

// Whether the body's marks above it are two, both single dots (marks below it aside).
bool twoSingleDotsAmongMarksAbove(const ComponentRecord* r, const LineMeasures& m) {
    int above = 0, dots = 0;
    for (const ComponentRecord* mark = Ar(r).nextMark; mark; mark = Ar(mark).nextMark) {
        if (Ar(mark).markSide != 0) continue;
        ++above;
        if (singleDot(mark, m.dotWidth)) ++dots;
    }
    return above == 2 && dots == 2;
}

}  // namespace

bool SplitCombinedBodies(ComponentPool* pool, ComponentRecord* line, const LabelMap& labels,
                         const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        ArabicFields& a = Ar(r);
        if (a.recheck) continue;
        const int w = Width(r);
        if (a.hookFlag) {
            setOnly(r, 0xFEDF);
            if (!insertLeft(pool, line, r, r->previous, 0xFEE4, r->box())) return false;
            continue;
        }
        // A final body under marks on both sides whose tail dips and rises holds two letters: a medial yeh
        // and the final noon joined to it (ين), or, under two single dots above where a noon has one, a
        // medial teh and the final yeh joined to it (a Kufi or sans face's التي).
        if (IsBody(r) && a.joinForm == kFinal && a.markSide == 2 && a.tailShape == 1 && a.markCount >= 1) {
            const bool teh = twoSingleDotsAmongMarksAbove(r, m);
            setOnly(r, teh ? 0xFE98 : 0xFEF4);
            if (!insertLeft(pool, line, r, r->previous, teh ? 0xFEF2 : 0xFEE6, r->box())) return false;
            continue;
        }
        if (IsBody(r) && bothForms(r, kIsolated, kFinal) && r->distances[0] > 2000 && (a.strokeFlags & 1) &&
            10 * w > 11 * m.tallLetterHeight && a.shapeClass == 0 && a.rowLoopHit && a.columnLoopHit &&
            a.markCount <= 1 && a.markSide == 0 && a.pieceCount == 1 &&
            !is(r, {0xFEB9, 0xFEBA, 0xFEBD, 0xFEBE, 0xFEB1, 0xFEB2, 0xFEB5, 0xFEB6, 0xFEF1, 0xFEF2, 0xFEE5,
                    0xFEE6})) {
            if (!splitWide(pool, line, r, labels, m)) return false;
            continue;
        }
        // A feh lies on the line: one that descends holds the final yeh a square Kufi face joins to it.
        if (IsBody(r) && bothForms(r, kIsolated, kFinal) && is(r, {0xFED1, 0xFED2}) && (a.strokeFlags & 1) &&
            a.markCount == 1 && a.markSide == 0) {
            setOnly(r, pair(r, 0xFED3, 0xFED4));
            Ar(r).joinForm = a.joinForm == kIsolated ? kInitial : kMedial;
            if (!insertLeft(pool, line, r, r->previous, 0xFEF2, r->box())) return false;
            continue;
        }
        // A sheen's three teeth are parted into pieces and its dots are three: a final sheen of one piece
        // that descends under two single dots above is a medial teh with the final reh joined to it (a sans
        // face's تر).
        if (IsBody(r) && a.joinForm == kFinal && is(r, {0xFEB6}) && a.pieceCount == 1 &&
            (a.strokeFlags & 1) && twoSingleDotsAbove(r, m)) {
            setOnly(r, 0xFE98);
            Ar(r).joinForm = kMedial;
            if (!insertLeft(pool, line, r, r->previous, 0xFEAE, r->box())) return false;
            continue;
        }
        if (IsBody(r) && bothForms(r, kIsolated, kFinal) && is(r, {0xFE95, 0xFE96}) &&
            r->distances[0] >= kTehRehLeastDistance &&
            100 * (a.meanBaseline - a.letterBox[3]) >=
                kTehRehLeastDepthPercent * (a.letterBox[1] + 1 - a.letterBox[3])) {
            const bool alone = a.joinForm == kIsolated;
            setOnly(r, alone ? 0xFE97 : 0xFE98);
            Ar(r).joinForm = alone ? kInitial : kMedial;
            if (!insertLeft(pool, line, r, r->previous, 0xFEAE, r->box())) return false;
            continue;
        }
        // A final yeh lies in a bowl whose columns cross two strokes: one read far from its prototypes on a
        // body that descends under two marks below, with few such columns and a reh or zain among its next
        // candidates, is a medial yeh with the final reh joined to it (a sans face's ير).
        if (IsBody(r) && a.joinForm == kFinal && is(r, {0xFEF2}) && a.markCount == 2 && noMarkAbove(r) &&
            (a.strokeFlags & 1) && r->distances[0] > kYehRehLeastDistance &&
            100 * static_cast<std::int64_t>(a.twoRunColumnShare) < kYehRehMostColumnPercent * 65536 &&
            hasCandidate(r, {0xFEAE, 0xFEB0}, kYehRehCandidates)) {
            setOnly(r, 0xFEF4);
            Ar(r).joinForm = kMedial;
            if (!insertLeft(pool, line, r, r->previous, 0xFEAE, r->box())) return false;
            continue;
        }
        ComponentRecord* N = r->next;
        if (N &&
            ((is(r, {0xFEE8}) && is(N, {0xFE97, 0xFE98})) || (is(r, {0xFE92}) && is(N, {0xFEF3, 0xFEF4})))) {
            const ComponentRecord* mark = a.nextMark;
            const ComponentRecord* nMark = Ar(N).nextMark;
            if (a.markCount == 1 && Ar(N).markCount == 2 && mark && nMark && nMark->xMin <= r->xMax &&
                10 * Width(nMark) > 15 * Width(mark))
                setOnly(r, is(r, {0xFEE8}) ? 0xFE98 : 0xFEF4);
            continue;
        }
        if (is(r, {0xFEDB, 0xFEDC}) && r->distances[0] > 2600 &&
            10 * static_cast<std::int64_t>(a.twoRunRowShare) > 196608) {
            // A tall kaf (shape class 2) takes the lam's medial form like a compact one.
            if (!insertLeft(pool, line, r, r->previous, a.shapeClass == 0 ? 0xFE98 : 0xFEE0, r->box()))
                return false;
            continue;
        }
        if (is(r, {0xFEDD}) && r->distances[0] > 2400 &&
            10 * static_cast<std::int64_t>(a.twoRunRowShare) > 131072) {
            setOnly(r, 0xFEDF);
            if (!insertLeft(pool, line, r, r->previous, 0xFEF0, r->box())) return false;
        }
    }
    return true;
}

}  // namespace alphaline::arabic
