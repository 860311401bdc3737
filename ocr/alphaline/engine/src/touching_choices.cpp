// The choices of the 16-bit builds' splitting passes: which glyphs the first pass offers to the splitter,
// and which the late pass cuts again, in which mode.
#include <algorithm>

#include "alphaline/classifier.h"
#include "alphaline/glyph_splitting.h"

namespace alphaline {

namespace {

constexpr std::uint8_t kSymbolType = 16;

int heightOf(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

// Three times the gap to the nearer neighbour that is no space entry (0 when both are 100 or more away).
int nearGap3(const ComponentRecord* c) {
    // 100 stands for no usable neighbour on that side. Overlapping boxes clamp to 0, so a result
    // of 0 can mean either touching or isolated.
    int left = 100, right = 100;
    if (c->previous && !c->previous->space) left = std::max(0, c->xMin - c->previous->xMax);
    if (c->next && !c->next->space) right = std::max(0, c->next->xMin - c->xMax);
    return left < 100 || right < 100 ? 3 * std::min(left, right) : 0;
}

}  // namespace

// Reads the typed distance in bands: above 1899 the reading is poor and the class decides, from
// 1426 to 1899 a thin joint is needed, and below that the glyph stays whole.
bool ChooseTouchingGlyph(const SplitChoice& choice) {
    if (choice.wide) return true;
    const Profile& p = *choice.context->profile;
    const SplitRules* rules = p.splitRules;
    ComponentRecord* c = choice.glyph;
    const int w = c->width(), h = heightOf(c), H = choice.H, gap = choice.gap;
    const std::uint32_t d = choice.typed, d0 = c->distances[0];
    // Without a second candidate the runner-up counts as very far, so the ratio tests see no close
    // rival.
    const std::uint32_t d1 = c->candidateCount > 1 ? c->distances[1] : 65535;
    const std::uint16_t k = c->candidates[0];
    auto is = [&](char code) { return k == ClassOfCode(p, static_cast<std::uint8_t>(code)); };
    const bool mOrW = is('m') || is('M') || is('w') || is('W');
    auto joint = [&] {
        return DetectThinJoint(c, choice.strokeWidth, choice.italic, choice.image, ThinJointForm::kThai);
    };
    // With H = 40, a glyph under 45 columns wide counts as narrow.
    if (90 * w < 100 * H || w < 4 * gap || (6 * gap >= H && w < 2 * H)) {
        // Narrow for two characters: only a thin joint tells, unless the glyph reads badly and is wide.
        if (!(9 * w >= 5 * h && d0 >= 3000 && (!mOrW || d0 > 3499))) return joint();
    }
    // Must run before the stroke width is read further down, because the joint test also writes
    // it.
    const bool thin = joint();
    if (d > 1899) {
        if (is('&')) return d > 2500 || (d >= 2101 && c->candidateCount >= 2 && 10 * d1 < 11 * d0);
        if (is('m') || is('M')) {
            if (d > 2500) return true;
            // An m whose runner-up is at least 1.2 times as far stays whole: d0 = 2000 with d1 =
            // 2400 returns false.
            if (c->candidateCount < 2 || 12 * d0 <= 10 * d1) return false;
            return thin;
        }
        if (rules && k == rules->poorOnlyClass) return d > 2500;
        return true;
    }
    if ((is('m') && *choice.strokeWidth <= 5) || d < 1426) return false;
    return joint() && *choice.strokeWidth > 2 * gap;
}

// Returns 0 to leave the glyph alone, otherwise the mode of the cut, 1 to 4. The reference is
// written only with a nonzero mode.
int ChooseGlyphToResplit(const ResplitChoice& choice) {
    const Profile& p = *choice.context->profile;
    const SplitRules* rules = p.splitRules;
    const ComponentRecord* c = choice.glyph;
    const std::uint16_t k = c->candidates[0];
    auto is = [&](char code) { return k == ClassOfCode(p, static_cast<std::uint8_t>(code)); };
    const std::uint32_t d0 = c->distances[0];
    const std::uint32_t d1 = c->candidateCount > 1 ? c->distances[1] : 65535;
    const bool eager = is('w') || is('n') || is('U') || is('H') || is('d') || (is('p') && choice.italic);
    // The eager classes skip this gate, so even a close reading of them reaches the shape tests.
    if (!eager && (c->space || (c->skip ? d0 <= 2300 : d0 < 1001))) return 0;
    const int gap3 = nearGap3(c);
    std::uint32_t dd = c->zoneState == 1 ? d0 * 12 / 10 : d0;
    const bool symbol = choice.classType && k < p.classCount && choice.classType[k] == kSymbolType;
    // A listed word makes its glyphs more credible: d0 = 2400 drops to 1600 in a word of six, but
    // to 2000 in a word of four.
    if (choice.listed && !symbol) dd = choice.wordLength > 5 ? dd * 2 / 3 : dd * 5 / 6;
    const std::uint32_t t = is('h') ? 1700 : c->caseFit ? 1900 : 1800;
    if (is('"')) return 0;
    const int w = c->width(), W = choice.W, H = choice.H;
    bool split;
    // With H = 30, a width over 50 needs dd above 1600, while one over 75 is cut at any distance.
    if ((3 * w > 5 * H && dd > 1600) || 2 * w > 5 * H) {
        split = true;
    } else if (20 * w < 10 * W || w < gap3 || (c->zoneFlags & 0x70)) {
        return 0;
    } else if (rules && k == rules->wideResplitClass && 10 * w > 14 * W) {
        split = true;
    } else if (c->candidateCount == 1 || dd < t + 100) {
        if (is('d')) {
            split = rules && rules->rightStemGap && rules->rightStemGap(c);
        } else if (is('n') || is('U') || is('H')) {
            // Only the measured stroke is used here, not the joint answer; it stays 0 if nothing
            // could be measured.
            int stroke = 0;
            DetectThinJoint(c, &stroke, choice.italic, choice.image, ThinJointForm::kThai);
            split = rules && rules->thinMiddleColumn && rules->thinMiddleColumn(c, stroke);
        } else {
            return 0;
        }
    } else if (is('&')) {
        split = dd > 2500 || (dd >= 2101 && c->candidateCount >= 2 && 10 * d1 < 11 * d0);
    } else if (is('h') || is('b')) {
        // For d0 = 2000, a runner-up nearer than 2200 is enough, or nearer than 2400 when the word
        // is unlisted and the class is no symbol.
        split = 11 * d0 > 10 * d1 || (!choice.listed && !symbol && 12 * d0 > 10 * d1);
    } else if (rules && k == rules->poorOnlyClass) {
        split = dd > 2500;
    } else {
        split = true;
    }
    if (!split) return 0;
    *choice.reference = static_cast<std::uint16_t>(std::min<std::uint32_t>(dd, 65535));
    // Order matters: an unlisted h or b gets mode 1 before the general 3 or 4 can apply.
    if ((is('h') || is('b')) && !choice.listed && !symbol) return 1;
    if (is('&')) return 2;
    return choice.listed ? 3 : 4;
}

}  // namespace alphaline
