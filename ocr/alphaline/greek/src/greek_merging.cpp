// The Greek build's own rules in the merging pass: a tall full stop read as iota, a short apostrophe as a
// comma, look-alikes of Greek letters, the percent join, the re-splits of touching pairs and the T join.
#include "alphaline_greek/greek_merging.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/line_geometry.h"

namespace alphaline::greek {

namespace {

// Corrects glyphs of the line by the class they read as and by their neighbours. Rules::run picks
// one rule from the first candidate. A rule either reorders the candidates, or builds the joint
// bitmap of touching glyphs and cuts it anew into two records or gives it whole to one. Changed
// images are classified again and get fresh zone flags and ink counts. Records are changed or
// deleted only once the new bitmaps exist, so a failed allocation leaves the line as it was. A
// joint bitmap is either freed by its rule or handed to a record, which then owns it.
constexpr std::uint8_t kIotaTonosCapital = 0xBA, kGamma = 0xC3, kTau = 0xD4, kBeta = 0xE2, kIota = 0xE9,
                       kNu = 0xED, kPi = 0xF0, kSigma = 0xF3, kSmallTau = 0xF4, kOmicronTonos = 0xFC;

struct Rules {
    // Held by reference, so a Rules object must not outlive the call it was made from.
    const MergeRuleCall& call;
    const Profile& p;
    ComponentRecord* g;

    std::uint16_t cls(std::uint8_t code) const { return ClassOfCode(p, code); }
    // A null record, a space and an empty candidate list all read as nothing, so neighbours can be
    // passed in unchecked.
    bool reads(const ComponentRecord* r, std::uint8_t code) const {
        return r && !r->space && r->candidateCount > 0 && r->candidates[0] == cls(code);
    }
    // Boxes must share a column: a right edge at 50 and a left edge at 50 touch, 50 and 51 do not.
    // Neither pointer is tested for null, so reads has to come first.
    bool touches(const ComponentRecord* left, const ComponentRecord* right) const {
        return right->xMin - left->xMax <= 0;
    }
    bool within(std::uint8_t code, std::uint32_t f) const { return PromoteIfClose(g, cls(code), f); }
    bool percentJoin() const;
    bool resplitAfter() const;
    void resplitR() const;
    void resplitWithGamma() const;
    void joinT() const;
    void run() const;
};

// Joins two records' boxes and bitmaps into a new bitmap (null when it cannot be allocated).
std::uint8_t* joint(const ComponentRecord* a, const ComponentRecord* b, std::int16_t box[4]) {
    if (!a->bitmap || !b->bitmap) return nullptr;
    const std::int16_t boxA[4] = {a->xMin, a->yMax, a->xMax, a->yMin};
    const std::int16_t boxB[4] = {b->xMin, b->yMax, b->xMax, b->yMin};
    return UnionGlyphBitmap(box, boxA, a->bitmap, boxB, b->bitmap);
}

// The column between the second and third ink run of the joint bitmap's middle row, or -1.
int middleRowCut(const std::uint8_t* J, int jw, int jh) {
    // Just one row is examined. With ink at columns 0-3, 7-9 and from 14 on, t becomes 10 and e
    // 13, and the cut is column 11.
    const std::uint8_t* row = J + static_cast<std::size_t>(jh / 2) * jw;
    int runs = 0, e = -1, t = -1;
    for (int x = 0; x < jw; ++x) {
        const bool ink = row[x] == 0;
        if (ink && (x == 0 || row[x - 1] != 0)) {
            ++runs;
            if (runs == 3) {
                e = x - 1;
                break;
            }
        }
        if (!ink && runs == 2 && t < 0) t = x;
    }
    // Fewer than three runs leave e at -1, and a gap of a single column gives e equal to t; both
    // answer -1.
    return e > t ? (t + e) / 2 : -1;
}

// A record takes a bitmap and its box (left, top, right, bottom); its old bitmap is freed.
void takeBitmap(ComponentRecord* r, std::uint8_t* bitmap, const std::int16_t box[4]) {
    // The record becomes the owner of the new bitmap, so the caller must not free it afterwards.
    // Box and bitmap change together because the bitmap's size is read from the box.
    std::free(r->bitmap);
    r->bitmap = bitmap;
    r->xMin = box[0];
    r->yMax = box[1];
    r->xMax = box[2];
    r->yMin = box[3];
}

// W comes before H here, the reverse of resplit. The zone flags depend on the neighbours, so their
// boxes must be final before this runs.
void settle(LineRecognitionContext* context, ComponentRecord* r, int W, int H) {
    ClassifyComponent(context, r, W, H, 7);
    r->zoneFlags = ZoneFlagsOfBox(*context->profile, r->box(), r->previous, r->next, context->lines,
                                  context->characterWidth, context->characterHeight, 0);
    // percentJoin stores 128 at this point and passes the italic value to the zone test; here it
    // is 64 and 0.
    r->zoneState = r->zoneFlags ? 64 : 0;
    std::uint32_t ink = 0;
    for (int i = 0; r->bitmap && i < r->width() * r->height(); ++i)
        ink += r->bitmap[i] == 0;
    r->pixelCount = ink;
}

// The re-split; `drop`, when given, is deleted once both parts are made (the third of three joined "r").
bool resplit(LineRecognitionContext* context, int H, int W, ComponentRecord* r, const std::uint8_t* J,
             const std::int16_t box[4], int s, ComponentPool* pool = nullptr,
             ComponentRecord* drop = nullptr) {
    ComponentRecord* second = r->next;
    const int jw = box[2] - box[0] + 1, jh = box[1] - box[3] + 1;
    // Column s belongs to the left part, so s may run from 0 to jw - 2; at jw - 1 the right part
    // would be empty.
    if (!second || second->space || s < 0 || s >= jw - 1) return false;
    // With a box from 100 to 129 and s = 14, the parts cover 100 to 114 and 115 to 129. Both start
    // at full height and are then cropped to their ink rows.
    std::int16_t boxes[2][4] = {
        {static_cast<std::int16_t>(box[0]), box[1], static_cast<std::int16_t>(box[0] + s), box[3]},
        {static_cast<std::int16_t>(box[0] + s + 1), box[1], box[2], box[3]}};
    std::uint8_t* parts[2] = {CropColumnsToInk(J, boxes[0], jw, jh, 0, s),
                              CropColumnsToInk(J, boxes[1], jw, jh, s + 1, jw - 1)};
    // Nothing has been changed yet, and freeing the part that is null does no harm.
    if (!parts[0] || !parts[1]) {
        std::free(parts[0]);
        std::free(parts[1]);
        return false;
    }
    // J already holds the ink of the dropped glyph. It goes before the parts are settled, so that
    // it does not count as a neighbour in their zone tests.
    if (drop && pool) DeleteComponent(pool, drop);
    ComponentRecord* records[2] = {r, second};
    // Both records get their boxes before either is settled, since settling the first looks at the
    // second.
    for (int i = 0; i < 2; ++i)
        takeBitmap(records[i], parts[i], boxes[i]);
    for (ComponentRecord* q : records)
        settle(context, q, W, H);
    return true;
}

// A small 0 or O, a solidus and a small round glyph below right of it make one percent sign.
bool Rules::percentJoin() const {
    // That g itself reads 0 or O has been tested by run. Small means under seven tenths of H: at H
    // = 30, a height of 20 passes and 21 does not. The last test puts the whole first glyph above
    // the top of the third.
    ComponentRecord* n = g->next;
    ComponentRecord* n2 = n ? n->next : nullptr;
    const int H = call.H;
    if (!(10 * g->height() < 7 * H) || !reads(n, '/') || !n2 ||
        !(reads(n2, '0') || reads(n2, 'O') || reads(n2, 'o')) || !(10 * n2->height() < 7 * H) ||
        !(g->yMin > n2->yMax))
        return false;
    std::int16_t box1[4], box[4];
    std::uint8_t* first = joint(g, n, box1);
    if (!first) return false;
    const std::int16_t boxN2[4] = {n2->xMin, n2->yMax, n2->xMax, n2->yMin};
    std::uint8_t* J = n2->bitmap ? UnionGlyphBitmap(box, box1, first, boxN2, n2->bitmap) : nullptr;
    // The union of all three is a separate bitmap, so the intermediate one can go whether or not
    // that union was made.
    std::free(first);
    if (!J) return false;
    // Classified before anything is deleted, so that a failed classification changes nothing.
    CandidateBlock block;
    if (!ClassifyGlyphImage(call.context, J, box, &block, call.W, H, 7)) {
        std::free(J);
        return false;
    }
    DeleteComponent(call.pool, n);
    DeleteComponent(call.pool, n2);
    // J now belongs to g and is not freed here. The candidates of the joint image replace the old
    // ones, whatever they are.
    takeBitmap(g, J, box);
    g->candidateCount = block.count;
    std::memcpy(g->candidates, block.classes, sizeof g->candidates);
    std::memcpy(g->distances, block.distances, sizeof g->distances);
    g->resultFlags = block.resultFlags;
    g->joined = 0;
    g->skip = 1;
    const LineRecognitionContext* c = call.context;
    // Must follow the two deletions, because it reads g->next.
    g->zoneFlags = ZoneFlagsOfBox(p, g->box(), g->previous, g->next, c->lines, c->characterWidth,
                                  c->characterHeight, call.italic);
    g->zoneState = g->zoneFlags ? 128 : 0;
    std::uint32_t ink = 0;
    for (int i = 0; i < g->width() * g->height(); ++i)
        ink += J[i] == 0;
    g->pixelCount = ink;
    return true;
}

// "σ" touching "r", or "c" or "(" touching "π": cut anew at the thin columns of the pair's middle half.
bool Rules::resplitAfter() const {
    ComponentRecord* pv = g->previous;
    const bool pair =
        (reads(g, 'r') && reads(pv, kSigma)) || (reads(g, kPi) && (reads(pv, 'c') || reads(pv, '(')));
    // From here on the answer is true even when no cut is made, which keeps run from trying
    // resplitR on the same glyph.
    if (!pair || !touches(pv, g)) return false;
    std::int16_t box[4];
    std::uint8_t* J = joint(pv, g, box);
    if (!J) return true;
    const int jw = box[2] - box[0] + 1, jh = box[1] - box[3] + 1;
    std::vector<std::uint16_t> spans(static_cast<std::size_t>(jw), 0);
    ColumnInkSpans(J, jw, jh, spans.data());
    // The search keeps to the middle half, columns 10 to 30 of a pair 40 wide, so that thin outer
    // edges are not taken for the joint. Of equally thin columns the leftmost wins.
    const int q1 = jw / 4, q3 = 3 * jw / 4;
    int mi = q1;
    for (int x = q1; x <= q3 && x < jw; ++x)
        if (spans[x] < spans[mi]) mi = x;
    const int m = spans[mi];
    int a = mi, b = mi;
    while (a > q1 && spans[a] < m + 3)
        --a;
    while (b < q3 && b < jw - 1 && spans[b] < m + 3)
        ++b;
    // The thin stretch is cut four tenths of the way from its left end: a = 16 and b = 26 give
    // column 20.
    const int s = a + 4 * (b - a) / 10;
    // The cut starts from pv, so g receives the right part. If that part now reads as capital iota
    // with tonos, plain small iota is put in front of it.
    if (resplit(call.context, call.H, call.W, pv, J, box, s) && reads(g, kIotaTonosCapital))
        PlaceCandidateFirst(g, cls(kIota));
    std::free(J);
    return true;
}

// Three touching "r", or "r" touching "π", read as two glyphs cut at the middle row's strokes.
void Rules::resplitR() const {
    ComponentRecord* n = g->next;
    if (!n || n->space) return;
    ComponentRecord* n2 = n->next;
    // The first two may merely be adjacent, a distance of 1, while the last two must share a
    // column.
    if (reads(n, 'r') && n->xMin - g->xMax <= 1 && reads(n2, 'r') && touches(n, n2)) {
        std::int16_t box1[4], box[4];
        std::uint8_t* first = joint(g, n, box1);
        if (!first) return;
        const std::int16_t boxN2[4] = {n2->xMin, n2->yMax, n2->xMax, n2->yMin};
        std::uint8_t* J = n2->bitmap ? UnionGlyphBitmap(box, box1, first, boxN2, n2->bitmap) : nullptr;
        std::free(first);
        if (!J) return;
        const int jw = box[2] - box[0] + 1, s = middleRowCut(J, jw, box[1] - box[3] + 1);
        // A cut in the left third is refused, and so is the -1 of middleRowCut: at 30 columns, s
        // must be at least 11. The third record is deleted only if the cut succeeds.
        if (3 * s > jw) resplit(call.context, call.H, call.W, g, J, box, s, call.pool, n2);
        std::free(J);
        return;
    }
    if (reads(n, kPi) && touches(g, n)) {
        std::int16_t box[4];
        std::uint8_t* J = joint(g, n, box);
        if (!J) return;
        const int jw = box[2] - box[0] + 1, s = middleRowCut(J, jw, box[1] - box[3] + 1);
        if (3 * s > jw) resplit(call.context, call.H, call.W, g, J, box, s);
        std::free(J);
    }
}

// A wide nu or v touching a capital gamma: cut at the middle of the pair.
void Rules::resplitWithGamma() const {
    ComponentRecord* n = g->next;
    // Wide means more than ten elevenths of the height: at height 22, a width of 21 passes and 20
    // does not.
    if (!(11 * g->width() > 10 * g->height()) || !reads(n, kGamma) || !touches(g, n)) return;
    std::int16_t box[4];
    std::uint8_t* J = joint(g, n, box);
    if (!J) return;
    // The left part includes the cut column, so a pair 30 wide is divided into 16 and 14 columns.
    resplit(call.context, call.H, call.W, g, J, box, (box[2] - box[0] + 1) / 2);
    std::free(J);
}

// A T or tau touching an "r" or tau in a box narrower than 1.3 times its height: one glyph.
void Rules::joinT() const {
    ComponentRecord* n = g->next;
    if (!(reads(n, 'r') || reads(n, kSmallTau)) || !touches(g, n)) return;
    const int height = std::max(g->yMax, n->yMax) - std::min(g->yMin, n->yMin) + 1;
    // At a height of 20 the pair may be at most 25 columns wide.
    if (!(10 * (n->xMax - g->xMin + 1) < 13 * height)) return;
    std::int16_t box[4];
    std::uint8_t* J = joint(g, n, box);
    if (!J) return;
    DeleteComponent(call.pool, n);
    // g takes over J, so unlike the re-splits this rule does not free it.
    takeBitmap(g, J, box);
    settle(call.context, g, call.W, call.H);
}

// Needs a glyph with at least one candidate, as the first is read without a test. The class is
// read once, and at most one branch runs, so a reading changed by a rule does not start another
// rule.
void Rules::run() const {
    const std::uint8_t L = call.L, R = call.R;
    const std::uint16_t top = g->candidates[0];
    if (top == cls('9')) {
        if (L == 3 && R == 3) within('g', 15);
    } else if (top == cls('B') || top == cls(0xC2)) {
        if (L == 3 && R == 3) within(kBeta, 15);
    } else if (top == cls('O') || top == cls('0')) {
        // An O that meets these neighbour values may become a zero; any other O, and every 0, is
        // tried as the start of a percent sign.
        if (top == cls('O') && L == 8 && (R == 0 || R == 8))
            PromoteIfPresent(g, cls('0'));
        else
            percentJoin();
    } else if (top == cls(kBeta) || top == cls(kOmicronTonos)) {
        if ((R == 8 && (L == 0 || L == 8)) || (L == 8 && R == 0)) within('6', 15);
    } else if (top == cls('r') || top == cls(kPi)) {
        // A cut with the glyph before has priority. Only r goes on to the glyphs after it; pi as
        // the right half of a pair is met there from its r.
        if (!resplitAfter() && top == cls('r')) resplitR();
    } else if (top == cls(kNu) || top == cls('V') || top == cls('v')) {
        resplitWithGamma();
    } else if (top == cls(kTau) || top == cls('T') || top == cls(kSmallTau)) {
        joinT();
    }
}

}  // namespace

int PlaceCandidateFirst(ComponentRecord* r, std::uint16_t x) {
    if (r->candidateCount > 0 && r->candidates[0] == x) return 1;
    for (int i = 1; i < r->candidateCount; ++i)
        if (r->candidates[i] == x) {
            PromoteCandidate(r->candidates, r->distances, i);
            return 1;
        }
    // Runs from the end so that no entry is overwritten before it has been moved.
    for (int i = kCandidateLimit - 1; i > 0; --i) {
        r->candidates[i] = r->candidates[i - 1];
        r->distances[i] = r->distances[i - 1];
    }
    r->candidates[0] = x;
    // Sharing the old best distance keeps the list in order of distance.
    r->distances[0] = r->distances[1];
    if (r->candidateCount < kCandidateLimit) ++r->candidateCount;
    return 1;
}

bool ResplitGlyphPair(LineRecognitionContext* context, int H, int W, ComponentRecord* record,
                      const std::uint8_t* J, const std::int16_t box[4], int s) {
    return resplit(context, H, W, record, J, box, s);
}

// An ordinary full stop answers false, but an apostrophe answers true even when it stays an
// apostrophe.
bool GreekPunctuationRule(const MergeRuleCall& call) {
    const Profile& p = *call.context->profile;
    ComponentRecord* g = call.glyph;
    const int h = g->height(), w = g->width();
    if (g->candidates[0] == ClassOfCode(p, '.')) {
        // With H = 20 the dot must be at least 17 high, and then at most 8 wide, to be taken for
        // iota.
        if (!(10 * h > 8 * call.H && h >= 2 * w)) return false;
        PromoteIfPresent(g, ClassOfCode(p, kIota));
        return true;
    }
    if (g->candidates[0] == ClassOfCode(p, '\'')) {
        if (g->zoneFlags & 0x800) PromoteIfPresent(g, ClassOfCode(p, ','));
        return true;
    }
    return false;
}

// The Rules object lives just for this statement, within the lifetime of the call it refers to.
void GreekCharacterRules(const MergeRuleCall& call) {
    Rules{call, *call.context->profile, call.glyph}.run();
}

}  // namespace alphaline::greek
