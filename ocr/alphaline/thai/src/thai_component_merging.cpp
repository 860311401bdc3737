// The merging of a Thai cluster's pieces before classification: the engine's joining of component parts,
// every stacked pair joined that passes its position tests, and the Thai rules for the stacked pairs those
// tests keep apart (flat marks over flat marks, a vowel or tone mark close above or below its consonant).
#include <algorithm>

#include "alphaline/line_passes.h"
#include "alphaline_thai/thai_cluster_components.h"

namespace alphaline::thai {

namespace {

int heightOf(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

// The lower piece of the pair fits better under the component after it: a tall one standing close above
// it over more of its columns.
bool belongsUnderNext(const StackedPair& p) {
    const ComponentRecord* B = p.b;
    const ComponentRecord* N = B->next;
    const int H = p.H;
    return p.lower == B && N && N->xMin < B->xMax && N->yMin > B->yMax && 10 * heightOf(N) > 8 * H &&
           10 * (N->yMax - p.lower->yMin) + 10 < 24 * H && B->xMax - N->xMin > p.overlap &&
           100 * (N->yMin - B->yMax) < 30 * H;
}

// The upper piece, the earlier of the two, sits close over the component before it.
bool sitsOverPrevious(const StackedPair& p) {
    const ComponentRecord* A = p.a;
    const ComponentRecord* P = A->previous;
    const ComponentRecord* Up = p.upper;
    const int H = p.H;
    if (Up != A || !P || !(Up->xMin < P->xMax && A->yMin > P->yMax)) return false;
    if (!(10 * heightOf(P) > 8 * H && 10 * (Up->yMax - P->yMin) + 10 < 24 * H &&
          100 * (A->yMin - P->yMax) < 33 * H))
        return false;
    const int shared = P->xMax - Up->xMin;
    return !(shared < p.overlap && 10 * shared < 4 * Up->width());
}

StackedVerdict thaiStackedRules(const StackedPair& p) {
    const ComponentRecord* Up = p.upper;
    const ComponentRecord* Lo = p.lower;
    const int H = p.H, o = p.overlap;
    const int wider = std::max(p.a->width(), p.b->width());
    const int c = Up->yMax - Lo->yMin + 1, g = Up->yMin - Lo->yMax;
    const int upH = heightOf(Up), loH = heightOf(Lo);
    if (10 * c < 12 * H && 10 * o > 7 * wider && p.a->width() > heightOf(p.a) && p.b->width() > heightOf(p.b))
        return StackedVerdict::kJoin;
    if (10 * c < 24 * H && 100 * g < 30 * H && upH > loH && 10 * loH < 8 * H && 10 * o > 5 * Lo->width() &&
        !belongsUnderNext(p))
        return StackedVerdict::kJoin;
    if (10 * c < 24 * H && 100 * g < 33 * H && 10 * loH > 8 * H && 10 * (upH - 1) < 12 * H) {
        if (10 * o > 5 * Up->width()) return StackedVerdict::kJoin;
        if (sitsOverPrevious(p)) return StackedVerdict::kJoinIntoPrevious;
    }
    return StackedVerdict::kApart;
}

}  // namespace

int MergeComponentPieces(ComponentRecord* line, ComponentPool* pool, bool italic, std::uint16_t* labels,
                         int imageWidth, int W, int H, std::uint32_t count) {
    JoinOptions options;
    options.stacked = StackedJoin::kAlways;
    options.narrowNum = 28;
    options.narrowDen = 10;
    options.markEveryJoin = true;
    options.stackedRules = &thaiStackedRules;
    JoinComponentParts(line, pool, italic, labels, imageWidth, W, H, count, options);
    return 1;
}

}  // namespace alphaline::thai
