// The context pass over classified glyphs: re-ranking by the neighbours' types, the case rules, the
// punctuation rules and the joins of parentheses; and the repair of address punctuation.
#include "alphaline/glyph_merging.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/line_geometry.h"
#include "glyph_cut_trials.h"

namespace alphaline {

using pieces::CodeOf;
using pieces::Reads;

namespace {

// The type bytes are bit masks. Lower and upper case share bit 1, so a test with `& 1` accepts a
// letter of either case, while a comparison with 3 or 5 asks for one case alone.
constexpr std::uint8_t kLower = 3, kUpper = 5, kSymbol = 16;

// A null table counts as an empty set and a class past the table's end is in no set, so callers
// can pass the optional tables of a profile without testing them first.
bool inSet(const std::uint8_t* set, std::uint16_t k) {
    return set && k < kMaxClasses && set[k];
}

bool isLetterCode(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// With the code page's upper half, whose letters fill 0xC0-0xFF (code page 1252).
bool isPageLetterCode(char c) {
    // The cast matters where `char` is signed: codes from 0xC0 up would otherwise be negative and
    // fail the comparison.
    return isLetterCode(c) || static_cast<std::uint8_t>(c) >= 0xC0;
}

// One pass over the glyphs of a line. `run` visits them from left to right, takes the types on
// both sides from `neighbours`, lets `rerank` choose between letter and digit and `caseRules`
// between the cases, then hands the glyph to the stroke rules; punctuation classes go to
// `punctuationRule` instead. The object carries `address_` and `lastRight_` from glyph to glyph,
// so it belongs to a single line.
class Merging {
  public:
    Merging(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* G,
            const std::uint8_t* types, int H, int W, int italic, int pass = 0,
            const ocr::OcrImage* image = nullptr)
        : c_(context),
          p_(*context->profile),
          pool_(pool),
          G_(G),
          types_(types),
          H_(H),
          W_(W),
          italic_(italic),
          pass_(pass),
          image_(image),
          mr_(p_.mergeRules) {
        // The class sets come from the merge rules when the profile has them, otherwise from the
        // pass tables. With neither, the pointers stay null and `inSet` treats each set as empty.
        const PassTables* t = p_.passes;
        if (mr_) {
            punctuation_ = mr_->punctuation;
            breaker_ = mr_->contextStop;
            ambiguous_ = mr_->contextSkip;
            strong_ = mr_->shapeLookAlike;
        } else if (t) {
            punctuation_ = t->punctuationRule;
            breaker_ = t->contextBreaker;
            ambiguous_ = t->contextAmbiguous;
            strong_ = t->strongContext;
        }
    }
    bool run();
    ContextTypes neighbours(const ComponentRecord* c) const { return neighbours(c, c->previous, c->next); }
    ContextTypes neighbours(const ComponentRecord* c, const ComponentRecord* previous) const {
        return neighbours(c, previous, c->next);
    }
    ContextTypes neighbours(const ComponentRecord* c, const ComponentRecord* left,
                            const ComponentRecord* right) const;

  private:
    // Without a type table, or for a class outside the profile, the type is 0, which the context
    // rules read as no information.
    std::uint8_t typeOf(std::uint16_t k) const { return types_ && k < p_.classCount ? types_[k] : 0; }
    std::uint16_t cls(char c) const { return ClassOfCode(p_, static_cast<std::uint8_t>(c)); }
    bool fits(std::uint16_t k, const ComponentRecord* c) const {
        return ClassFitsZoneFlags(p_, k, c->zoneFlags);
    }
    // A reading is weak when its distance is 1701 or more, the runner-up lies within 1.2 times of
    // it and zone flag 4 is set. With 1800 against 2100, 21600 > 21000 makes it weak; against 2200
    // it stands. Zone state 1 makes a glyph unreliable whatever its distances.
    bool reliable(const ComponentRecord* r) const {
        const bool weak = r->distances[0] >= 1701 && r->candidateCount > 1 &&
                          r->distances[0] * 12u > r->distances[1] * 10u && (r->zoneFlags & 4);
        return r->zoneState != 1 && !weak;
    }
    std::uint8_t side(const ComponentRecord* n, bool forward, bool* skipped) const;
    std::uint8_t looseSide(const ComponentRecord* own, const ComponentRecord* n, bool forward) const;
    bool punctuationRule(ComponentRecord* c, ComponentRecord* previous);
    void semicolonRule(ComponentRecord* c);
    std::uint8_t rerank(ComponentRecord* c, ComponentRecord* previous, const ContextTypes& t);
    void caseRules(ComponentRecord* c, ContextTypes* t, std::uint8_t T);
    std::uint16_t shapeOf(std::uint16_t k) const {
        return p_.shapeFlags && k < p_.classCount ? p_.shapeFlags[k] : 0;
    }
    bool lineHasAddress() const;
    // `f` is in tenths: 15 lets the class win at up to about one and a half times the best
    // distance. The two variants differ for best distances under 1400.
    bool near(ComponentRecord* c, std::uint16_t k, std::uint32_t f) const {
        return mr_ && mr_->exactNearFactor ? PromoteIfCloseExact(c, k, f) : PromoteIfClose(c, k, f);
    }
    bool slashRuleApplies(const ComponentRecord* c, const ComponentRecord* previous) const;
    // A glyph without a bitmap measures 0, which fails the slant a solidus must show in `rerank`.
    int slantOf(const ComponentRecord* c) const {
        int up = 0;
        return c->bitmap ? MeasureGlyphSlant(c->bitmap, c->width(), c->height(), &up) : 0;
    }

    LineRecognitionContext* c_;
    const Profile& p_;
    ComponentPool* pool_;
    ComponentRecord* G_;
    const std::uint8_t* types_;
    int H_, W_, italic_, pass_;
    const ocr::OcrImage* image_;
    const MergeRules* mr_;
    const std::uint8_t* punctuation_ = nullptr;
    const std::uint8_t* breaker_ = nullptr;
    const std::uint8_t* ambiguous_ = nullptr;
    const std::uint8_t* strong_ = nullptr;
    // Set once an address has been found on the line. A negative answer is not kept, so the line
    // is searched again at the next squarish hyphen, by when readings may have changed.
    bool address_ = false;
    // Punctuation glyphs do not update it, so a punctuation rule sees the right-hand type found
    // for the last ordinary glyph before it, looking from that glyph and not from the mark itself.
    std::uint8_t lastRight_ = 0;  // R as last determined on the line
};

// The strict view of one side. A space, the line's end or a breaker class gives 0. An ambiguous or
// unreliable neighbour is stepped over, which is reported through `skipped`, and the first clear
// glyph beyond it in the same word supplies the type.
std::uint8_t Merging::side(const ComponentRecord* n, bool forward, bool* skipped) const {
    if (!n || n->space || inSet(breaker_, n->candidates[0])) return 0;
    if (!inSet(ambiguous_, n->candidates[0]) && reliable(n)) return typeOf(n->candidates[0]);
    *skipped = true;
    for (const ComponentRecord* r = forward ? n->next : n->previous; r; r = forward ? r->next : r->previous) {
        if (r->space) return 0;
        if (!inSet(ambiguous_, r->candidates[0]) && reliable(r))
            return inSet(breaker_, r->candidates[0]) ? 0 : typeOf(r->candidates[0]);
    }
    return 0;
}

// The fallback for when both strict sides are empty. It accepts unreliable readings and, if no
// unambiguous glyph follows before the word ends, falls back on the type of an ambiguous one met
// on the way.
std::uint8_t Merging::looseSide(const ComponentRecord* own, const ComponentRecord* n, bool forward) const {
    if (!n || n->space || inSet(breaker_, n->candidates[0])) return 0;
    // Two digit look-alikes side by side say nothing of each other.
    if (forward && mr_ && inSet(mr_->fallbackPair, own->candidates[0]) &&
        inSet(mr_->fallbackPair, n->candidates[0]))
        return 0;
    if (!inSet(ambiguous_, n->candidates[0])) return typeOf(n->candidates[0]);
    const bool firstWeak = mr_ && mr_->firstWeakType;
    std::uint8_t remembered = 0;
    bool haveRemembered = false;
    for (const ComponentRecord* r = n; r; r = forward ? r->next : r->previous) {
        if (r->space) return remembered;
        const std::uint16_t k = r->candidates[0];
        if (!inSet(ambiguous_, k)) return inSet(breaker_, k) ? remembered : typeOf(k);
        // With `firstWeakType` the first ambiguous glyph settles the remembered type, and a symbol
        // there settles it as 0. Otherwise symbols are passed over until an ambiguous glyph of
        // another type turns up.
        if (!haveRemembered && (firstWeak || typeOf(k) != kSymbol)) {
            remembered = typeOf(k) == kSymbol ? 0 : typeOf(k);
            haveRemembered = true;
        }
    }
    return remembered;
}

ContextTypes Merging::neighbours(const ComponentRecord* c, const ComponentRecord* left,
                                 const ComponentRecord* right) const {
    ContextTypes t;
    t.left = side(left, false, &t.leftSkipped);
    t.right = side(right, true, &t.rightSkipped);
    // The loose search runs when neither side gave a type; one known side is enough to leave the
    // other at 0. `bothEmpty` stays set even if the loose search finds something, so `rerank` can
    // trust such context less.
    if (t.left == 0 && t.right == 0) {
        t.bothEmpty = true;
        t.left = looseSide(c, left, false);
        t.right = looseSide(c, right, true);
    }
    return t;
}

// Returns the kind the context asks for, 1 for letters or 8, or 0 when the sides disagree. Left 3
// and right 5 give 1, left 8 and right 0 give 8, left 3 and right 8 give 0 and leave the glyph
// alone. The kind is returned even when no candidate was promoted, because the stroke rules use it
// too.
std::uint8_t Merging::rerank(ComponentRecord* c, ComponentRecord* previous, const ContextTypes& t) {
    const std::uint8_t L = t.left, R = t.right;
    std::uint8_t wanted = 0;
    if ((L == 0 || (L & 1)) && (R == 0 || (R & 1)))
        wanted = 1;
    else if ((L == 0 || (L & 8)) && (R == 0 || (R & 8)))
        wanted = 8;
    if (!wanted) return 0;
    const std::uint16_t top = c->candidates[0];
    const std::uint8_t T = typeOf(top);
    if (T & wanted) return wanted;
    // `f` is a percentage of the best distance that a candidate must stay under. With a best
    // distance of 1000 and `f` at 110, a candidate at 1099 is promoted and one at 1100 is not.
    std::uint32_t f = 110;
    const bool quoteRule = mr_ ? mr_->quoteBetweenLetters : !p_.alphanumeric;
    if (mr_ && mr_->startFactor) {
        const MergeRuleCall call{c_, pool_, c, previous, wanted, L, R, c->zoneFlags, H_, W_, italic_};
        f = mr_->startFactor(call);
    } else if (quoteRule && top == cls('"')) {
        const ComponentRecord* a = c->previous;
        const ComponentRecord* b = c->next;
        auto letter = [&](const ComponentRecord* r) {
            const char code = CodeOf(p_, r->candidates[0]);
            return mr_ ? isPageLetterCode(code) : isLetterCode(code);
        };
        // A quotation mark directly between two letters keeps the full margin, since it is more
        // likely a misread letter; elsewhere the margin drops to 100.
        const bool between = a && b && !a->space && !b->space && letter(a) && letter(b);
        if (!between) f = 100;
    }
    if ((L & 8) && (R & 8)) f += 5;
    // Context from the loose search caps the margin at 105, unless the build keeps margins that
    // were already raised to 111 or more. The additions below still apply on top.
    if (t.bothEmpty && !(mr_ && mr_->fallbackKeepsRaised && f >= 111)) f = 105;
    // With merge rules, a good distance and two known sides earn a single bonus of 5 between them;
    // without, each earns its own.
    if (!inSet(strong_, top)) {
        if (mr_) {
            if (c->distances[0] < 1400 || (L && R)) f += 5;
        } else {
            if (c->distances[0] < 1400) f += 5;
            if (L && R) f += 5;
        }
    } else {
        // For classes in the strong set the margin's excess over 100 is multiplied: 110 becomes
        // 130 with one known side and 140 with both.
        f = 100 + (f - 100) * (L && R ? 4 : 3);
    }
    const bool topFits = fits(top, c);
    if (!topFits) f += 5;
    const std::uint32_t d0 = c->distances[0];
    int slant = -1;
    const bool quoteN = mr_ && mr_->quoteTakesN && top == cls('"');
    // The first candidate that passes the type and zone tests decides. If it is too far from the
    // best one the search ends there, and later candidates are not tried.
    for (int k = 1; k < c->candidateCount; ++k) {
        const std::uint16_t ck = c->candidates[k];
        if (mr_ && inSet(mr_->rerankPassOver, ck)) continue;
        if (((typeOf(ck) & wanted) || inSet(punctuation_, ck)) &&
            (fits(ck, c) || (quoteN && ck == cls('n')))) {
            if (mr_ && ck == cls('/')) {
                // The slant is measured at most once, and not before a solidus is actually
                // considered, as it scans the whole bitmap.
                if (slant < 0) slant = slantOf(c);
                if (slant <= 99) continue;
                // Between digits a solidus gives way to a 7 whose distance is under 1.1 times its
                // own: with the solidus at 1000, a 7 at 1099 makes the loop move on and a 7 at
                // 1100 does not.
                if (mr_->slashBesideSeven && (L & 8) && (R & 8)) {
                    bool seven = false;
                    for (int j = k; j < c->candidateCount && !seven; ++j)
                        seven = c->candidates[j] == cls('7') && c->distances[j] * 10u < c->distances[k] * 11u;
                    if (seven) continue;
                }
                if (top == cls('1') || top == cls('l') || top == cls('I')) f -= 7;
            }
            if (c->distances[k] * 100u < f * d0) PromoteCandidate(c->candidates, c->distances, k);
            return wanted;
        }
    }
    // No candidate of the wanted kind fitted the zone, so the fit is now waived. In exchange the
    // margin falls to 100 where the context is loose or a letter's own reading fits; the candidate
    // must then have a strictly smaller distance.
    if (t.bothEmpty || (topFits && wanted != 8)) f = 100;
    for (int k = 1; k < c->candidateCount; ++k)
        if ((typeOf(c->candidates[k]) & wanted) && !(mr_ && inSet(mr_->rerankPassOver, c->candidates[k]))) {
            if (c->distances[k] * 100u < f * d0) PromoteCandidate(c->candidates, c->distances, k);
            return wanted;
        }
    return wanted;
}

// `T` is the class type of the glyph's best reading before the kind correction (after it with the Thai
// build's case twins).
void Merging::caseRules(ComponentRecord* c, ContextTypes* types, std::uint8_t T) {
    // Corrects a case that disagrees with its neighbours. A small glyph before a capital, with a
    // capital or nothing on its left, should be a capital; a capital after a small letter, with a
    // small letter or nothing on its right, should be small. The type comparisons are exact, so
    // digits and symbols do not trigger it.
    ContextTypes& t = *types;
    const std::uint8_t L = t.left, R = t.right;
    const std::uint16_t top = c->candidates[0];
    const LineRecognizerState* s = c_->state;
    auto alternate = [&](std::uint16_t k) { return s && IsConfusionAlternate(*s, top, k); };
    const bool capitalWanted = T == kLower && (L == 0 || L == kUpper) && R == kUpper;
    const bool lowerWanted = T == kUpper && L == kLower && (R == 0 || R == kLower);
    if (!capitalWanted && !lowerWanted) return;
    const std::uint8_t want = capitalWanted ? kUpper : kLower;
    const bool twins = mr_ && mr_->caseTwins;
    if (mr_ && mr_->caseAfterRerank) {
        // The character rules see the context this rule assumed.
        if (capitalWanted) t.right = kUpper;
        if (lowerWanted) t.left = kLower;
    }
    // A capital whose two cases look alike is its small twin whatever the distances.
    const std::uint16_t twin = mr_ && mr_->lowerTwin    ? mr_->lowerTwin(top)
                               : top >= 26 && top <= 51 ? static_cast<std::uint16_t>(top - 26)
                                                        : top;
    // Bit 1 of the shape flags marks classes whose two cases look alike. Where the build supplies
    // no twin function, class 28 has twin 2, and a class outside 26 to 51 is its own twin.
    const bool alike = twins && lowerWanted && (shapeOf(top) & 1);
    int slant = -1;
    for (int k = 1; k < c->candidateCount; ++k) {
        const std::uint16_t ck = c->candidates[k];
        const bool twinListed = alike && ck == twin;
        if (!twinListed && !((typeOf(ck) == want || inSet(punctuation_, ck)) && fits(ck, c))) continue;
        // A capital is not read as a solidus unless the ink really leans.
        if (lowerWanted && !p_.alphanumeric && !mr_ && ck == cls('/')) {
            if (slant < 0) {
                int up = 0;
                slant = c->bitmap ? MeasureGlyphSlant(c->bitmap, c->width(), c->height(), &up) : 0;
            }
            if (slant < 100) continue;
        }
        // The factor is in tenths: 11 with one side known, 12 with both, and one more if the
        // present reading misfits its zone or the candidate is a known confusion of it. From a
        // best distance of 1000 the limits are 1100, 1200 and at most 1300.
        std::uint32_t factor = (capitalWanted ? L == 0 : R == 0) ? 11 : 12;
        if (!fits(top, c) || alternate(ck)) ++factor;
        if (c->distances[k] * 10u < c->distances[0] * factor || (twins && lowerWanted && ck == twin)) {
            PromoteCandidate(c->candidates, c->distances, k);
            return;
        }
        // As in `rerank`, the first suitable candidate that fails on distance ends the search.
        break;
    }
    // A small letter was wanted but nothing was promoted. A look-alike capital is renamed in place
    // and keeps its distance; any other keeps its reading and has `caseFit` cleared, which `run`
    // had set to 1 at the start of the visit.
    if (!lowerWanted) return;
    if (alike)
        c->candidates[0] = twin;
    else
        c->caseFit = 0;
}

// Italic lines always; the Western European build also an upright "Te/" at a word's end.
bool Merging::slashRuleApplies(const ComponentRecord* c, const ComponentRecord* previous) const {
    if (italic_) return true;
    if (!mr_ || !mr_->slashAfterTe) return false;
    const ComponentRecord* e = previous;
    const ComponentRecord* t = e ? e->previous : nullptr;
    if (!e || e->space || !(Reads(p_, e, 'e') || Reads(p_, e, 'E'))) return false;
    if (!t || t->space || !(Reads(p_, t, 'T') || Reads(p_, t, 't'))) return false;
    const ComponentRecord* n = c->next;
    // The word ends here, or the last known right-hand type was not a letter.
    return !n || n->space || !(lastRight_ & 1);
}

bool Merging::lineHasAddress() const {
    // An at sign or three w in a row count as an address. A space sets the run back to 0, so the
    // three must be adjacent.
    int run = 0;
    for (const ComponentRecord* r = G_->firstChild; r; r = r->next) {
        if (!r->space && Reads(p_, r, '@')) return true;
        run = (!r->space && (Reads(p_, r, 'w') || Reads(p_, r, 'W'))) ? run + 1 : 0;
        if (run == 3) return true;
    }
    return false;
}

// The punctuation rule of the glyph's class; true when it joined the glyph with its right neighbour.
bool Merging::punctuationRule(ComponentRecord* c, ComponentRecord* previous) {
    // The build's own rule comes first. When it returns true the glyph is finished, and false goes
    // back to `run` because nothing was joined.
    if (mr_ && mr_->punctuationRule) {
        const MergeRuleCall call{c_, pool_, c, previous, 0, 0, lastRight_, c->zoneFlags, H_, W_, italic_};
        if (mr_->punctuationRule(call)) return false;
    }
    // The vertical bounds may come in either order, so the height is taken from their absolute
    // difference; the 1 counts both end rows.
    const int h = (c->yMax > c->yMin ? c->yMax - c->yMin : c->yMin - c->yMax) + 1;
    const int w = c->xMax - c->xMin + 1;
    const std::uint32_t ink = c->pixelCount;
    if (Reads(p_, c, '.')) {
        // A full stop much taller than wide is probably a comma. At a width of 4, a height of 10
        // takes any listed comma, a height of 7 takes one of close distance, and a height of 6
        // leaves the full stop.
        if (2 * h >= 5 * w)
            PromoteIfPresent(c, cls(','));
        else if (3 * h > 5 * w)
            near(c, cls(','), 15);
    } else if (Reads(p_, c, ',')) {
        // The percentage of the box that is inked. A flat comma filled above 65 or a slightly
        // taller one filled to 86 has no visible tail and may become a full stop: 21 pixels in a
        // box 6 wide and 5 high give 70.
        const std::uint32_t fill = ink * 100 / static_cast<std::uint32_t>(h * w);
        if ((h <= w && fill > 65) || (3 * h <= 5 * w && fill >= 86))
            near(c, cls('.'), 15);
        else if (c->zoneFlags & 0x80)
            mr_ ? WriteOverLastCandidate(c, cls('\'')) : SetClassOnTop(c, cls('\''));
    } else if (Reads(p_, c, '-')) {
        // The division truncates: 12 by 10 gives 12 and stays a hyphen, 11 by 10 gives 11 and is
        // treated as a dot. Address lines are exempt, since a short hyphen can be genuine there.
        if (w * 10 / h > 11) return false;
        if (!address_) address_ = lineHasAddress();
        if (!address_) mr_ ? WriteOverLastCandidate(c, cls('.')) : SetClassOnTop(c, cls('.'));
    } else if (Reads(p_, c, '/') && !slashRuleApplies(c, previous)) {
        if (mr_ && mr_->uprightSlashAfterSpace && 2 * w < h && previous && previous->space)
            PromoteIfPresent(c, cls('l'));
    } else if (Reads(p_, c, '/') && c->bitmap) {
        int up = 0;
        const int S = MeasureGlyphSlant(c->bitmap, w, h, &up);
        int k = -1;
        for (int i = 0; i < c->candidateCount; ++i)
            if (c->candidates[i] == cls('i')) k = i;
        bool promoted = false;
        if (S < 200 && k > 0) {
            // The row counts must show one block of ink, a gap of at least two rows and a second
            // block that runs unbroken to the last row and covers more than a tenth of the height.
            // That is a stem with a dot, so the i is promoted.
            std::vector<std::uint16_t> rows(static_cast<std::size_t>(h), 0);
            RowInkCounts(c->bitmap, w, h, rows.data());
            int y1 = 0;
            while (y1 < h && !rows[y1])
                ++y1;
            int y2 = y1;
            while (y2 < h && rows[y2])
                ++y2;
            int y3 = y2;
            while (y3 < h && !rows[y3])
                ++y3;
            bool solidTop = y3 < h;
            for (int y = y3; y < h && solidTop; ++y)
                solidTop = rows[y] != 0;
            if (y2 < h && y3 < h && solidTop && h < (h - y3) * 10 && y3 - y2 > 1) {
                PromoteCandidate(c->candidates, c->distances, k);
                promoted = true;
            }
        }
        // A slant above 189 or a box wider than about 10/19 of its height confirms the solidus.
        if (S > 189 || promoted || w * 19 >= h * 10) return false;
        const ComponentRecord* prev = previous;
        // After a symbol a smaller slant suffices: above 150, or above 120 if that symbol was read
        // with a distance under 1000.
        if (prev && !prev->space && typeOf(prev->candidates[0]) == kSymbol &&
            (S > 150 || (prev->distances[0] < 1000 && S > 120)))
            return false;
        const ContextTypes t = neighbours(c, previous);
        const std::uint8_t L = t.left, R = t.right;
        // Capitals around the stroke make it I, digits make it 1, and anything else l. The change
        // happens only if that class is among the candidates.
        char target = 'l';
        if (((L == 0 || L == kUpper) && R == kUpper) || (L == kUpper && R == 0))
            target = 'I';
        else if ((R == 8 && (L == 0 || L == 8)) || (L == 8 && R == 0))
            target = '1';
        for (int i = 0; i < c->candidateCount; ++i)
            if (c->candidates[i] == cls(target)) {
                PromoteCandidate(c->candidates, c->distances, i);
                break;
            }
    } else if (Reads(p_, c, '(')) {
        ComponentRecord* n = c->next;
        const int gap = n ? n->xMin - c->xMax : 0;
        // An opening and a closing parenthesis less than a quarter of `H_` apart may be the halves
        // of one round glyph. A gap below 2 makes `MergeGlyphPair` skip its distance test.
        if (n && !n->space && Reads(p_, n, ')') && gap < (H_ >> 2)) {
            const std::uint16_t list[3] = {cls('0'), cls('O'), cls('o')};
            return MergeGlyphPair(c_, pool_, c, n, H_, W_, list, 3, gap < 2, false, italic_);
        }
        // A closing parenthesis further along the line justifies this one. Without it, a
        // parenthesis after "Te" or "te" is read as l.
        for (const ComponentRecord* r = c; r; r = r->next)
            if (!r->space && Reads(p_, r, ')')) return false;
        const ComponentRecord* e = previous;
        if (e && !e->space && Reads(p_, e, 'e') && e->previous && !e->previous->space &&
            (Reads(p_, e->previous, 'T') || Reads(p_, e->previous, 't')))
            SetClassOnTop(c, cls('l'));
    } else if (mr_ && Reads(p_, c, ';')) {
        semicolonRule(c);
    } else if (mr_ && mr_->apostropheAsStroke && Reads(p_, c, '\'')) {
        const ComponentRecord* line = c->parent;
        if (c->next && (lastRight_ & 1) && line && 2 * c->yMin < line->yMin + line->yMax &&
            !PromoteIfPresent(c, cls('r')))
            c->candidates[0] = cls('I');
    }
    return false;
}

// A semicolon whose two parts are of a size reads as a colon when that is close.
void Merging::semicolonRule(ComponentRecord* c) {
    int k = -1;
    for (int i = 0; i < c->candidateCount && k < 0; ++i)
        if (c->candidates[i] == cls(':')) k = i;
    // The colon must be listed with a distance under 1.3 times the best: at 1000 for the
    // semicolon, 1299 qualifies and 1300 does not.
    if (k < 0 || !(13u * c->distances[0] > 10u * c->distances[k]) || !c->bitmap) return;
    const int w = c->width(), h = c->height();
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(h), 0);
    RowInkCounts(c->bitmap, w, h, rows.data());
    auto nextRow = [&](int from, bool ink) {
        while (from < h && (rows[from] != 0) != ink)
            ++from;
        return from;
    };
    // The rows from `a` to `b` hold the first block of ink and those from `cc` to `d` the second.
    // With no blank row after the first block there are no two parts to compare.
    const int a = nextRow(0, true), b = nextRow(a, false);
    if (b == h) return;
    const int cc = nextRow(b, true), d = nextRow(cc, false);
    std::int64_t s1 = 0, s2 = 0;
    for (int y = a; y < b; ++y)
        s1 += rows[y];
    for (int y = cc; y < d; ++y)
        s2 += rows[y];
    const int D = std::abs((d - cc) - (b - a));
    // `D` is the difference in height of the parts. Up to 2 rows always passes; a larger one
    // passes if it is under a fifth of the glyph's height and the ink differs by less than a
    // quarter of the smaller part. Inks of 12 and 14 pass, as 8 < 12.
    const bool colon = 5 * D < h ? 4 * std::llabs(s2 - s1) < std::min(s1, s2) || D < 3 : D <= 2;
    if (colon && k > 0) PromoteCandidate(c->candidates, c->distances, k);
}

bool Merging::run() {
    // `p` is the record visited before c; pieces cut off in front of c are not visited in this call.
    ComponentRecord* p = nullptr;
    for (ComponentRecord* c = G_->firstChild; c;) {
        // Spaces and unread records have no reading to correct, but they still become the previous
        // record for the next glyph.
        if (c->space || c->candidateCount == 0) {
            p = c;
            c = c->next;
            continue;
        }
        // With merge rules the left neighbour is the record last visited; otherwise it is the one
        // now linked before `c`, which may be a piece that was just cut off.
        ComponentRecord* previous = mr_ ? p : c->previous;
        c->caseFit = 1;
        const std::uint16_t top = c->candidates[0];
        if (!p_.alphanumeric && inSet(punctuation_, top)) {
            if (punctuationRule(c, previous)) continue;  // joined: examined again
            p = c;
            c = c->next;
            continue;
        }
        // Kept to notice whether the stroke rules joined or cut the glyph.
        const int width = c->width();
        ContextTypes t = neighbours(c, previous);
        lastRight_ = t.right;
        std::uint8_t wanted = 0;
        if (t.left || t.right) {
            const std::uint8_t T = typeOf(top);
            wanted = rerank(c, previous, t);
            // The case rules get the type from before the re-ranking only in builds with merge
            // rules that do not set `caseAfterRerank`.
            caseRules(c, &t, mr_ && !mr_->caseAfterRerank ? T : typeOf(c->candidates[0]));
        }
        // The rules run even when both sides are empty. A false result abandons the rest of the
        // line and becomes the result of the whole pass.
        if (!ApplyStrokeGlyphRules(c_, pool_, c, wanted, c->zoneFlags, t.left, t.right, H_, W_, italic_,
                                   t.leftSkipped, pass_, image_))
            return false;
        // A changed width means a changed glyph, so the same record is examined again with fresh
        // neighbours before the pass moves on.
        if (c->width() != width) continue;
        p = c;
        c = c->next;
    }
    return true;
}

}  // namespace

// For callers that need the context alone. The object has neither pool nor line here, so nothing
// but `neighbours` may be called on it; that method is const and writes to none of the records,
// which is why the cast does no harm.
ContextTypes NeighbourContextTypes(const LineRecognitionContext* context, const ComponentRecord* component) {
    LineRecognitionContext* mutableContext = const_cast<LineRecognitionContext*>(context);
    Merging m(mutableContext, nullptr, nullptr, context->state ? context->state->classType : nullptr, 0, 0,
              0);
    return m.neighbours(component);
}

// The caller names both neighbours, so the context can be asked for a glyph as if others stood
// beside it, for instance during a trial cut or join.
ContextTypes FindMergeNeighbourTypes(const LineRecognitionContext* context, const ComponentRecord* component,
                                     const ComponentRecord* left, const ComponentRecord* right,
                                     const std::uint8_t* classType) {
    Merging m(const_cast<LineRecognitionContext*>(context), nullptr, nullptr, classType, 0, 0, 0);
    return m.neighbours(component, left, right);
}

// `F` is in tenths and gains one for a best distance under 1400. With 15, a best distance of 1000
// admits a candidate below 1600, while 2000 admits one below 3000. The result tells whether the
// class was moved to the top; it is false if it already stood there.
bool PromoteIfClose(ComponentRecord* c, std::uint16_t k0, std::uint32_t F) {
    if (c->candidateCount < 2) return false;
    for (int k = 1; k < c->candidateCount; ++k) {
        if (c->candidates[k] != k0) continue;
        const std::uint32_t d0 = c->distances[0], dk = c->distances[k];
        const bool close = d0 < 1400 ? d0 * (F + 1) > dk * 10 : d0 * F > dk * 10;
        if (!close) return false;
        PromoteCandidate(c->candidates, c->distances, k);
        return true;
    }
    return false;
}

// The same test without the extra tenth: at 1000 and 15 the limit is 1500.
bool PromoteIfCloseExact(ComponentRecord* c, std::uint16_t k0, std::uint32_t F) {
    for (int k = 1; k < c->candidateCount; ++k) {
        if (c->candidates[k] != k0) continue;
        if (!(c->distances[0] * F > c->distances[k] * 10u)) return false;
        PromoteCandidate(c->candidates, c->distances, k);
        return true;
    }
    return false;
}

// Distance plays no part here. Position 0 is not searched, so a class already on top gives false.
bool PromoteIfPresent(ComponentRecord* c, std::uint16_t k0) {
    if (c->candidateCount < 2) return false;
    for (int k = 1; k < c->candidateCount; ++k)
        if (c->candidates[k] == k0) {
            PromoteCandidate(c->candidates, c->distances, k);
            return true;
        }
    return false;
}

// Unlike the `PromoteIf` functions this one always succeeds if there is at least one candidate: a
// class that is not listed displaces the last entry.
void SetClassOnTop(ComponentRecord* c, std::uint16_t x) {
    if (c->candidateCount == 0) return;
    for (int k = 0; k < c->candidateCount; ++k)
        if (c->candidates[k] == x) {
            if (k) PromoteCandidate(c->candidates, c->distances, k);
            return;
        }
    WriteOverLastCandidate(c, x);
}

void WriteOverLastCandidate(ComponentRecord* c, std::uint16_t x) {
    if (c->candidateCount == 0) return;
    // The last candidate is sacrificed, so the count stays the same; with a single candidate that
    // is the reading itself. Distance 1 makes the new class beat practically any later margin
    // test.
    const int last = c->candidateCount - 1;
    c->candidates[last] = x;
    c->distances[last] = 1;
    PromoteCandidate(c->candidates, c->distances, last);
}

// Measures the lean in thousandths: of the inner ink pixels, those with ink at (x+1, y+1) less
// those with ink at (x+1, y-1). With 50 pixels, 20 and 5 give 300. Ink is the value 0. Glyphs
// under 3 pixels in either direction have no inner pixels and give 0.
int MeasureGlyphSlant(const std::uint8_t* b, int w, int h, int* upRight) {
    *upRight = 0;
    if (h < 3) return 0;
    auto ink = [&](int x, int y) { return x >= 0 && x < w && b[static_cast<std::size_t>(y) * w + x] == 0; };
    int n = 0, d = 0, u = 0;
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            if (!ink(x, y)) continue;
            ++n;
            if (ink(x + 1, y - 1)) ++d;
            if (ink(x + 1, y + 1)) ++u;
        }
    if (n == 0) return 0;
    *upRight = u;
    return (u - d) * 1000 / n;
}

// Tries to read two neighbouring glyphs as one. The parts are left as they are until the joint
// reading has passed every test; a refusal frees the joint bitmap and returns false, and success
// hands it to `CommitGlyphJoin`.
bool MergeGlyphPair(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* A,
                    ComponentRecord* B, int H, int W, const std::uint16_t* list, int n, bool close,
                    bool mustBeF, int italic) {
    const Profile& p = *context->profile;
    if (!A->bitmap || !B->bitmap) return false;
    std::int16_t boxA[4] = {A->xMin, A->yMax, A->xMax, A->yMin},
                 boxB[4] = {B->xMin, B->yMax, B->xMax, B->yMin};
    std::int16_t box[4];
    std::uint8_t* u = UnionGlyphBitmap(box, boxA, A->bitmap, boxB, B->bitmap);
    if (!u) return false;
    CandidateBlock r;
    if (!ClassifyGlyphImage(context, u, box, &r, W, H, 3)) {
        std::free(u);
        return false;
    }
    // The zone is judged from the outer neighbours, A's left and B's right, as the joint glyph
    // will stand between those.
    const std::uint16_t zone =
        ZoneFlagsOfBox(p, Box{box[0], box[1], box[2], box[3]}, A->previous, B->next, context->lines,
                       context->characterWidth, context->characterHeight, p.secondGeneration ? 0 : italic);
    // The second-generation builds take the joint glyph on the zone-fitting distance alone, unless the
    // build also takes a well read joint glyph of two parts that nearly touch.
    const std::uint16_t closeBound =
        p.secondGeneration ? (p.mergeRules ? p.mergeRules->closeJoinDistance : 0) : 1899;
    // A second way in: a joint glyph read well by plain distance is taken even with a poor zone
    // score, if the parts are at most 2 apart. A bound of 0 turns this off.
    const bool closeRead = closeBound && r.distances[0] <= closeBound && B->xMin - A->xMax <= 2;
    if (!close && FittingCandidateScore(p, r.classes, r.distances, r.count, zone) >= 2100 && !closeRead) {
        std::free(u);
        return false;
    }
    if (mustBeF && CodeOf(p, r.classes[0]) != 'F') {
        std::free(u);
        return false;
    }
    auto listed = [&](std::uint16_t k) {
        for (int i = 0; i < n; ++i)
            if (list[i] == k) return true;
        return false;
    };
    // The list states a preference, not a condition. If the best class is not on it, up to `n`
    // listed candidates get a tenth off their distance and move up to their new place. With 1000
    // on top, a listed class at 1080 drops to 972 and wins.
    if (list && n > 0 && !listed(r.classes[0]) && r.count >= 2) {
        int met = 0;
        for (int k = 1; k < r.count && met < n; ++k) {
            if (!listed(r.classes[k])) continue;
            ++met;
            r.distances[k] = static_cast<std::uint16_t>(r.distances[k] * 9 / 10);
            int pos = k;
            for (int q = 0; q < k; ++q)
                if (r.distances[q] > r.distances[k]) {
                    pos = q;
                    break;
                }
            if (pos < k) {
                const std::uint16_t kc = r.classes[k], kd = r.distances[k];
                // Only the entries from `pos` to `k` shift, so the candidates still to be visited
                // keep their places.
                for (int q = k; q > pos; --q) {
                    r.classes[q] = r.classes[q - 1];
                    r.distances[q] = r.distances[q - 1];
                }
                r.classes[pos] = kc;
                r.distances[pos] = kd;
            }
        }
    }
    CommitGlyphJoin(pool, A, B, nullptr, box, u, r, zone);
    return true;
}

bool MergeBrokenGlyphs(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* group,
                       const std::uint8_t* classType, int H, int W, int italic, int pass,
                       const ocr::OcrImage* image) {
    return Merging(context, pool, group, classType, H, W, italic, pass, image).run();
}

void FixAddressPunctuation(const LineRecognitionContext* context, ComponentRecord* G, ComponentPool* pool,
                           int W) {
    const Profile& p = *context->profile;
    // Such a profile is left untouched.
    if (p.alphanumeric) return;  // no solidus, comma, full stop or at sign to repair
    auto cls = [&](char c) { return ClassOfCode(p, static_cast<std::uint8_t>(c)); };
    auto isW = [&](const ComponentRecord* r) { return !r->space && (Reads(p, r, 'w') || Reads(p, r, 'W')); };
    ComponentRecord* start = nullptr;
    bool at = false;
    int run = 0;
    const bool narrowAt = p.mergeRules && p.mergeRules->narrowAtSign;
    for (ComponentRecord* r = G->firstChild; r; r = r->next) {
        // Second-generation builds without the western address rule do not accept an at sign that
        // is the very first record of the line.
        const bool atAnywhere = !p.secondGeneration || (p.mergeRules && p.mergeRules->westernAddress);
        // A build with `narrowAtSign` wants a record on both sides and a width under one and a
        // half times `W`: with 20, at most 29.
        const bool atFits = !narrowAt || (r->previous && r->next && 2 * r->width() < 3 * W);
        if (!r->space && Reads(p, r, '@') && (r->previous || atAnywhere) && atFits) {
            start = r;
            at = true;
            break;
        }
        run = isW(r) ? run + 1 : 0;
        if (run == 3) {
            // Steps back to the first w of the run. Both links exist, because three consecutive
            // records were just counted.
            start = r->previous->previous;
            break;
        }
    }
    if (!start) return;
    if (!at) {
        ComponentRecord* P = start->previous;
        ComponentRecord* Q = P ? P->previous : nullptr;
        if (P && Q && !P->space && !Q->space) {
            auto stroke = [&](const ComponentRecord* r) {
                return Reads(p, r, '1') || Reads(p, r, 'I') || Reads(p, r, 'l') || Reads(p, r, '|');
            };
            // Both glyphs are judged before either is rewritten, so changing `P` cannot influence
            // the decision on `Q`.
            const bool pStroke = stroke(P), qStroke = stroke(Q);
            const bool pSlash = Reads(p, P, '/'), qSlash = Reads(p, Q, '/');
            if (pStroke && (qSlash || qStroke)) SetClassOnTop(P, cls('/'));
            if (qStroke && (pSlash || pStroke)) SetClassOnTop(Q, cls('/'));
        }
    }
    // Narrow spaces beside a full stop or at sign go: over the line for an at sign, from the run's first w
    // on; then the commas inside the address (not one that ends it) read as full stops, and spaces beside
    // those go too.
    auto removeNarrowSpaces = [&]() {
        for (ComponentRecord* s = at ? G->firstChild : start; s;) {
            // Fetched first, because `s` may be deleted below.
            ComponentRecord* next = s->next;
            // Narrow means less than 0.8 of `W`: with 20, widths up to 15.
            if (s->space && s->width() * 10 < 8 * W) {
                auto mark = [&](const ComponentRecord* r) {
                    return r && !r->space && (Reads(p, r, '.') || Reads(p, r, '@'));
                };
                if (mark(s->previous) || mark(s->next)) DeleteComponent(pool, s);
            }
            s = next;
        }
    };
    // Done before the start of the address is looked up, since removing spaces can extend the word
    // to the left.
    if (!p.secondGeneration) removeNarrowSpaces();
    ComponentRecord* first = start;
    while (first->previous && !first->previous->space)
        first = first->previous;
    bool changed = false;
    // A comma followed by a space or the line's end closes the address and stays a comma.
    for (ComponentRecord* r = first; r && !r->space; r = r->next)
        if (Reads(p, r, ',') && r->next && !r->next->space) {
            SetClassOnTop(r, cls('.'));
            changed = true;
        }
    if (p.mergeRules && p.mergeRules->westernAddress) {
        // A mail address loses the narrow spaces beside its full stops and at sign; a web address keeps its
        // spaces.
        if (at) removeNarrowSpaces();
    } else if (p.secondGeneration) {
        // Every narrow space of a mail address line goes, and those after the www run.
        for (ComponentRecord* s = at ? G->firstChild : start; s;) {
            ComponentRecord* next = s->next;
            if (s->space && s->width() * 10 < 8 * W) DeleteComponent(pool, s);
            s = next;
        }
    } else if (changed) {
        // The first sweep saw these marks as commas and left the spaces beside them, so it is
        // repeated now that they read as full stops.
        removeNarrowSpaces();
    }
}

}  // namespace alphaline
