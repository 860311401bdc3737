// The Western European first splitting pass: the stroke width and thin-joint test on the line image, the
// choice of glyphs worth cutting, the best-column cut retained at a thin column, and the refusals of cuts
// that make two letters of one. The hooks are gathered here for the build's spec.
#include <algorithm>
#include <cstdint>

#include "alphaline/line_geometry.h"
#include "alphaline/we_split_group.h"
#include "we_codes.h"

namespace alphaline::we {

using detail::BestCode;
using detail::OneOf;

namespace {

// A cut whose column or a near one is thin against the stroke.
bool thinCutNear(const ColumnCut& cut) {
    const int s = cut.strokeWidth, w = cut.glyph->width();
    if (s <= 2) return false;
    for (int x = std::max(0, cut.column - 2); x <= std::min(w - 1, cut.column + 2); ++x)
        if (cut.counts[x] <= (s + 2) / 2) return true;
    return false;
}

bool topBridgeAtCut(const ColumnCut& cut) {
    return HasTopInkBridge(cut.glyph, cut.column);
}

// The first pass keeps a cut through a column thinner than half a stroke; the late pass has its own.
bool retainAtOnce(const ColumnCut& cut) {
    if (cut.mode != 0) return RetainLateCutAtOnce(cut);
    return cut.strokeWidth > 2 && cut.counts[cut.column] <= (cut.strokeWidth + 1) / 2;
}

constexpr std::uint8_t kFirstPass = 0x01, kLatePass = 0x1E, kWordBackedLate = 0x08;

// The cuts refused: in the first pass w, m and M only where no thin column lies near the cut, in the late
// pass w only without ink across the cut's top and m, M always; U, d and F where their halves read as
// strokes and marks.
const SplitRefusal kRefusals[] = {
    {"wW", "vV", "vV", false, 0, false, kFirstPass, &thinCutNear},
    {"m", "r", "n", false, 0, false, kFirstPass, &thinCutNear},
    {"M", "n", "n", true, 0, false, kFirstPass, &thinCutNear},
    {"wW", "vV", "vV", false, 0, false, kLatePass, &topBridgeAtCut},
    {"m", "r", "n", false, 0, false, kLatePass},
    {"M", "n", "n", true, 0, false, kLatePass},
    {"U", "Il", "J", false, 2500, false, 0},
    {"F", "Il", ":=", false, 2500, true, kWordBackedLate},
    {"d", "cC", "1Il|", false, 2500, true, 0},
};

}  // namespace

bool FindThinJoint(const ComponentRecord* c, int* strokeWidth, int italic, const ocr::OcrImage* image) {
    return DetectThinJoint(c, strokeWidth, italic, image, ThinJointForm::kWestern);
}

bool ChooseGlyphToSplit(const SplitChoice& choice) {
    if (choice.wide) return true;
    const Profile& p = *choice.context->profile;
    ComponentRecord* c = choice.glyph;
    const int wd = c->width(), hd = c->height(), H = choice.H, g = choice.gap;
    const std::uint32_t dt = choice.typed, d0 = c->distances[0];
    const std::uint32_t d1 = c->candidateCount > 1 ? c->distances[1] : 65535;
    const char u = BestCode(p, c);
    auto thinJoint = [&] { return FindThinJoint(c, choice.strokeWidth, choice.italic, choice.image); };
    if (90 * wd < 100 * H || wd < 4 * g || (6 * g >= H && wd < 2 * H)) {
        // Narrow for two letters: a glyph that reads well or is tall is cut only at a thin joint; one that
        // reads badly goes on to the rules of the wider glyphs.
        if (9 * wd < 5 * hd || d0 < 3000 || (OneOf(u, "mwMW") && d0 < 3500)) return thinJoint();
    }
    const bool joint = thinJoint();
    if (dt < 1900)
        return (*choice.strokeWidth > 5 || u != 'm') && dt > 1425 && thinJoint() &&
               *choice.strokeWidth > 2 * g;
    if (u == '&') return dt >= 2501 || (dt >= 2101 && c->candidateCount >= 2 && 10 * d1 < 11 * d0);
    if ((u != 'm' && u != 'M') || dt > 2500) return true;
    return c->candidateCount >= 2 && 12 * d0 > 10 * d1 && joint;
}

SplitRules WesternSplitRules() {
    SplitRules r;
    r.buildFold = true;
    r.glyphSizeEstimate = true;
    r.deslantFirstCallOnly = true;
    r.choose = &ChooseGlyphToSplit;
    r.measureStroke = &FindThinJoint;
    r.resplitWiderPiece = true;
    r.lastColumnUntried = true;
    r.digitPairs = true;
    r.ownRefusalsOnly = true;
    r.retainAtOnce = &retainAtOnce;
    r.repeatCut = &RepeatPeriodCut;
    r.repeatAccepted = &RepeatCutReadsAsLetters;
    r.chooseResplit = &ChooseGlyphToResplit;
    return r;
}

const SplitRefusal* WesternSplitRefusals(int* count) {
    *count = static_cast<int>(sizeof kRefusals / sizeof kRefusals[0]);
    return kRefusals;
}

void SetWesternSplitAndGroup(SecondBuildSpec* spec) {
    spec->fragmentExtra = nullptr;
    spec->splitPatternLength = 31;
    spec->greekResplit = false;
    spec->splitHooks = WesternSplitRules();
    SetSplitRefusals(spec, kRefusals);
    spec->rightPartExtra = nullptr;
    spec->groupTextLimit = 31;
    spec->groupLongestWord = 30;
    spec->hyphenDigitTest = true;
    spec->groupHooks = WesternGroupRules();
}

}  // namespace alphaline::we
