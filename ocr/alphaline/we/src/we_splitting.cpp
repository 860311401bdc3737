// The Western European first splitting pass: the stroke width and thin-joint test on the line image, the
// choice of glyphs worth cutting, the best-column cut retained at a thin column, and the refusals of cuts
// that make two letters of one. The hooks are gathered here for the build's spec.
#include <algorithm>
#include <cstdint>

#include "alphaline/line_geometry.h"
#include "alphaline_we/we_split_group.h"
#include "we_codes.h"

namespace alphaline::we {

using detail::BestCode;
using detail::OneOf;
using detail::WorkArray;

namespace {

// The shear of an italic line: 17560 / 65536 of a column a row.
constexpr std::int64_t kShear = 17560;

bool lineInk(const ocr::OcrImage& image, int x, int y) {
    const int width = image.header->biWidth, height = image.header->biHeight;
    if (x < 0 || y < 0 || x >= width || y >= height) return false;  // past the image: background
    const std::uint8_t* row = image.bits + static_cast<std::size_t>(y) * ocr::DibStride(width, 1);
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) == 0;
}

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
    if (!image || !image->header || !image->bits) return false;
    const int start = 8 * (c->xMin / 8);
    const int w8 = (c->xMax + 7) / 8 * 8 - start;
    const int rows = c->yMax - c->yMin;  // the top row is left out
    if (w8 <= 0 || rows <= 0) {
        *strokeWidth = 0;
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(w8) * rows;
    auto region = WorkArray<std::uint8_t>(n);
    if (!region) return false;
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < w8; ++x)
            region[static_cast<std::size_t>(r) * w8 + x] = lineInk(*image, start + x, c->yMin + r) ? 0 : 1;
    if (italic) {
        auto sheared = WorkArray<std::uint8_t>(n);
        if (sheared) {
            std::fill(sheared.get(), sheared.get() + n, 1);
            for (int r = 0; r < rows; ++r) {
                const int shift = static_cast<int>(static_cast<std::int64_t>(w8 - 1 - r) * kShear / 65536);
                for (int x = 0; x < w8; ++x) {
                    const int to = x + shift;
                    if (region[static_cast<std::size_t>(r) * w8 + x] != 0 || to < 0 || to >= w8 - 1) continue;
                    sheared[static_cast<std::size_t>(r) * w8 + to] = 0;
                    sheared[static_cast<std::size_t>(r) * w8 + to + 1] = 0;
                }
            }
            region = std::move(sheared);
        }
    }
    auto ink = [&](int x, int r) { return region[static_cast<std::size_t>(r) * w8 + x] == 0; };
    const int x0 = c->xMin - start;
    std::int64_t sum = 0, count = 0;
    for (int r = 0; r < rows; ++r)
        for (int x = x0; x < w8; ++x) {
            if (!ink(x, r)) continue;
            int k1 = 0, k2 = 0;
            for (int at = x; k1 < 7 && at > 1;) {
                --at;
                ++k1;
                if (!ink(at, r)) break;
            }
            for (int at = x; k2 < 7 && at < w8 - 1;) {
                ++at;
                ++k2;
                if (!ink(at, r)) break;
            }
            if (k1 + k2 < 9) {
                sum += k1 + k2 - 1;
                ++count;
            }
        }
    if (count == 0) {
        *strokeWidth = 0;
        return false;
    }
    const int s = static_cast<int>(sum / count);
    *strokeWidth = s;
    if (s <= 3) return false;
    auto runs = WorkArray<int>(static_cast<std::size_t>(w8));
    if (!runs) return false;
    for (int x = 0; x < w8; ++x) {
        int run = 0;
        for (int r = 0; r < rows; ++r) {
            run = ink(x, r) ? run + 1 : 0;
            runs[x] = std::max(runs[x], run);
        }
    }
    const int from = x0 + w8 / 4, to = 3 * w8 / 4;
    if (from >= to) return false;
    for (int x = from; x < to; ++x)
        if (runs[x] <= (s + 1) / 2) return true;
    const int d = w8 / 10;
    auto anyAtLeast = [&](int a, int b, int least) {
        for (int i = std::max(0, a); i <= std::min(w8 - 1, b); ++i)
            if (runs[i] >= least) return true;
        return false;
    };
    for (int x = from; x < to; ++x)
        if (runs[x] == (s + 2) / 2 && w8 >= 10 && anyAtLeast(x - d, x - 1, 4 * s / 3) && d >= 2 &&
            anyAtLeast(x + 1, x + d - 1, 6 * s / 5))
            return true;
    return false;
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
        // Narrow for two letters: only a thin joint tells, and only for a glyph that reads well or is tall.
        if (9 * wd < 5 * hd || d0 < 3000 || (OneOf(u, "mwMW") && d0 < 3500)) return thinJoint();
        return false;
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
