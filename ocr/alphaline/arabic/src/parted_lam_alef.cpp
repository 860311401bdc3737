// The alef of a lam-alef that the cutting parted at its foot, read as a thal or zain beside its lam.
#include "alphaline_arabic/parted_lam_alef.h"

#include "alphaline_arabic/arabic_classes.h"

namespace alphaline::arabic {

namespace {

// The leg of a parted lam-alef is a narrow slanting stroke: its body (marks left out) is narrower than
// this many tenths of its height, where a thal's or zain's body is about as wide as it is high (the dev
// Kufi faces' alef legs 0.5-0.65 of their height, their thals 0.95).
constexpr int kAlefLegMostWidthTenths = 8;
// Strokes that descend below the baseline stroke (strokeFlags bit 0) belong to a zain; an alef stands on it.
constexpr std::uint8_t kDescends = 1;

}  // namespace

void ResolvePartedLamAlefHamza(ComponentRecord* line) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        const ArabicFields& a = Ar(r);
        if (!IsBody(r) || !ClassIsOneOf(FirstClass(r), {0xFEAC, 0xFEB0}) || a.joinForm != kFinal ||
            a.markCount != 1 || a.markSide != 0 || !a.nextMark)
            continue;
        const ComponentRecord* lam = r->next;
        if (!lam || !IsBody(lam) || !ClassIsOneOf(FirstClass(lam), {0xFEDF, 0xFEE0})) continue;
        const int width = a.letterBox[2] + 1 - a.letterBox[0], height = a.letterBox[1] + 1 - a.letterBox[3];
        if (10 * width >= kAlefLegMostWidthTenths * height) continue;
        // A hamza stands taller than wide; a thal's or zain's dot does not.
        if (Height(a.nextMark) <= Width(a.nextMark)) continue;
        if (ClassIsOneOf(FirstClass(r), {0xFEB0}) && (a.strokeFlags & kDescends)) continue;
        r->candidates[0] = ArabicCodeToClass(0xFE84);
        Ar(r).recheck = 0;
    }
}

}  // namespace alphaline::arabic
