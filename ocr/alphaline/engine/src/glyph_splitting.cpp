// Splitting of touching glyphs: which components are split, where the cut columns lie, and how many cuts
// the pieces' readings justify.
#include "alphaline/glyph_splitting.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "glyph_cut_trials.h"

namespace alphaline {

using pieces::CutPiece;
using pieces::Piece;
using pieces::Reads;
using pieces::RecordScore;

namespace {

// Finds components that hold several touching glyphs and cuts them into records of their own.
// SplitTouchingGlyphs measures each group's character size, tests its components, shears italic
// ones upright and calls SplitGlyph, which hands the cut columns to greedySplit or ChooseCuts and
// falls back on SplitAtBestColumn. Scores are distances, so lower is better, and cuts are judged
// by the pieces' scores against the whole glyph's. greedySplit and splitAtCuts put new records
// before the glyph's own, which is cut down last because the cuts are columns of its uncut bitmap.
bool readsV(const Profile& p, const Piece& piece) {
    return Reads(p, piece, 'v') || Reads(p, piece, 'V');
}

// The gap to the nearer neighbour that is no space entry (0 when both are 100 or more away).
int nearestGap(const ComponentRecord* P) {
    // A missing neighbour or a space entry leaves its side at 100, and overlapping boxes count as
    // 0. A glyph standing alone therefore gets 0 too and passes the gap tests in
    // SplitTouchingGlyphs.
    int gapL = 100, gapR = 100;
    if (P->previous && !P->previous->space) gapL = std::max(0, P->xMin - P->previous->xMax);
    if (P->next && !P->next->space) gapR = std::max(0, P->next->xMin - P->xMax);
    return (gapL < 100 || gapR < 100) ? std::min(gapL, gapR) : 0;
}

// Cuts P down to its columns from left on. previous is the component that stood before the whole
// glyph, since P->previous may by now be one of the new pieces.
void reclassifyRest(LineRecognitionContext* context, ComponentRecord* P, int left, int W, int H,
                    std::uint8_t charset, const ComponentRecord* previous) {
    Piece rest;
    if (!CutPiece(context, P, left, P->width() - 1, W, H, charset, previous, P->next, &rest, false)) return;
    // The old bitmap can go only now, because CutPiece has just read from it. Box and bitmap must
    // both be replaced before the record is classified and measured again.
    std::free(P->bitmap);
    P->xMin = rest.box[0];
    P->yMax = rest.box[1];
    P->xMax = rest.box[2];
    P->yMin = rest.box[3];
    P->bitmap = rest.release();
    ClassifyComponent(context, P, W, H, charset);
    const Profile& p = *context->profile;
    P->zoneFlags = ZoneFlagsOfBox(p, P->box(), previous, P->next, context->lines, context->characterWidth,
                                  context->characterHeight, 0);
    P->zoneState = P->zoneFlags ? 64 : 0;
    P->pixelCount = pieces::InkBytes(P->bitmap, P->width(), P->height());
}

// Splits P at the first k cuts: each piece before P is a new record, P keeps the columns after the last.
void splitAtCuts(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* P,
                 const std::uint16_t* cuts, int k, int W, int H, std::uint8_t charset) {
    const Profile& p = *context->profile;
    ComponentRecord* previous = P->previous;
    int left = 0;
    bool inserted = false;
    for (int i = 0; i < k; ++i) {
        Piece piece;
        // When a cut or a new record fails, left still marks the last cut that produced a record,
        // so the columns after it stay with P.
        if (!CutPiece(context, P, left, cuts[i], W, H, charset, previous, P->next, &piece, false)) break;
        ComponentRecord* r = AddComponent(pool, P->parent, P->previous, P, piece.asBox());
        if (!r) break;
        r->bitmap = piece.release();
        ClassifyComponent(context, r, W, H, charset);
        r->zoneFlags = ZoneFlagsOfBox(p, r->box(), previous, P->next, context->lines, context->characterWidth,
                                      context->characterHeight, 0);
        r->zoneState = r->zoneFlags ? 64 : 0;
        r->pixelCount = pieces::InkBytes(r->bitmap, r->width(), r->height());
        left = cuts[i];
        inserted = true;
    }
    // With cuts 12 and 25 in a glyph of 40 columns, the new records are cut from 0 to 12 and 12 to
    // 25, and P from 25 to 39.
    if (inserted) reclassifyRest(context, P, left, W, H, charset, previous);
}

// Walks three or more cuts from left to right and settles each piece before the next. left moves
// on only when a record was inserted, so a refused cut makes the following piece wider and loses
// no columns.
void greedySplit(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* P,
                 const std::uint16_t* cuts, int n, int W, int H, std::uint8_t charset, std::uint16_t dP) {
    const Profile& p = *context->profile;
    const std::uint8_t* fragments = p.splitRules ? p.splitRules->fragment
                                    : p.passes   ? p.passes->fragmentLeft
                                                 : nullptr;
    ComponentRecord* previous = P->previous;
    const int w = P->width();
    int left = 0;
    bool inserted = false;
    for (int i = 0; i < n; ++i) {
        const int x = cuts[i];
        Piece X;
        if (!CutPiece(context, P, left, x, W, H, charset, previous, P->next, &X)) continue;
        const std::uint16_t dX = X.score;
        // A weak piece is refused only while it is narrower than one and a half characters. With W
        // 20 and a score of 2000, a piece of 29 columns is passed over and one of 30 goes on to
        // the tests below.
        if ((dX > 1900 || dX > dP) && 2 * (x - left) < 3 * W) continue;
        // Here x counts from the glyph's left edge, not from left.
        if (!p.secondGeneration && dP <= 1699 && 3 * x > 2 * W && dX > dP) continue;
        const std::uint16_t k0 = X.block.classes[0];
        const bool fragment = fragments && k0 < kMaxClasses && fragments[k0];
        // A middling score or a flagged class may mean that the cut went through a character. The
        // piece is then also tried joined to the columns up to the next cut, or up to the glyph's
        // end after the last one.
        if ((dX >= 1401 && dX <= 1899) || fragment) {
            const bool last = i + 1 >= n;
            const int nx = last ? w - 1 : cuts[i + 1];
            if (nx - left < 2 * W) {
                Piece Q;
                bool qWins = false;
                if (CutPiece(context, P, left, nx, W, H, charset, previous, P->next, &Q)) {
                    // Two v pieces read as one w go to the test of the right piece alone (second-generation
                    // builds), which joins them when both read v.
                    const bool vw = p.secondGeneration && readsV(p, X) &&
                                    (Reads(p, Q, 'w') || Reads(p, Q, 'W')) && Q.score < 2100;
                    const bool rightTest = (Q.score < dX && vw) ||
                                           (Q.score >= dX && 10 * Q.score < 12 * dX) || (Q.score > dX && vw);
                    if (Q.score < dX && !vw) {
                        qWins = true;
                    } else if (rightTest) {
                        Piece B;
                        // The joined piece wins if it beats the mean of the two it replaces. With
                        // X at 1500 and Q at 1600, a right piece at 1800 gives 3200 < 3300 and Q
                        // wins; one at 1700 gives 3200 < 3200 and X is cut off alone.
                        if (CutPiece(context, P, x, nx, W, H, charset, previous, P->next, &B))
                            qWins = 2 * Q.score < B.score + dX || (vw && Q.score <= 2099 && readsV(p, B));
                    }
                }
                if (qWins && !last) {
                    if (InsertPieceRecord(pool, P->parent, P, Q.bitmap, Q.asBox(), Q.block, Q.zone, 64)) {
                        Q.release();
                        inserted = true;
                        left = nx;
                    }
                    // Q ended at the next cut, which is thereby used up. With cuts 10, 22 and 35,
                    // joining at the first continues with 35.
                    ++i;
                    continue;
                }
                if (qWins) {
                    // Q reaches the glyph's last column, so no rest remains to be reclassified and
                    // P itself becomes the piece.
                    pieces::TakePiece(P, &Q, 64);
                    return;
                }
            }
        }
        if (InsertPieceRecord(pool, P->parent, P, X.bitmap, X.asBox(), X.block, X.zone, 64)) {
            X.release();
            inserted = true;
            left = x;
        }
    }
    if (inserted) reclassifyRest(context, P, left, W, H, charset, previous);
}

}  // namespace

// Fills the new record from a reading already made, so the piece is not classified twice. The
// record takes over bitmap only on success; on nullptr the caller still owns it, which is why
// greedySplit calls release after the test.
ComponentRecord* InsertPieceRecord(ComponentPool* pool, ComponentRecord* group, ComponentRecord* P,
                                   std::uint8_t* bitmap, Box box, const CandidateBlock& block,
                                   std::uint16_t zoneFlags, std::uint8_t zoneState) {
    ComponentRecord* r = AddComponent(pool, group, P->previous, P, box);
    if (!r) return nullptr;
    r->bitmap = bitmap;
    r->candidateCount = block.count;
    std::memcpy(r->candidates, block.classes, sizeof r->candidates);
    std::memcpy(r->distances, block.distances, sizeof r->distances);
    r->resultFlags = block.resultFlags;
    r->zoneFlags = zoneFlags;
    r->zoneState = zoneFlags ? zoneState : 0;
    r->pixelCount = pieces::InkBytes(bitmap, r->width(), r->height());
    return r;
}

// Shears the glyph upright by moving each row right in proportion to its distance from the top
// row; row 0 is the bottom and moves furthest. On failure the record is untouched. On success its
// candidates are still those of the slanted glyph, as nothing here classifies it again.
bool DeslantGlyph(ComponentRecord* r) {
    if (!r->bitmap) return false;
    const int h = r->height(), w = r->width();
    // The shift is 17560 / 65536, about 0.268 columns a row. For 41 rows, 40 * 17560 >> 16 gives
    // 10 extra columns.
    const int e = static_cast<int>((static_cast<std::int64_t>(h - 1) * 17560) >> 16);
    const int nw = w + e;
    auto* out = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(nw) * h));
    if (!out) return false;
    std::memset(out, 0xFF, static_cast<std::size_t>(nw) * h);
    const std::int64_t limit = static_cast<std::int64_t>(65536) * (nw - 1);
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < w; ++c) {
            if (r->bitmap[static_cast<std::size_t>(y) * w + c] != 0) continue;
            const std::int64_t t = static_cast<std::int64_t>(h - 1 - y) * 17560 + 65536LL * c;
            // Each ink pixel also fills the column to its right, so col may be nw - 2 at most,
            // which this limit ensures.
            if (t < 0 || t >= limit) continue;
            const int col = static_cast<int>(t >> 16);
            out[static_cast<std::size_t>(y) * nw + col] = 0;
            out[static_cast<std::size_t>(y) * nw + col + 1] = 0;
        }
    int f = -1, l = -1;
    for (int x = 0; x < nw; ++x)
        for (int y = 0; y < h; ++y)
            if (out[static_cast<std::size_t>(y) * nw + x] == 0) {
                if (f < 0) f = x;
                l = x;
                break;
            }
    std::uint8_t* kept = out;
    int keptW = nw;
    // Trims the empty columns at both sides. Without any ink f and l are both -1 and the full
    // width is kept.
    if (l > f && !(f == 0 && l == nw - 1)) {
        keptW = l - f + 1;
        kept = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(keptW) * h));
        if (!kept) {
            std::free(out);
            return false;
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(kept + static_cast<std::size_t>(y) * keptW,
                        out + static_cast<std::size_t>(y) * nw + f, keptW);
        std::free(out);
    }
    std::free(r->bitmap);
    r->bitmap = kept;
    // xMin stays even when columns were trimmed on the left, so xMax alone brings width() into
    // line with the new bitmap.
    r->xMax = static_cast<std::int16_t>(r->xMin + keptW - 1);
    r->pixelCount = pieces::InkBytes(kept, keptW, h);
    return true;
}

// Takes one or two candidate cuts and returns how many leading entries of cuts to use. 0 also
// stands for a piece that could not be cut.
int ChooseCuts(LineRecognitionContext* context, std::uint16_t* cuts, int n, const ComponentRecord* P, int W,
               int H, std::uint8_t charset) {
    const Profile& p = *context->profile;
    const int w = P->width();
    const std::uint32_t dP = RecordScore(p, P);
    std::uint32_t limit = 2500, base = 1900;
    // In a glyph wider than twice H the pieces may average 2500 instead of 1900, but none may
    // score worse than the glyph itself.
    if (w > 2 * H) {
        limit = dP;
        base = 2500;
    }
    auto score = [&](int a, int b, Piece* piece) {
        return CutPiece(context, P, a, b, W, H, charset, P->previous, P->next, piece);
    };
    if (n == 1) {
        Piece L, R;
        if (!score(0, cuts[0], &L)) return 0;
        const std::uint32_t dL = L.score;
        // The left piece must beat the glyph by about a tenth: with dP 2200, a dL of 2000 passes
        // and 2001 does not.
        if (100 * dP < 110 * dL || dL > limit) return 0;
        if (!score(cuts[0], w - 1, &R)) return 0;
        const std::uint32_t dR = R.score;
        // The test for two scores above 2100 matters only for very wide glyphs, as a base of 1900
        // already caps the sum at 3800. Two pieces that read v stay joined, because a w cut down
        // the middle gives the same pair.
        if (dL + dR > 2 * base || 100 * (dL + dR) > 190 * dP || dL > dP || dR > dP ||
            (dL > 2100 && dR > 2100) || dR > limit || (readsV(p, L) && readsV(p, R)))
            return 0;
        return 1;
    }
    const int c0 = cuts[0], c1 = cuts[1];
    Piece first, lastPiece, wide1, rest0, middle;
    if (!score(0, c0, &first) || !score(c1, w - 1, &lastPiece)) return 0;
    const std::uint32_t d0 = first.score, d1r = lastPiece.score;
    // Stays at 65535 when the last piece is too weak, so secondCut fails on the sum without
    // scoring the left part.
    std::uint32_t dL1 = 65535;
    if (d1r <= dP && d1r <= limit) {
        if (!score(0, c1, &wide1)) return 0;
        dL1 = wide1.score;
    }
    auto secondCut = [&]() {
        if (dL1 + d1r < 2 * base && 100 * (dL1 + d1r) < 190 * dP && dL1 < dP && d1r < dP && dL1 < limit &&
            d1r < limit) {
            // The caller uses the first k entries, so the second cut has to move to the front.
            cuts[0] = static_cast<std::uint16_t>(c1);
            return 1;
        }
        return 0;
    };
    std::uint32_t d0r = 0;
    bool haveRest0 = false;
    auto firstCut = [&]() {
        if (!haveRest0) {
            if (!score(c0, w - 1, &rest0)) return 0;
            d0r = rest0.score;
            haveRest0 = true;
        }
        return (d0 + d0r < 2 * base && 100 * (d0 + d0r) < 190 * dP && 110 * d0 < 100 * dP &&
                110 * d0r > 100 * dP && d0 < limit && d0r < limit)
                   ? 1
                   : 0;
    };
    if (d0 > dP || d0 > limit) return secondCut();
    if (d1r <= dP && d1r <= limit) {
        if (!score(c0, c1, &middle)) return 0;
        const std::uint32_t dM = middle.score;
        if (!haveRest0) {
            if (!score(c0, w - 1, &rest0)) return 0;
            d0r = rest0.score;
            haveRest0 = true;
        }
        const std::uint32_t t = d0 + dM + d1r;
        // Two cuts need a mean no worse than that of either single cut. Pieces of 1500, 1600 and
        // 1700 average 1600 and beat pairs averaging 1850 and 1800; with dP 2400 and base 1900
        // their sum of 4800 is within 5700 and 6960, so the result is 2. If the mean wins but a
        // limit fails, no single cut is tried.
        if (dM <= dP && dM <= limit && t / 3 <= (dL1 + d1r) / 2 && t / 3 <= (d0 + d0r) / 2)
            return (t <= 3 * base && 100 * t <= 290 * dP && 110 * dM <= 100 * dP && 110 * d0 <= 100 * dP) ? 2
                                                                                                          : 0;
        return (dL1 + d1r) / 2 < (d0 + d0r) / 2 ? secondCut() : firstCut();
    }
    return firstCut();
}

// Three or more cuts go to greedySplit, and true then means that they were tried, not that records
// were added. One or two must pass ChooseCuts; if none is accepted, SplitAtBestColumn works from
// the ink counts.
bool SplitGlyph(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* P, int W, int H,
                std::uint8_t charset, int wide, std::uint16_t subLanguage, int strokeWidth, int italic) {
    if (!P->bitmap) return false;
    const int w = P->width(), h = P->height();
    std::vector<std::uint16_t> counts(static_cast<std::size_t>(w), 0), spans(static_cast<std::size_t>(w), 0);
    ColumnInkCounts(P->bitmap, w, h, counts.data());
    ColumnInkSpans(P->bitmap, w, h, spans.data());
    const std::uint16_t dP = RecordScore(*context->profile, P);
    std::uint16_t cuts[100];
    const int n = FindCutColumns(cuts, P, W, counts.data(), spans.data(), wide);
    if (n >= 3) {
        greedySplit(context, pool, P, cuts, n, W, H, charset, dP);
        return true;
    }
    int k = n == 0 ? 0 : ChooseCuts(context, cuts, n, P, W, H, charset);
    if (k == 0) {
        // Saved before the split, which may move P->xMin; the offset into counts below needs the
        // glyph's own first column.
        const int left = P->xMin;
        bool cut = SplitAtBestColumn(context, pool, P, W, H, counts.data(), dP, 0, charset, subLanguage,
                                     strokeWidth, italic);
        const SplitRules* rules = context->profile->splitRules;
        if (cut && n == 2 && rules && rules->resplitWiderPiece && P->previous) {
            // Both pieces keep their columns of the glyph, so the glyph's counts serve from the piece's
            // first column on.
            ComponentRecord* A = P->previous;
            const int spanA = A->xMax - A->xMin, spanB = P->xMax - P->xMin;
            // Spans of 40 and 25 give 80 > 75, so the wider piece is split again; spans of 36 and
            // 25 give 72 and it is not.
            ComponentRecord* wider = 2 * spanA > 3 * spanB ? A : 2 * spanB > 3 * spanA ? P : nullptr;
            if (wider)
                cut = SplitAtBestColumn(context, pool, wider, W, H, counts.data() + (wider->xMin - left), dP,
                                        0, charset, subLanguage, strokeWidth, italic);
        }
        return cut;
    }
    splitAtCuts(context, pool, P, cuts, k, W, H, charset);
    return true;
}

void SplitTouchingGlyphs(LineRecognitionContext* context, ComponentPool* pool, int, int italic, int,
                         std::uint8_t charset, int wide, std::uint16_t subLanguage,
                         const ocr::OcrImage* lineImage, bool firstCall) {
    const Profile& p = *context->profile;
    const SplitRules* rules = p.splitRules;
    int stroke = -1;  // the stroke width last measured in this call
    for (ComponentRecord* line = pool->firstLine; line; line = line->next)
        for (ComponentRecord* group = line->firstChild; group; group = group->next) {
            std::uint16_t W = 0, H = 0;
            if (p.estimateCharSize)
                p.estimateCharSize(group, &W, &H);
            else if (rules && rules->glyphSizeEstimate)
                EstimateGlyphSize(group, &W, &H);
            else
                MeasureCharacterSize(group, &W, &H);
            // With H 30, a W of 15 is raised to 20, so narrow letters do not make ordinary glyphs
            // look several characters wide.
            if (W < 2 * H / 3) W = static_cast<std::uint16_t>(2 * H / 3);
            for (ComponentRecord* P = group->firstChild; P;) {
                // Taken before any split, so the walk goes on with the component that followed the
                // glyph.
                ComponentRecord* next = P->next;
                if (P->skip || P->space || P->candidateCount == 0) {
                    P = next;
                    continue;
                }
                const int g = nearestGap(P);
                const std::uint32_t d = RecordScore(p, P);
                const int w = P->width();
                const std::uint32_t dist0 = P->distances[0], dist1 = P->distances[1];
                bool split;
                // With H 30, a glyph over 75 columns is wide at any score, one over 50 only if it
                // scores above 1600.
                const bool wideGlyph = (d > 1600 && 3 * w > 5 * H) || 2 * w > 5 * H;
                if (rules && rules->choose) {
                    split = rules->choose(SplitChoice{context, P, lineImage, italic, W, H, g,
                                                      static_cast<std::uint16_t>(d), wideGlyph, &stroke});
                } else if (wideGlyph) {
                    split = p.secondGeneration ||
                            !((Reads(p, P, 'M') || Reads(p, P, 'W')) && d <= 1699 && w < 2 * H);
                } else {
                    // With H 30, a glyph of 36 columns scoring 2000 is split at a gap of 4, since
                    // 24 < 30, but not at a gap of 5.
                    split = 100 * H <= 90 * w && 4 * g <= w && (6 * g < H || w >= 2 * H) && d >= 1900;
                    if (split && Reads(p, P, '&') && !p.alphanumeric)
                        split = d >= 2501 || (d >= 2101 && P->candidateCount >= 2 && 10 * dist1 < 11 * dist0);
                    else if (split && (Reads(p, P, 'm') || Reads(p, P, 'M')))
                        split = d >= 2501 || (P->candidateCount >= 2 && 10 * dist1 < 12 * dist0);
                }
                if (split) {
                    // A second-generation build leaves a glyph that cannot be sheared upright alone.
                    const bool shear = italic && (!rules || !rules->deslantFirstCallOnly || firstCall);
                    // Shearing comes before the stroke is measured and the columns are counted, so
                    // both work on the upright bitmap.
                    const bool upright = !shear || DeslantGlyph(P) || !p.secondGeneration;
                    if (upright) {
                        if (stroke == -1 && rules && rules->measureStroke)
                            rules->measureStroke(P, &stroke, italic, lineImage);
                        SplitGlyph(context, pool, P, W, H, charset, wide, subLanguage, stroke, italic);
                    }
                }
                P = next;
            }
        }
}

}  // namespace alphaline
