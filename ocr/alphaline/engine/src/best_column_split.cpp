// The split at the best low-ink column, helped by the word list, and the late pass that hands it the
// glyphs still read poorly for their width.
#include <algorithm>
#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/line_geometry.h"
#include "alphaline/word_lists.h"
#include "alphaline/word_passes.h"
#include "glyph_cut_trials.h"

namespace alphaline {

using pieces::CodeOf;
using pieces::CutPiece;
using pieces::Piece;
using pieces::Reads;

namespace {

// The two class types the word tests single out. A symbol ends a word; a digit stays inside one,
// but a cut piece that reads as either type cannot confirm a listed word. Other types are treated
// as letters.
constexpr std::uint8_t kDigitType = 8, kSymbolType = 16;

// Gives 0 when the context has no state or the class lies past the profile's classes or the typed
// table. Such a class is neither digit nor symbol, so it counts as part of a word.
std::uint8_t typeOf(const LineRecognitionContext* context, std::uint16_t k) {
    return context->state && k < context->profile->classCount && k < kMaxTypedClasses
               ? context->state->classType[k]
               : 0;
}

// The letter of a class as word patterns hold it: lower case by ASCII, or by the build's fold.
char lowered(const Profile& p, std::uint16_t k) {
    char c = CodeOf(p, k);
    if (p.splitRules && p.splitRules->buildFold && p.words && p.words->fold)
        return static_cast<char>(p.words->fold(static_cast<std::uint8_t>(c)));
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Digits pass this test, so "a1b" is one word here; a space, a glyph without candidates or a
// symbol ends it.
bool inWord(const LineRecognitionContext* context, const ComponentRecord* r) {
    return !r->space && r->candidateCount > 0 && typeOf(context, r->candidates[0]) != kSymbolType;
}

// The test of `c` against 0 is needed because strchr also finds the terminator, which would let a
// class without a letter match every list.
bool readsOneOf(const Profile& p, std::uint16_t k, const char* codes) {
    const char c = CodeOf(p, k);
    return c && std::strchr(codes, c) != nullptr;
}

// Whether a build refuses the split of the cut's glyph into pieces read as `left` and `right`: w into v v
// and m into r n everywhere, and the second-generation builds' own cases.
bool refusedSplit(const Profile& p, const ColumnCut& cut, std::uint16_t left, std::uint16_t right) {
    // The fourth field restricts a row to glyphs read below 2100, so M into n n is refused only
    // while the M itself reads well. The first table needs no rules; the second applies only to
    // builds with rules, and `ownRefusalsOnly` turns both off.
    static const SplitRefusal kShared[] = {{"wW", "vV", "vV", false}, {"m", "r", "n", false}};
    static const SplitRefusal kSecond[] = {{"M", "n", "n", true}};
    const std::uint16_t glyph = cut.glyph->candidates[0], distance = cut.glyph->distances[0];
    auto refused = [&](const SplitRefusal* table, int n) {
        for (int i = 0; i < n; ++i) {
            const SplitRefusal& f = table[i];
            if (!readsOneOf(p, glyph, f.glyph) || !readsOneOf(p, left, f.left) ||
                !readsOneOf(p, right, f.right) || (f.wellRead && distance >= 2100))
                continue;
            // A row with `below` holds only while the chosen distance, the cut's reference or the
            // glyph's own, is under it; 0 leaves the row unconditional.
            if (f.below && (f.byReference ? cut.reference : distance) >= f.below) continue;
            // `modes` is a bit set by mode number: 6 limits a row to modes 1 and 2, and 0 admits
            // them all.
            if (f.modes && !((f.modes >> cut.mode) & 1)) continue;
            if (f.cutAfterAll && f.cutAfterAll(cut)) continue;
            return true;
        }
        return false;
    };
    const SplitRules* rules = p.splitRules;
    if (!(rules && rules->ownRefusalsOnly) && refused(kShared, 2)) return true;
    return rules && ((!rules->ownRefusalsOnly && refused(kSecond, 1)) ||
                     refused(rules->refusals, rules->refusalCount));
}

bool readsDigit(const LineRecognitionContext* context, const ComponentRecord* r) {
    return r && !r->space && r->candidateCount > 0 && typeOf(context, r->candidates[0]) == kDigitType;
}

// A piece that keeps the glyph's reading beside a full stop or a small dash: no split.
bool leavesAMark(const Profile& p, const ComponentRecord* glyph, const Piece& a, const Piece& b) {
    // A dash counts as a mark only up to 12 pixels of box area: 4 by 3 qualifies, 5 by 3 does not.
    auto mark = [&](const Piece& q) {
        return Reads(p, q, '.') || (Reads(p, q, '-') && q.width() * q.height() <= 12);
    };
    const std::uint16_t k = glyph->candidates[0];
    return (a.block.classes[0] == k && mark(b)) || (b.block.classes[0] == k && mark(a));
}

// The Greek late pass's threshold for a glyph's reading.
std::uint32_t greekFloor(const Profile& p, const ComponentRecord* P, int w, int T, std::uint32_t floor) {
    // The letter tests return first, so the shape tests below do not touch these glyphs. A lower
    // threshold means the glyph is considered for a split at a better reading.
    const char c = CodeOf(p, P->candidates[0]);
    if (c && std::strchr("hMmwW", c)) return 1700;
    if ((c == static_cast<char>(0xD0) || c == static_cast<char>(0xF0)) && 10 * w > 13 * T) return 1600;
    if (c == static_cast<char>(0xF3) && 10 * w > 13 * T) return 1400;
    floor = P->caseFit ? 1900 : 1800;
    const std::uint16_t k = P->candidates[0];
    // A glyph wider than one and a half times its height gets 1700, unless its class has shape
    // flag 0x20: 16 wide and 10 high gives 160 > 150.
    if (10 * w > 15 * P->height() && !(k < p.classCount && (p.shapeFlags[k] & 0x20))) floor = 1700;
    return floor;
}

// `limit` is what the worse piece's distance must stay under; `factor`, in sixteenths of the
// reference distance, sets the starting mark for the better piece. A smaller factor demands a
// larger gain from the cut.
struct ModeNumbers {
    std::uint32_t limit;
    std::uint32_t factor;
};
constexpr ModeNumbers kModes[5] = {{2500, 15}, {2100, 15}, {2100, 10}, {2100, 11}, {2100, 11}};

}  // namespace

// The `n` characters from `position` are the slots the pieces will fill, so whatever they hold is
// ignored: "a12b" with position 1 and n 2 gives 0.
int CountDigitsOutside(const char* text, int position, int n) {
    int digits = 0;
    for (int i = 0; text[i]; ++i)
        if ((i < position || i > position + n - 1) && text[i] >= '0' && text[i] <= '9') ++digits;
    return digits;
}

// Writes the word around `P` with the glyph's letter repeated `k` times, leaving a slot for each
// piece. For the m of "cmt" and k 2 the text is "cmmt", the position 1 and the length 3, since
// `length` counts glyphs, not characters. The buffer must hold the letter limit plus k characters,
// terminator included.
void BuildWordWithSplitSlot(const LineRecognitionContext* context, const ComponentRecord* P, char* text,
                            int* position, int* length, int k) {
    const Profile& p = *context->profile;
    const int limit = p.splitRules ? p.splitRules->patternLength : p.passes ? p.passes->wordTextLimit : 25;
    text[0] = 0;
    *position = 0;
    *length = 0;
    if (!inWord(context, P)) return;
    const ComponentRecord* first = P;
    while (first->previous && inWord(context, first->previous))
        first = first->previous;
    int n = 0, at = -1, letters = 0;
    for (const ComponentRecord* r = first; r && inWord(context, r) && letters < limit;
         r = r->next, ++letters) {
        const char c = lowered(p, r->candidates[0]);
        if (r == P) {
            at = n;
            for (int i = 0; i < k; ++i)
                text[n++] = c;
        } else {
            text[n++] = c;
        }
    }
    // Position and length are still 0 here, so the caller's test for a length of at least 2 turns
    // the word check off.
    if (at < 0) {  // the glyph lies past the letters a word text holds
        text[0] = 0;
        return;
    }
    text[n] = 0;
    *position = at;
    *length = letters;
}

// Writes the pieces' letters into the slots of `text` and leaves them there even on failure; the
// next trial at the same position overwrites them. In a listed word each distance drops by a
// sixth, 1800 to 1500. On a 0 result the distances are unchanged.
int CheckWordWithPieces(const LineRecognitionContext* context, std::uint16_t* distances,
                        const std::uint16_t* classes, int n, char* text, int position,
                        std::uint16_t subLanguage) {
    const Profile& p = *context->profile;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t t = typeOf(context, classes[i]);
        if (t == kDigitType || t == kSymbolType) return 0;
        text[position + i] = lowered(p, classes[i]);
    }
    if (!IsListedWord(context, text, subLanguage)) return 0;
    for (int i = 0; i < n; ++i)
        distances[i] = static_cast<std::uint16_t>(distances[i] * 5 / 6);
    return 1;
}

// Tries the low-ink columns from left to right, classifies both sides of each and retains the pair
// that best beats the reference `dR0`. Only after the refusals have passed is the pool changed: a
// new record before `P` takes the left piece and `P` itself becomes the right one. `counts` must
// hold one entry per column of `P`, whose width must not be 0.
bool SplitAtBestColumn(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* P, int W, int H,
                       const std::uint16_t* counts, std::uint16_t dR0, int mode, std::uint8_t charset,
                       std::uint16_t subLanguage, int strokeWidth, int italic) {
    const Profile& p = *context->profile;
    const SplitRules* rules = p.splitRules;
    if (!P->bitmap || mode < 0 || mode > 4) return false;
    char text[40] = {};
    int pos = 0, len = 0;
    // A build with its own `confirmPieces` judges the pieces itself, so no word pattern is built
    // and `len` stays 0.
    const bool ownWords = rules && rules->confirmPieces;
    if (!ownWords) BuildWordWithSplitSlot(context, P, text, &pos, &len, 2);
    const int w = P->width(), h = P->height();
    std::uint32_t sum = 0;
    for (int x = 0; x < w; ++x)
        sum += counts[x];
    const std::uint32_t avg = sum / static_cast<std::uint32_t>(w);
    const std::uint32_t h3 = static_cast<std::uint32_t>(3 * h);
    // A column qualifies when its ink is below 5/4 of the average column, capped at 3/4 of the
    // height. With height 40, an average of 12 gives 15, and an average of 30 gives 30 instead of
    // 37. Both branches come to the smaller of the two quotients.
    std::uint32_t T = 5 * avg;
    if (p.secondGeneration) {
        if ((T & ~3u) > h3) T = h3;
    } else if (h3 < T) {
        T = h3 & ~3u;
    }
    T /= 4;
    // Columns this close to either edge are not tried, so that neither piece is a sliver. In modes
    // 1 to 4 a glyph 20 wide is tried from column 5 to 14; a joined glyph gets half the margin,
    // but at least 2.
    int m = mode == 0 ? W / 3 : w / 4;
    if (P->joined) m /= 2;
    if (m < 2) m = 2;
    if (m >= w - m) return false;
    // The step between trials grows with `W`: 30 gives 2, and values below 6 would give 0 and
    // never advance, hence the minimum of 1.
    int s = (W + 10) / 16;
    if (s == 0) s = 1;
    std::vector<int> columns;
    for (int x = m; x < w - m && columns.size() < 255; x += s)
        if (counts[x] < T) columns.push_back(x);
    if (rules && rules->lastColumnUntried && mode == 0 && !columns.empty()) columns.pop_back();
    // An M or W shape between two digits is probably two digits run together, so its pieces may
    // read as poorly as 2699. They must still beat the starting marks.
    const bool digitPair = rules && rules->digitPairs && readsOneOf(p, P->candidates[0], "MWmw") &&
                           readsDigit(context, P->previous) && readsDigit(context, P->next);
    const ModeNumbers numbers = kModes[mode];
    // The starting marks stand for a cut already found, which a real one must beat. In mode 3 with
    // `dR0` 2400 they are 1650 and 2400, so lo + 2 * hi must be below 6450; pieces at 1500 and
    // 2000 give 5500 and pass.
    std::uint32_t bestLo = dR0 * numbers.factor / 16, bestHi = dR0;
    Piece bestL, bestR;
    std::uint16_t bestDL = 0, bestDR = 0;
    int bestX = 0;
    bool found = false, bestBonus = false;
    ColumnCut view{context, P, counts, 0, mode, strokeWidth, italic, W, H, charset, dR0, nullptr, nullptr};
    for (const int x : columns) {
        Piece L, R;
        if (!CutPiece(context, P, 0, x, W, H, charset, P->previous, P->next, &L)) continue;
        std::uint16_t dL = L.score;
        // The left piece alone can rule the column out, which saves classifying the right one.
        if (dL > dR0 || ((L.zone & 0x10) && !(L.zone & 0x200))) continue;
        // Second-generation builds also give up when the left piece is over one and a half times
        // the worse piece of the best cut so far: past 2400 when that stands at 1600.
        if (p.secondGeneration && 2u * dL > 3u * bestHi) continue;
        if (!CutPiece(context, P, x, w - 1, W, H, charset, P->previous, P->next, &R)) continue;
        if (p.secondGeneration && leavesAMark(p, P, L, R)) continue;
        std::uint16_t dR = R.score;
        bool bonus = false;
        // Word support lowers only the local copies dL and dR, so it helps the cut in the ranking
        // while the pieces keep their raw scores.
        if (ownWords) {
            std::uint16_t d[2] = {dL, dR};
            const std::uint16_t k[2] = {L.block.classes[0], R.block.classes[0]};
            if (rules->confirmPieces(context, P, d, k)) {
                dL = d[0];
                dR = d[1];
                bonus = true;
            }
        } else if (len >= 2 && CountDigitsOutside(text, pos, 2) == 0) {
            std::uint16_t d[2] = {dL, dR};
            const std::uint16_t k[2] = {L.block.classes[0], R.block.classes[0]};
            if (CheckWordWithPieces(context, d, k, 2, text, pos, subLanguage)) {
                dL = d[0];
                dR = d[1];
                bonus = true;
            }
        }
        const std::uint32_t lo = std::min(dL, dR), hi = std::max(dL, dR);
        const bool colon = !p.alphanumeric && (Reads(p, L, ':') || Reads(p, R, ':'));
        view.column = x;
        view.left = &L.block;
        view.right = &R.block;
        // A cut taken at once skips the ranking and every limit and may replace a better earlier
        // one. It does not end the search by itself, so a later column can still displace it.
        const bool atOnce = rules && rules->retainAtOnce && rules->retainAtOnce(view);
        const bool readsWell = (hi < numbers.limit && lo <= 2099) || (digitPair && hi < 2700 && lo < 2700);
        if (atOnce || (lo + 2 * hi < bestLo + 2 * bestHi && hi < dR0 && readsWell && !colon)) {
            bestLo = lo;
            bestHi = hi;
            bestL = std::move(L);
            bestR = std::move(R);
            bestDL = dL;
            bestDR = dR;
            bestX = x;
            bestBonus = bonus;
            found = true;
            // Two pieces below 1600 are good enough to stop, so the leftmost such cut wins even if
            // a later one would score better.
            if (dL < 1600 && dR < 1600) break;
        }
    }
    // The pointers refer to pieces local to the loop, which are gone by now.
    view.left = view.right = nullptr;
    // Fallback for builds with a repeat rule, used only when no column was accepted. The right
    // piece stops at `end`, before the glyph's last column, and the pieces skip the score limits
    // above because `repeatAccepted` decides.
    if (!found && rules && rules->repeatCut && rules->repeatAccepted) {
        view.column = 0;
        int end = 0;
        const int x = rules->repeatCut(view, &end);
        if (x <= 0 || end <= x || end >= w) return false;
        if (!CutPiece(context, P, 0, x, W, H, charset, P->previous, P->next, &bestL) ||
            !CutPiece(context, P, x, end, W, H, charset, P->previous, P->next, &bestR))
            return false;
        view.column = x;
        view.left = &bestL.block;
        view.right = &bestR.block;
        if (!rules->repeatAccepted(view)) return false;
        bestDL = bestL.score;
        bestDR = bestR.score;
        bestX = x;
        bestBonus = true;
        found = true;
    }
    if (!found) return false;
    {
        // The refusals read the pieces as their zones leave them.
        ComponentRecord a{}, b{};
        // Scratch records take the zone checks here, so that a refusal below leaves the glyph and
        // the pool as they were.
        for (auto [r, q] : {std::pair<ComponentRecord*, Piece*>{&a, &bestL}, {&b, &bestR}}) {
            r->candidateCount = q->block.count;
            std::memcpy(r->candidates, q->block.classes, sizeof r->candidates);
            std::memcpy(r->distances, q->block.distances, sizeof r->distances);
            r->zoneFlags = q->zone;
            r->zoneState = q->zone ? 64 : 0;
        }
        CheckCandidateAgainstZones(context, &a);
        CheckCandidateAgainstZones(context, &b);
        view.column = bestX;
        view.left = &bestL.block;
        view.right = &bestR.block;
        if (refusedSplit(p, view, a.candidates[0], b.candidates[0])) return false;
        if (rules && rules->refuseCut && rules->refuseCut(view, a.candidates[0], b.candidates[0]))
            return false;
    }
    // Saved now because `P` is about to be overwritten by the right piece, and `afterCut` needs
    // the class the whole glyph had.
    const std::uint16_t glyphClass = P->candidates[0];
    ComponentRecord* left = AddComponent(pool, P->parent, P->previous, P, bestL.asBox());
    if (!left) return false;
    left->bitmap = nullptr;
    pieces::TakePiece(left, &bestL, 64);
    CheckCandidateAgainstZones(context, left);
    pieces::TakePiece(P, &bestR, 64);
    CheckCandidateAgainstZones(context, P);
    // The lowered distances are stored only when both are below 1600; otherwise the pieces keep
    // their own, so word support cannot make a weak pair look well read.
    if (bestBonus && bestDL < 1600 && bestDR < 1600) {
        left->distances[0] = bestDL;
        P->distances[0] = bestDR;
    }
    if (rules && rules->afterCut) rules->afterCut(view, glyphClass, left, P);
    return true;
}

// Visits each glyph of the line once, decides from its distance, width, neighbours and word
// whether to cut it and in which mode, and gives it to `SplitAtBestColumn`. Returns whether at
// least one cut was made.
bool ResplitPoorGlyphs(LineRecognitionContext* context, ComponentRecord* G, ComponentPool* pool, int W, int H,
                       int italic, std::uint8_t charset, const std::uint8_t* classType,
                       std::uint16_t subLanguage, const ocr::OcrImage* lineImage) {
    const Profile& p = *context->profile;
    const SplitRules* rules = p.splitRules;
    bool any = false;
    ComponentRecord* wordStart = G->firstChild;
    bool listed = false;
    int wordLength = 0;
    char text[32];
    for (ComponentRecord* P = G->firstChild; P;) {
        // Taken before any split. The left piece goes in before `P` and `P` becomes the right one,
        // so neither is visited again in this pass.
        ComponentRecord* next = P->next;
        // A word is looked up once, at its first glyph, before its glyphs are cut; the result
        // serves until `wordStart` is reached again.
        if (P == wordStart && rules && rules->readWord) {
            rules->readWord(P, italic, &listed, &wordLength, &wordStart);
        } else if (P == wordStart) {
            ComponentRecord *first = nullptr, *after = nullptr;
            ExtractNextWord(context, P, &first, &after, text, static_cast<std::uint8_t>(italic));
            listed = first && text[0] && IsListedWord(context, text, subLanguage);
            wordLength = static_cast<int>(std::strlen(text));
            wordStart = after;
        }
        if (P->space || P->candidateCount == 0) {
            P = next;
            continue;
        }
        // A build with this hook replaces all the choosing below. The hook also supplies the
        // reference distance through `d`, and a mode outside 1 to 4 leaves the glyph whole.
        if (rules && rules->chooseResplit) {
            std::uint16_t d = 0;
            const int mode = rules->chooseResplit(
                ResplitChoice{context, P, lineImage, classType, italic, W, H, listed, wordLength, &d});
            if (mode >= 1 && mode <= 4 && P->bitmap) {
                std::vector<std::uint16_t> counts(static_cast<std::size_t>(P->width()), 0);
                ColumnInkCounts(P->bitmap, P->width(), P->height(), counts.data());
                if (SplitAtBestColumn(context, pool, P, W, H, counts.data(), d, mode, charset, subLanguage,
                                      -1, italic))
                    any = true;
            }
            P = next;
            continue;
        }
        const std::uint32_t d0 = P->distances[0];
        if ((P->skip && d0 <= 2300) || (!P->skip && d0 <= 1000)) {
            P = next;
            continue;
        }
        // 100 stands for no neighbour or a space, and overlapping boxes count as a gap of 0. With
        // gaps of 4 and 100, `g3` is 12, and a glyph narrower than that stands apart from its
        // neighbours and is normally left whole.
        int gapL = 100, gapR = 100;
        if (P->previous && !P->previous->space) gapL = std::max(0, P->xMin - P->previous->xMax);
        if (P->next && !P->next->space) gapR = std::max(0, P->next->xMin - P->xMax);
        const int g3 = (gapL < 100 || gapR < 100) ? 3 * std::min(gapL, gapR) : 0;
        const std::uint16_t c = P->candidates[0];
        std::uint32_t d = d0;
        // Zone state 1 marks a reading the zone check left in conflict with the zones; a fitting class that
        // a later pass (the merging pass's context) put in front is no such reading and is not raised.
        if (P->zoneState == 1 && !ClassFitsZoneFlags(p, c, P->zoneFlags)) d = 12 * d0 / 10;
        // A symbol that ended a listed word still sees that word's `listed`, so symbols are
        // excluded from the reduction. A glyph at 1750 in zone conflict rises to 2100 and falls
        // back to 1750 when its word is listed.
        if (listed && (c >= p.classCount || classType[c] != kSymbolType)) d = d * 5 / 6;
        const bool h = Reads(p, P, 'h'), b = Reads(p, P, 'b');
        const bool amp = !p.alphanumeric && Reads(p, P, '&');
        const bool trade = !p.alphanumeric && CodeOf(p, c) == static_cast<char>(0x99);
        std::uint32_t floor = P->caseFit ? 1900 : 1800;
        if (h) floor = 1700;
        if (trade) floor = 1400;
        const int w = P->width();
        const bool greek = p.splitRules && p.splitRules->greekThresholds;
        if (greek) floor = greekFloor(p, P, w, H, floor);
        // Must come before the width test, which would otherwise send a wide quotation mark to be
        // cut.
        if (!p.secondGeneration && !p.alphanumeric && Reads(p, P, '"')) {
            P = next;
            continue;
        }
        const std::uint32_t dist1 = P->candidateCount > 1 ? P->distances[1] : 65535;
        const bool etaTonos = greek && CodeOf(p, c) == static_cast<char>(0xDE);
        bool split;
        // Width alone can force a try, past the gap, zone and floor tests below. With `H` 30, a
        // glyph 51 wide needs a distance above 1600, while one 76 wide is tried at any distance
        // that got this far.
        if ((d > 1600 && 3 * w > 5 * H) || 2 * w > 5 * H) {
            split = true;
        } else if (20 * w < 10 * W || w < g3 || (P->zoneFlags & 0x70) || P->candidateCount < 2 || d < floor) {
            // The branches below compare the two best candidates, so a glyph with a single
            // candidate stops here, as does one narrower than half of `W`.
            split = false;
        } else if (amp) {
            // Between 2101 and 2500 the runner-up must be within a tenth of the best: for a raw
            // distance of 2200, below 2420.
            split = d >= 2501 || (d >= 2101 && d <= 2500 && 10 * dist1 < 11 * d0);
        } else if (etaTonos) {
            split = d > 2500 || (P->candidateCount >= 2 && 10 * dist1 < 12 * d0);
        } else if (h || b) {
            // A close runner-up shows a doubtful h or b. At a raw 1800 it must be below 1980, or
            // below 2160 when the word is not listed.
            split = 10 * dist1 < 11 * d0 || (!listed && 10 * dist1 < 12 * d0);
        } else if (trade) {
            split = !(P->zoneFlags & 0x800);
        } else {
            split = true;
        }
        if (split && P->bitmap) {
            std::vector<std::uint16_t> counts(static_cast<std::size_t>(w), 0);
            ColumnInkCounts(P->bitmap, w, P->height(), counts.data());
            // The mode sets how much the cut must gain. At a distance of 2000 the mark for lo + 2
            // * hi is 5875 in mode 1, 5250 in mode 2 and 5375 in mode 3, so an h or b in an
            // unlisted word is cut most readily.
            const int mode = ((h || b) && !listed) ? 1 : amp ? 2 : 3;
            // The clamp matters because the zone increase can carry a distance past 16 bits, where
            // the cast would wrap it to a small reference.
            if (SplitAtBestColumn(context, pool, P, W, H, counts.data(),
                                  static_cast<std::uint16_t>(d > 65535 ? 65535 : d), mode, charset,
                                  subLanguage))
                any = true;
        }
        P = next;
    }
    return any;
}

}  // namespace alphaline
