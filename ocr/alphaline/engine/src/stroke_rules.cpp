// The rules that tell stroke glyphs apart (l, I, 1, the vertical line, J; i and j; 7 against 1; a few
// look-alikes) by their neighbours, zones and the glyph's own profile, and the joins a stroke starts.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_merging.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/line_geometry.h"
#include "glyph_cut_trials.h"

namespace alphaline {

using pieces::CodeOf;
using pieces::Reads;

namespace {

// A null table, or a class at or beyond kMaxClasses, counts as not in the set, so a build that
// leaves an optional table out simply gets no match and the callers need no check of their own.
bool inSet(const std::uint8_t* set, std::uint16_t k) {
    return set && k < kMaxClasses && set[k];
}

// Returns a rank in the candidate list, or -1. Callers that start at 1 skip the best reading, so
// their test k < 1 means that the class is no alternative reading of the glyph.
int findFrom(const ComponentRecord* c, std::uint16_t k, int from) {
    for (int i = from; i < c->candidateCount; ++i)
        if (c->candidates[i] == k) return i;
    return -1;
}

// The 1-or-7 test: `toSeven` asks whether a 1 is really a 7, else whether a 7 is really a 1. With
// `plainBar` the bar starts at the first row from the top of more than 3 ink pixels, however much ink the
// row below it holds.
bool oneOrSeven(const ComponentRecord* c, int italic, bool toSeven, bool plainBar) {
    const int w = c->width(), h = c->height();
    if (!c->bitmap || h < 2) return false;
    std::vector<std::uint16_t> r(static_cast<std::size_t>(h), 0);
    RowInkCounts(c->bitmap, w, h, r.data());
    // Row 0 is the bottom row, so the stem is first taken as the lower two thirds. From the middle
    // up it ends early at a row whose upper neighbour holds at least three times its ink. With h =
    // 30 and stem rows of 4 pixels, a row 17 of 12 pixels sets m to 16, and rows 0 to 15 make up
    // the stem.
    int m = 2 * h / 3;
    if (m == 0) return false;
    std::uint32_t stem = 0;
    for (int y = 0; y < m; ++y) {
        if (y >= h / 2 && y + 1 < h && r[y + 1] >= 3 * r[y]) {
            m = y;
            break;
        }
        stem += r[y];
    }
    if (m == 0) return false;
    // M is the mean ink of a stem row times ten. B is scaled so that B >= 160 * M asks for a
    // widest row of about three mean stem rows: with a mean of 4, M is 40 and the limit 6400,
    // which 13 pixels reach (6890) and 12 do not (6360).
    const std::int64_t M = static_cast<std::int64_t>(stem) * 10 / m;
    const std::int64_t B = static_cast<std::int64_t>(*std::max_element(r.begin(), r.end())) * 10 * 53;
    int U = 0;
    // The slant is taken over the stem rows and one row above them, so that the bar of a 7 has
    // little part in it. U chooses the limit for upright type below.
    const int S = MeasureGlyphSlant(c->bitmap, w, std::min(h, m + 1), &U);
    bool started = false;
    std::int64_t n = 0, ink = 0;
    // Walks down from the top row to gather the bar. Unless plainBar is set, the bar cannot start
    // at a row whose lower neighbour holds over four mean stem widths more ink. Once started, it
    // ends at the stem or where the ink falls by a mean stem width or more from one row to the
    // next, and that last row still counts.
    for (int y = h - 1; y >= 1;) {
        if (!started && r[y] >= 4 && (plainBar || (static_cast<int>(r[y - 1]) - r[y]) * 10 <= 4 * M))
            started = true;
        if (started) {
            ++n;
            ink += r[y];
        }
        if (y - 1 < m) break;
        if (started && !((static_cast<int>(r[y]) - r[y - 1]) * 10 < M)) break;
        --y;
    }
    if (n == 0) return false;
    const std::int64_t T = ink * 10 / n;
    // Divides thick stems from thin ones: M above 5h/3 means a mean stem width of more than about
    // a sixth of the height. A thick stem is judged by the widest row and a bar of twice the stem,
    // a thin one by a bar of about three and a half stems (three and a third in italics). An M
    // equal to h53 passes neither test, so the reading stays.
    const std::int64_t h53 = 5 * h / 3;
    const int s = U < 20 ? 120 : 70;
    // The slant limits of the two directions do not overlap (above s against below s, 201 and up
    // against under 200), so one glyph cannot pass both as a 1 to become a 7 and as a 7 to become
    // a 1.
    if (toSeven) {
        const bool wide = B >= 160 * M && M > h53 && T >= 2 * M;
        return italic ? S >= 201 && (wide || (M < h53 && 21 * T > 70 * M))
                      : S > s && (wide || (M < h53 && 18 * T >= 63 * M));
    }
    const bool narrow = B <= 160 * M && M > h53 && T <= 2 * M;
    return italic ? S < 200 && (narrow || (M < h53 && 21 * T < 70 * M))
                  : S < s && (narrow || (M < h53 && 18 * T <= 63 * M));
}

// How sharply a column profile bends at x over a distance d: (|v[x + d] + v[x - d] - 2 v[x]| / v[x])^2
// (integer division), or 1000 where the distance leaves the profile or the column is empty.
std::int64_t profileBend(const std::vector<std::uint16_t>& v, int x, int d) {
    // With v[x] = 4 and neighbours of 10 and 12 the quotient is 14 / 4 = 3 and the result 9. The
    // division drops fractions, so a bend smaller than the column's own value gives 0.
    const int w = static_cast<int>(v.size());
    if (x - d < 0 || x + d >= w || v[x] == 0) return 1000;
    const std::int64_t q = std::abs(v[x + d] + v[x - d] - 2 * v[x]) / v[x];
    return q * q;
}

// Holds the context of one glyph while its rules run; an object is made for a single glyph and
// then dropped. L_ and R_ carry the same type codes that typeOf() returns: bit 1 marks a letter, 3
// a small letter, 5 a capital, 8 a digit, 16 a symbol and 0 nothing known. Promotions change the
// glyph's candidate list in place, so the order of the tests decides which reading wins.
class StrokeRules {
  public:
    // The context must have a profile, since it is bound by reference here. mr_ is read through p_
    // and so has to stay declared after it. A null mr_ is normal and marks a profile without merge
    // rules.
    StrokeRules(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* c, std::uint8_t wanted,
                std::uint16_t zone, std::uint8_t L, std::uint8_t R, int H, int W, int italic,
                bool leftSkipped, int pass, const ocr::OcrImage* image)
        : ctx_(context),
          p_(*context->profile),
          pool_(pool),
          c_(c),
          wanted_(wanted),
          zone_(zone),
          L_(L),
          R_(R),
          H_(H),
          W_(W),
          italic_(italic),
          leftSkipped_(leftSkipped),
          pass_(pass),
          image_(image),
          mr_(p_.mergeRules) {}
    // The rules for profiles without merge rules. shared() also sends j, =, [ and 7 through here,
    // so those cases have to work with mr_ set as well as null.
    void run();
    // False when a build's rule ran out of memory.
    bool runSecond();

  private:
    std::uint16_t cls(char c) const { return ClassOfCode(p_, static_cast<std::uint8_t>(c)); }
    bool within(char c, std::uint32_t factor) { return near(cls(c), factor); }
    // The single place where the closeness test is chosen: a build with merge rules may ask for
    // the exact variant, and without merge rules PromoteIfClose is used. within() comes through
    // here too, so a change reaches both sets of rules.
    bool near(std::uint16_t k, std::uint32_t factor) {
        return mr_ && mr_->exactNearFactor ? PromoteIfCloseExact(c_, k, factor)
                                           : PromoteIfClose(c_, k, factor);
    }
    bool present(char c) { return PromoteIfPresent(c_, cls(c)); }
    bool plainBar() const { return mr_ && mr_->plainBarStart; }
    // Gives 0 for a missing record, a space, a context without state or a class outside the
    // profile, so the rules see these as neither letter nor digit.
    std::uint8_t typeOf(const ComponentRecord* r) const {
        return r && !r->space && ctx_->state && r->candidates[0] < p_.classCount
                   ? ctx_->state->classType[r->candidates[0]]
                   : 0;
    }
    bool isLetter(const ComponentRecord* r) const { return (typeOf(r) & 1) != 0; }
    bool absentOrSpace(const ComponentRecord* r) const { return !r || r->space; }
    // strchr also finds the terminating zero, so a glyph whose class has no character code is
    // turned down together with the vowels. A y or an accented vowel, not being in the list,
    // passes as a consonant.
    bool consonantOrDigit(const ComponentRecord* r) const {
        const std::uint8_t t = typeOf(r);
        if (!(t & 1) && t != 8) return false;
        const char code = CodeOf(p_, r->candidates[0]);
        return !std::strchr("aeiouAEIOU", code);
    }
    bool afterF() const;
    bool solidusTest();
    void stepC();
    void stepD();
    bool join(const std::uint16_t* list, int n, bool closeByGap, bool lessThan, bool mustF);
    bool reads(const ComponentRecord* r, char c) const { return r && !r->space && Reads(p_, r, c); }
    bool readsClass(const ComponentRecord* r, const std::uint8_t* set) const {
        return r && !r->space && r->candidateCount > 0 && inSet(set, r->candidates[0]);
    }
    // A missing neighbour or a space passes as "no letter". Rules that need a real record there
    // test the pointer themselves.
    bool noLetter(const ComponentRecord* r) const { return absentOrSpace(r) || !isLetter(r); }
    void digitTail();
    void lRule();
    void smallIRule();
    void barRule();
    bool shared(char top);
    void iRule();
    void closeBracketRule();
    void zRule();
    void sixRule();
    void cutWideLetter();
    void splitWideLetter();
    void cutIntoPieces(const std::vector<int>& cuts);
    void splitInTwo(int cut);
    // Packs the glyph's state for the callbacks of a build. The values are given by position, so
    // their order must follow the fields of MergeRuleCall. `failed` points at a local of
    // runSecond(), so a callback must not keep it after it returns.
    MergeRuleCall call(bool* failed) const {
        MergeRuleCall c{ctx_, pool_, c_, c_->previous, wanted_, L_, R_, zone_, H_, W_, italic_};
        c.pass = pass_;
        c.image = image_;
        c.failed = failed;
        return c;
    }

    LineRecognitionContext* ctx_;
    const Profile& p_;
    ComponentPool* pool_;
    ComponentRecord* c_;
    std::uint8_t wanted_;
    std::uint16_t zone_;
    std::uint8_t L_, R_;
    int H_, W_, italic_;
    bool leftSkipped_;
    int pass_;
    const ocr::OcrImage* image_;
    const MergeRules* mr_;
};

// An I or 1 after f or F at a word's end: the l of "fl".
bool StrokeRules::afterF() const {
    const ComponentRecord* prev = c_->previous;
    if (!prev || prev->space || !(Reads(p_, prev, 'f') || Reads(p_, prev, 'F'))) return false;
    const ComponentRecord* next = c_->next;
    // The right side may also be a symbol, and the f itself must not follow a letter. So "fI" on
    // its own or before a full stop passes, while "ofI" does not.
    if (!(absentOrSpace(next) || R_ == 0 || R_ == 16)) return false;
    const ComponentRecord* before = prev->previous;
    return absentOrSpace(before) || !isLetter(before);
}

// Promotes "/" for an upright stroke that leans enough. True tells the caller to leave the other
// stroke rules out, since they would work on a glyph that is no longer read as a stroke.
bool StrokeRules::solidusTest() {
    if (italic_ || p_.alphanumeric) return false;
    const int k = findFrom(c_, cls('/'), 1);
    // The slash may be at most 1.3 times as far as the best reading: with a best distance of 1000,
    // 1300 passes and 1301 does not. The same 13 to 10 ratio guards several promotions below.
    if (k < 1 || c_->distances[0] * 13u < c_->distances[k] * 10u || !c_->bitmap) return false;
    const int w = c_->width(), h = c_->height();
    int U = 0;
    if (MeasureGlyphSlant(c_->bitmap, w, h, &U) < 75) return false;
    std::vector<std::uint16_t> depth(static_cast<std::size_t>(w), 0);
    TopInkDepths(c_->bitmap, w, h, depth.data());
    // A slash leaves its upper left corner empty, so the columns of the left quarter must have
    // their ink at least a third of the height down. With w = 8 and h = 30 these are columns 0 and
    // 1, each with a depth of 10 or more. Very narrow glyphs still have one column tested.
    const int q = std::max(1, w / 4);
    for (int x = 0; x < q && x < w; ++x)
        if (depth[x] < h / 3) return false;
    PromoteCandidate(c_->candidates, c_->distances, k);
    return true;
}

void StrokeRules::stepC() {
    if (wanted_ == 8)
        within('1', 30);
    else if (L_ != 8 && R_ != 8) {
        if (zone_ & 2) within('i', 15);
    } else
        within('1', 10);
    stepD();
}

// Tries to make one glyph of this one and the next, read as a class from `list`. A gap of a
// quarter of H_ or more rules the join out, while overlapping boxes give a negative gap and pass.
bool StrokeRules::join(const std::uint16_t* list, int n, bool closeByGap, bool lessThan, bool mustF) {
    ComponentRecord* next = c_->next;
    if (!next || next->space) return false;
    const int gap = next->xMin - c_->xMax;
    if (gap >= (H_ >> 2)) return false;
    bool close = false;
    // These only set the closeness flag handed to MergeGlyphPair; a gap that is not close still
    // goes on to it. For "<" with H_ = 70 a gap of 5 is close (5 * 14 = 70) and 6 is not; with H_
    // = 20 the second test still lets 3 pass.
    if (closeByGap) close = gap < 2;
    if (lessThan) close = gap * 14 <= H_ || gap < 4;
    return MergeGlyphPair(ctx_, pool_, c_, next, H_, W_, list, n, close, mustF, italic_);
}

// Joins a stroke with the neighbour that makes up the rest of a broken letter: a left arc and ")"
// give a round letter or zero, a stroke and "<" give K or k, a stroke and ":" give F. A successful
// join returns at once, so the later tests do not look at a neighbour that has been joined.
void StrokeRules::stepD() {
    if (p_.alphanumeric) return;  // no parenthesis, less-than sign or colon to join with
    ComponentRecord* next = c_->next;
    if (!next || next->space) return;
    if (c_->candidateCount > 1 && c_->candidates[1] == cls('(') && Reads(p_, next, ')')) {
        const std::uint16_t list[4] = {cls('0'), cls('O'), cls('o'), cls('D')};
        if (join(list, 4, true, false, false)) return;
    }
    if (Reads(p_, next, '<')) {
        const std::uint16_t list[2] = {cls('K'), cls('k')};
        if (join(list, 2, false, true, false)) return;
    }
    if ((!mr_ || mr_->colonJoin) && Reads(p_, next, ':')) {
        const std::uint16_t list[1] = {cls('F')};
        join(list, 1, false, false, true);
    }
}

void StrokeRules::run() {
    const char top = CodeOf(p_, c_->candidates[0]);
    const ComponentRecord* prev = c_->previous;
    const ComponentRecord* next = c_->next;
    // Taken before any promotion, so the 7 case compares against the distance the glyph came in
    // with.
    const std::uint32_t d0 = c_->distances[0];
    switch (top) {
        case 'I':
        case 'l':
        case '1':
        case '|':
        case 'J':
            // J and the bar skip the slash test here, while shared() applies it to all five
            // strokes.
            if (top != 'J' && top != '|' && solidusTest()) return;
            break;
        default:
            break;
    }
    switch (top) {
        case 'I':
            if (afterF()) {
                present('l');
                return;
            }
            if (L_ == 3 && R_ != 5)
                within('l', 30);
            else if (L_ && R_ == 3)
                within('l', 30);
            else if (R_ == 3) {
                const bool context =
                    prev && !prev->space &&
                    !inSet(p_.passes ? p_.passes->contextBreaker : nullptr, prev->candidates[0]);
                if (!context && next && !consonantOrDigit(next)) within('l', 11);
            }
            stepC();
            return;
        case 'l':
            lRule();
            stepC();
            return;
        case '|':
            barRule();
            stepD();
            return;
        case '1': {
            if (afterF()) {
                present('l');
                return;
            }
            if (L_ == 3 && R_ == 3) within('l', 25);
            const int k = findFrom(c_, cls('7'), 1);
            // A 1 without a close enough 7 among its readings leaves here, before stepD(), so no
            // join is tried for it.
            if (k < 1 || c_->distances[0] * 13u < c_->distances[k] * 10u) return;
            // Numeric means digits on both sides, or a digit on one side and no letter on the
            // other. "1" after a digit at the end of a number qualifies; between a digit and a
            // letter it does not.
            const bool numeric = (L_ == 8 && R_ == 8) || (!(L_ & 1) && !(R_ & 1) && (L_ == 8 || R_ == 8));
            if (!(zone_ & 64) && numeric && oneOrSeven(c_, italic_, true, plainBar()))
                PromoteCandidate(c_->candidates, c_->distances, findFrom(c_, cls('7'), 1));
            stepD();
            return;
        }
        case 'J':
            stepD();
            return;
        case 'i':
            if (zone_ & 8) within('j', 15);
            return;
        case 'j':
            if (!(zone_ & 8)) within('i', (zone_ & 64) ? 14 : 11);
            return;
        case 'O':
            if (L_ == 0 && R_ == 0 && prev && Reads(p_, prev, '(') && next && Reads(p_, next, ')'))
                present('0');
            return;
        case '^':
            if (!(zone_ & 16)) within('A', 20);
            return;
        case '[': {
            // A closing bracket later in the same word keeps the "[" as it is. The search stops at
            // a space, unlike the backward search for "]", which runs over spaces to the start of
            // the line.
            for (const ComponentRecord* r = next; r && !r->space; r = r->next)
                if (Reads(p_, r, ']')) return;
            bool promoted = false;
            if (zone_ & 64) {
                // The t is tried where no glyph follows or letters stand on both sides. Without
                // merge rules the factor is 15, and a build may set its own. The join with ")"
                // comes last and only if no promotion took place, as it relies on the glyph still
                // being a bracket.
                if (!(zone_ & 8) && (absentOrSpace(next) || ((L_ & 1) && (R_ & 1))))
                    promoted = within('t', mr_ ? mr_->narrowBracketT : 15);
            } else {
                promoted = within('E', 15);
            }
            if (!promoted && next && !next->space && Reads(p_, next, ')')) {
                const std::uint16_t list[4] = {cls('0'), cls('O'), cls('o'), cls('D')};
                join(list, 4, true, false, false);
            }
            return;
        }
        case '=':
            if (c_->width() < c_->height()) within(':', 20);
            return;
        case ']': {
            if (zone_ & 8) return;
            for (const ComponentRecord* r = prev; r; r = r->previous)
                if (!r->space && Reads(p_, r, '[')) return;
            if (wanted_ & 8) {
                within('1', 19);
            } else if (!(wanted_ & 1)) {
                // The better ranked of l and 1 decides alone: if it is too far from the best
                // reading, the loop still ends and the other one is not tried.
                for (int i = 1; i < c_->candidateCount; ++i)
                    if (c_->candidates[i] == cls('l') || c_->candidates[i] == cls('1')) {
                        if (c_->distances[0] * 13u > c_->distances[i] * 10u)
                            PromoteCandidate(c_->candidates, c_->distances, i);
                        break;
                    }
            } else if (L_ == 3 && R_ == 3) {
                present('l');
            } else if (L_ != 5) {
                within('l', 19);
            } else {
                // After a capital, the l is taken at any distance only where the capital starts
                // its word and a small letter or nothing follows, as in "A]so" for "Also".
                // Elsewhere it has to be close.
                const bool before = prev && prev->previous && !prev->previous->space;
                if (before || (R_ != 3 && next && !next->space))
                    within('l', 19);
                else
                    present('l');
            }
            return;
        }
        case '7': {
            const int k = findFrom(c_, cls('1'), 1);
            // A build can limit how far down the list the 1 may stand. Without merge rules any
            // rank will do.
            if (k < 1 || (mr_ && k > mr_->sevenToOneLimit)) return;
            const std::uint32_t dk = c_->distances[k];
            // A 1 that is itself well read, below 1600, is allowed up to 1.6 times the distance of
            // the 7 instead of 1.3. With d0 = 1000 a 1 at 1500 goes on to the shape test; with d0
            // = 1100 a 1 at 1700 does not.
            if (!(dk * 10 <= d0 * 13 || (dk < 1600 && dk * 10 < d0 * 16))) return;
            if (oneOrSeven(c_, italic_, false, plainBar()))
                PromoteCandidate(c_->candidates, c_->distances, k);
            return;
        }
        default:
            return;
    }
}

// "l" against "I" (capitals around, a word start before a consonant) and against "1" (the nearest glyph
// that is no symbol).
void StrokeRules::lRule() {
    const ComponentRecord* prev = c_->previous;
    const ComponentRecord* next = c_->next;
    // An F that starts a word is kept out of the capital rule, so that "Fl" before something other
    // than a small letter does not become "FI".
    const bool fBefore = reads(prev, 'F') && noLetter(prev->previous);
    const bool consonant =
        mr_ ? readsClass(next, mr_->nonVowelAlnum) : next && !next->space && consonantOrDigit(next);
    if ((R_ == 5 && L_ != 3) || (L_ == 5 && R_ != 3 && !fBefore)) {
        if (R_ == 0 && L_ && leftSkipped_ && typeOf(prev) != 5 && c_->distances[0] < 1400)
            within('I', 9);
        else
            within('I', 15);
    } else if ((R_ & 1) && absentOrSpace(prev) && consonant) {
        within('I', 11);
    } else if (mr_ && mr_->smallIBetweenLetters && (L_ || R_)) {
        // With this option on, an l that has a typed neighbour and matched no rule above goes to
        // the lost dot test. The search for a distant neighbour is left to an l with nothing on
        // either side.
        smallIRule();
    } else if (L_ == 0 && R_ == 0) {
        // The left side is searched to the start of the line first, and the right side only if
        // that finds nothing, so a far left glyph wins over a near right one. A glyph of unknown
        // type also ends the search and then leaves the l unchanged. The local hides the method
        // near() in this block.
        const ComponentRecord* near = nullptr;
        for (const ComponentRecord* r = prev; r && !near; r = r->previous)
            if (!r->space && typeOf(r) != 16) near = r;
        for (const ComponentRecord* r = next; r && !near; r = r->next)
            if (!r->space && typeOf(r) != 16) near = r;
        if (near && (typeOf(near) & 1))
            within('I', 14);
        else if (near && typeOf(near) == 8)
            within('1', 14);
    }
}

// An "l" between a letter and a small letter that is no taller than the small letters around it is an "i"
// whose dot was lost or joined to the stem.
void StrokeRules::smallIRule() {
    const ComponentRecord* prev = c_->previous;
    const ComponentRecord* next = c_->next;
    if (R_ != 3 || !(L_ & 1) || !prev || !next || Reads(p_, prev, 'i')) return;
    const int h = c_->height(), hN = next->height();
    const ComponentRecord* line = c_->parent;
    const char n = CodeOf(p_, next->candidates[0]);
    // For a stroke 20 high this asks for a next glyph of at least 30 in a line lower than 40. The
    // other branch asks that the next glyph be at least as high as the stroke and one of the
    // listed letters, so "wlnd" becomes "wind" if i is among the readings. Before a t the left
    // glyph has to be as high too.
    if (2 * hN >= 3 * h && line && line->height() < 2 * h) {
        present('i');
    } else if (hN >= h &&
               ((n && std::strchr("aemnrcso", n)) || (prev->height() >= h && !Reads(p_, prev, 'A') &&
                                                      !Reads(p_, prev, 'l') && Reads(p_, next, 't')))) {
        present('i');
    }
}

// A vertical bar: "1" among digits (the bar itself renamed, its distance doubled, when "1" is no reading),
// else the first of "l" and "I".
void StrokeRules::barRule() {
    if (wanted_ & 8) {
        const int k = findFrom(c_, cls('1'), 1);
        if (k > 0) {
            PromoteCandidate(c_->candidates, c_->distances, k);
        } else {
            // Doubling marks the forced reading as a poor one. Distances have 16 bits, so the
            // result is capped: 40000 would give 80000 and is stored as 65535.
            c_->candidates[0] = cls('1');
            c_->distances[0] =
                static_cast<std::uint16_t>(std::min<std::uint32_t>(2u * c_->distances[0], 0xFFFF));
        }
        return;
    }
    for (int i = 1; i < c_->candidateCount; ++i)
        if (c_->candidates[i] == cls('l') || c_->candidates[i] == cls('I')) {
            PromoteCandidate(c_->candidates, c_->distances, i);
            break;
        }
}

// The last choice between 1 and i for a stroke in builds with merge rules; it reads mr_ without a
// test, so it must not be called without them. The branches exclude each other: once a digit
// neighbour or zone bit 2 has picked one, the test for a round neighbour is not reached, even if
// nothing was promoted.
void StrokeRules::digitTail() {
    if (wanted_ == 8) {
        within('1', 30);
    } else if (L_ == 8 || R_ == 8) {
        within('1', 10);
    } else if (mr_->oneWithoutContext && L_ == 0 && R_ == 0) {
        within('1', 10);
    } else if (zone_ & 2) {
        const ComponentRecord* prev = c_->previous;
        // A previous glyph from the noIotaAfter table that has zone bit 2 itself blocks the i. A
        // build without that table has no such exception.
        if (!(readsClass(prev, mr_->noIotaAfter) && (prev->zoneFlags & 2))) within('i', 15);
    } else if (mr_->roundAfterStroke && absentOrSpace(c_->previous) &&
               readsClass(c_->next, mr_->roundAfterStroke)) {
        // A stroke and a round glyph alone, or before a full stop, comma or per cent sign: "10".
        const ComponentRecord* after = c_->next->next;
        if (absentOrSpace(after) || reads(after, '.') || reads(after, ',') || reads(after, '%')) present('1');
    }
}

// Turns an i with zone bit 8 into a j. The evidence is strong when the glyph hangs below its
// neighbour: either the next small letter has its bottom higher by more than a quarter of its
// height (over 5 rows for a height of 20), or the next glyph is a p or y ending within two rows of
// this one. Strong evidence doubles the factor.
void StrokeRules::iRule() {
    if (!(zone_ & 8)) return;
    const ComponentRecord* n = c_->next;
    bool strong = false;
    if (n && !n->space) {
        if (R_ == 3 && n->yMin - c_->yMin > n->height() / 4) strong = true;
        if ((reads(n, 'p') || reads(n, 'y')) && std::abs(n->yMin - c_->yMin) <= 2) strong = true;
    }
    if (!strong) {
        within('j', 15);
        return;
    }
    within('j', 30);
    // Keeps the front reading from looking worse than the one behind it: distances of 1500 and 900
    // become 900 and 900.
    if (c_->candidateCount > 1 && c_->distances[0] > c_->distances[1]) c_->distances[0] = c_->distances[1];
}

void StrokeRules::closeBracketRule() {
    if (zone_ & 8) return;
    const ComponentRecord* prev = c_->previous;
    for (const ComponentRecord* r = prev; r; r = r->previous)
        if (reads(r, '[')) return;
    if (wanted_ == 8) {
        within('1', 19);
    } else if (wanted_ == 1) {
        // The capital on the left must be the first glyph of its word for the l to be taken
        // without a closeness test. In "A]so" nothing stands before the A, so the bracket becomes
        // l if that is among its readings.
        const bool startsWord = !prev || absentOrSpace(prev->previous);
        if ((L_ == 3 && R_ == 3) || (L_ == 5 && startsWord && (R_ == 3 || absentOrSpace(c_->next))))
            present('l');
        else
            within('l', 19);
    } else {
        for (int i = 1; i < c_->candidateCount; ++i)
            if (c_->candidates[i] == cls('l') || c_->candidates[i] == cls('1')) {
                if (13u * c_->distances[0] > 10u * c_->distances[i])
                    PromoteCandidate(c_->candidates, c_->distances, i);
                break;
            }
    }
}

// "Z" or "z" among digits reads "2".
void StrokeRules::zRule() {
    const ComponentRecord* n = c_->next;
    const ComponentRecord* p = c_->previous;
    // At either end of the line there is no neighbour on one side, and the letter stays.
    if (!n || !p) return;
    const int k = findFrom(c_, cls('2'), 1);
    if (k < 1 || 13u * c_->distances[0] < 10u * c_->distances[k]) return;
    const ComponentRecord* next2 = n->next;
    const ComponentRecord* prev2 = p->previous;
    // With a digit on one side only, the other neighbour must be no letter and the glyph beyond it
    // must exist and be no letter either. noLetter() accepts a missing record, hence the separate
    // pointer tests.
    if ((L_ == 8 && R_ == 8) || (!(R_ & 1) && L_ == 8 && next2 && noLetter(next2)) ||
        (!(L_ & 1) && R_ == 8 && prev2 && noLetter(prev2)))
        PromoteCandidate(c_->candidates, c_->distances, k);
}

// An "ó" among digits whose accent touches the body reads "6".
void StrokeRules::sixRule() {
    const ComponentRecord* n = c_->next;
    const ComponentRecord* p = c_->previous;
    if (!n || !p || !c_->bitmap) return;
    const int k = findFrom(c_, cls('6'), 0);
    if (k < 0 || 13u * c_->distances[0] < 10u * c_->distances[k]) return;
    const ComponentRecord* next2 = n->next;
    const ComponentRecord* prev2 = p->previous;
    const std::uint8_t* digitLike = mr_->digitLookAlike;
    // The context is that of zRule(), except that a neighbour from the digit look-alike table also
    // counts as a digit when the other side is no letter.
    const bool digits = (L_ == 8 && R_ == 8) ||
                        (!(R_ & 1) && (L_ == 8 || readsClass(p, digitLike)) && next2 && noLetter(next2)) ||
                        (!(L_ & 1) && (R_ == 8 || readsClass(n, digitLike)) && prev2 && noLetter(prev2));
    if (!digits) return;
    const int w = c_->width(), h = c_->height();
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(h), 0);
    RowInkCounts(c_->bitmap, w, h, rows.data());
    // An empty row means that the accent stands apart from the body, so the glyph is a real
    // accented letter and stays.
    for (std::uint16_t r : rows)
        if (r == 0) return;
    if (k > 0) PromoteCandidate(c_->candidates, c_->distances, k);
}

// A wide, badly read W, w, M or m cut at the columns where both its ink spans and its ink counts bend
// most; the pieces go before it, each read on its own, and the glyph keeps the rest.
void StrokeRules::cutWideLetter() {
    if (!c_->bitmap) return;
    const int w = c_->width(), h = c_->height();
    std::vector<std::uint16_t> A(static_cast<std::size_t>(w), 0), B(static_cast<std::size_t>(w), 0);
    std::vector<std::int64_t> C(static_cast<std::size_t>(w), 0), D(static_cast<std::size_t>(w), 0);
    ColumnInkCounts(c_->bitmap, w, h, A.data());
    ColumnInkSpans(c_->bitmap, w, h, B.data());
    const int k = W_ / 10, L1 = W_ / 3, L2 = W_ / 6;
    // Columns within W_ / 10 of an edge are not considered; a glyph too narrow to leave others
    // stays whole.
    if (k >= w - k) return;
    auto bend = [&](const std::vector<std::uint16_t>& v, int x, int d) { return profileBend(v, x, d); };
    std::int64_t maxC = 0, maxD = 0;
    for (int x = k; x <= w - k - 1; ++x) {
        C[x] = bend(B, x, L1);
        D[x] = bend(A, x, L2);
        maxC = std::max(maxC, C[x]);
        maxD = std::max(maxD, D[x]);
    }
    // A column must reach four fifths of the largest bend. For flat profiles both limits are 0 and
    // each column passes, which a wide enough range turns into too many cuts.
    const std::int64_t t1 = maxC * 8 / 10, t2 = maxD * 8 / 10;
    std::vector<int> cuts;
    for (int x = std::max(0, 2 * W_ / 5); x <= w - k - 1; ++x) {
        const bool both = C[x] >= t1 && D[x] >= t2;
        const bool spaced = 3 * C[x] >= 4 * t1 && 2 * D[x] >= t2 && (cuts.empty() || x - cuts.back() >= 6);
        if (both || spaced) cuts.push_back(x);
    }
    // Neighbouring columns can pass together and each counts as a cut, so an unclear profile soon
    // exceeds four and the glyph is left alone.
    if (cuts.empty() || cuts.size() > 4) return;
    cutIntoPieces(cuts);
}

// The pieces between the cut columns go before the glyph, each read on its own; the glyph keeps the rest.
void StrokeRules::cutIntoPieces(const std::vector<int>& cuts) {
    const int w = c_->width(), h = c_->height();
    const int x0 = c_->xMin;
    // The left neighbour is noted before pieces are put in, so that the zone flags of the pieces
    // and of the rest are judged against the glyphs around the whole letter and not against each
    // other.
    ComponentRecord* before = c_->previous;
    auto settle = [&](ComponentRecord* r) {
        // Reads the record's box and bitmap, so both must be in place before this is called, for
        // the pieces as well as for the shortened glyph.
        ClassifyComponent(ctx_, r, W_, H_, 7);
        r->zoneFlags = ZoneFlagsOfBox(p_, r->box(), before, c_->next, ctx_->lines, ctx_->characterWidth,
                                      ctx_->characterHeight, 0);
        r->zoneState = r->zoneFlags ? 64 : 0;
        r->pixelCount = r->bitmap ? pieces::InkBytes(r->bitmap, r->width(), r->height()) : 0;
    };
    int from = 0, made = -1;
    // Cuts must come in rising order. Each piece is placed directly before the glyph, which leaves
    // them standing left to right. For a glyph 40 wide, cuts at 15 and 28 give columns 0 to 15 and
    // 15 to 28, and 28 to 39 stay; a cut column goes to both sides. If memory runs out the loop
    // stops and the rest begins at the last cut that was made, so no ink is lost.
    for (int cut : cuts) {
        std::int16_t box[4] = {static_cast<std::int16_t>(x0 + from), c_->yMax,
                               static_cast<std::int16_t>(x0 + cut), c_->yMin};
        std::uint8_t* bitmap = CropColumnsToInk(c_->bitmap, box, w, h, from, cut);
        if (!bitmap) break;
        ComponentRecord* piece =
            AddComponent(pool_, c_->parent, c_->previous, c_, Box{box[0], box[1], box[2], box[3]});
        if (!piece) {
            // The bitmap belongs to this function until a record takes it over.
            std::free(bitmap);
            break;
        }
        piece->bitmap = bitmap;
        settle(piece);
        made = cut;
        from = cut;
    }
    if (made < 0) return;
    std::int16_t box[4] = {static_cast<std::int16_t>(x0 + made), c_->yMax, c_->xMax, c_->yMin};
    // The rest is cropped out of the old bitmap, which can therefore be freed only afterwards.
    std::uint8_t* rest = CropColumnsToInk(c_->bitmap, box, w, h, made, w - 1);
    if (!rest) return;
    std::free(c_->bitmap);
    c_->bitmap = rest;
    c_->xMin = box[0];
    c_->yMax = box[1];
    c_->yMin = box[3];
    settle(c_);
}

// The Western European form: cut columns only where both bends are near their largest over the middle
// columns; two to four cuts make pieces, one cut makes two glyphs unless they read as the parts of the
// letter itself (U V for W, N and a stroke for M, n n or n 7 for m).
void StrokeRules::splitWideLetter() {
    if (!c_->bitmap) return;
    const int w = c_->width(), h = c_->height();
    std::vector<std::uint16_t> S(static_cast<std::size_t>(w), 0), C(static_cast<std::size_t>(w), 0);
    ColumnInkSpans(c_->bitmap, w, h, S.data());
    ColumnInkCounts(c_->bitmap, w, h, C.data());
    // The margin m is at least as large as both bend distances, so here no bend reaches outside
    // the profile. With W_ = 20 and w = 40 the columns tried are 8 to 31; a glyph of 16 or less
    // has none.
    const int m = 2 * W_ / 5, d1 = W_ / 3, d2 = W_ / 6;
    if (m >= w - m) return;
    auto bend = [&](const std::vector<std::uint16_t>& v, int x, int d) { return profileBend(v, x, d); };
    std::vector<std::int64_t> D1(static_cast<std::size_t>(w), 0), D2(static_cast<std::size_t>(w), 0);
    std::int64_t M1 = 0, M2 = 0;
    for (int x = m; x <= w - m - 1; ++x) {
        D1[x] = bend(S, x, d1);
        D2[x] = bend(C, x, d2);
        M1 = std::max(M1, D1[x]);
        M2 = std::max(M2, D2[x]);
    }
    const std::int64_t t1 = M1 * 8 / 10, t2 = M2 * 8 / 10;
    std::vector<int> cuts;
    for (int x = m; x <= w - m - 1; ++x)
        if (D1[x] >= t1 && D2[x] >= t2) cuts.push_back(x);
    if (cuts.empty() || cuts.size() >= 5) return;
    if (cuts.size() >= 2) {
        cutIntoPieces(cuts);
        return;
    }
    splitInTwo(cuts[0]);
}

// Cuts the glyph at column P as a trial: both halves are cropped and read into local blocks, and
// the line is changed only after both have a reading and do not look like the parts of the letter.
// Each earlier exit frees the two crops and leaves the glyph as it was.
void StrokeRules::splitInTwo(int P) {
    const int w = c_->width(), h = c_->height();
    const std::int16_t x0 = c_->xMin;
    std::int16_t boxes[2][4] = {{x0, c_->yMax, static_cast<std::int16_t>(x0 + P), c_->yMin},
                                {static_cast<std::int16_t>(x0 + P), c_->yMax, c_->xMax, c_->yMin}};
    std::uint8_t* bits[2] = {CropColumnsToInk(c_->bitmap, boxes[0], w, h, 0, P),
                             CropColumnsToInk(c_->bitmap, boxes[1], w, h, P, w - 1)};
    CandidateBlock read[2];
    std::uint16_t zone[2] = {0, 0}, typed[2] = {0, 0};
    bool ok = bits[0] && bits[1];
    for (int i = 0; i < 2 && ok; ++i) {
        ok = ClassifyGlyphImage(ctx_, bits[i], boxes[i], &read[i], W_, H_, 7) && read[i].count > 0;
        if (!ok) break;
        const Box b{boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]};
        zone[i] = ZoneFlagsOfBox(p_, b, c_->previous, c_->next, ctx_->lines, ctx_->characterWidth,
                                 ctx_->characterHeight, 0);
        typed[i] = FittingCandidateScore(p_, read[i].classes, read[i].distances, read[i].count, zone[i]);
    }
    auto drop = [&]() {
        std::free(bits[0]);
        std::free(bits[1]);
    };
    if (!ok) {
        drop();
        return;
    }
    const char top = CodeOf(p_, c_->candidates[0]);
    const char a = CodeOf(p_, read[0].classes[0]), b = CodeOf(p_, read[1].classes[0]);
    auto among = [](char code, const char* set) { return code && std::strchr(set, code) != nullptr; };
    // Keeps the letter whole when the halves read as its parts and both scores reach their limits.
    // A W at 3200 with two V halves scoring 2400 and 2301 stays; a half at 2300 lets the split go
    // on.
    const bool partsOfW = (top == 'W' || top == 'w') && c_->distances[0] < 3500 && among(a, "UVuv") &&
                          among(b, "UVuv") && typed[0] >= 2301 && typed[1] >= 2301;
    const bool partsOfM = top == 'M' && a == 'N' && among(b, "1Il|") && typed[0] >= 2301 && typed[1] >= 1901;
    const bool partsOfm = top == 'm' && a == 'n' && among(b, "n7") && typed[0] >= 2301 && typed[1] >= 1901;
    if (partsOfW || partsOfM || partsOfm) {
        drop();
        return;
    }
    ComponentRecord* piece = AddComponent(pool_, c_->parent, c_->previous, c_,
                                          Box{boxes[0][0], boxes[0][1], boxes[0][2], boxes[0][3]});
    if (!piece) {
        drop();
        return;
    }
    ComponentRecord* records[2] = {piece, c_};
    for (int i = 0; i < 2; ++i) {
        ComponentRecord* r = records[i];
        // Only the glyph itself has an old bitmap to free; the new piece has none yet. From here
        // on the records own the two crops.
        if (i == 1) std::free(r->bitmap);
        r->bitmap = bits[i];
        r->xMin = boxes[i][0];
        r->yMax = boxes[i][1];
        r->xMax = boxes[i][2];
        r->yMin = boxes[i][3];
        r->candidateCount = read[i].count;
        // Copies the whole arrays and not just the filled part, so the arrays of CandidateBlock
        // must be at least as large as those of the record.
        std::memcpy(r->candidates, read[i].classes, sizeof r->candidates);
        std::memcpy(r->distances, read[i].distances, sizeof r->distances);
        r->resultFlags = read[i].resultFlags;
        r->zoneFlags = zone[i];
        r->zoneState = zone[i] ? 64 : 0;
        r->pixelCount = pieces::InkBytes(r->bitmap, r->width(), r->height());
        // Comes last, when the box, the candidates and the zone flags of the record are all in
        // place.
        CheckCandidateAgainstZones(ctx_, r);
    }
}

// The rule of a shared entry for the glyph's best class; false when the class has none or its
// conditions do not hold, so that the build's own rules may take it.
bool StrokeRules::shared(char top) {
    const ComponentRecord* prev = c_->previous;
    const ComponentRecord* next = c_->next;
    const std::uint32_t d0 = c_->distances[0];
    const int w = c_->width(), h = c_->height();
    switch (top) {
        case '0':
            if (L_ || R_ || !(reads(prev, '.') || reads(next, '.'))) return false;
            present('O');
            return true;
        case 'O':
            if (L_ || R_ || !reads(prev, '(') || !reads(next, ')')) return false;
            present('0');
            return true;
        case 'i':
            iRule();
            return true;
        case 'j':
        case '=':
        case '[':
        case '7':
            run();
            return true;
        case '^':
            // A target of 0xFFFF means that the build names no class of its own, and A is used.
            if (!(zone_ & 0x10)) near(mr_->caretTarget != 0xFFFF ? mr_->caretTarget : cls('A'), 20);
            return true;
        case ']':
            closeBracketRule();
            return true;
        case 'Z':
        case 'z':
            zRule();
            return true;
        case 'W':
        case 'w':
        case 'M':
        case 'm':
            // The wider the glyph, the less badly it has to be read: for a height of 20 a distance
            // of 3101 needs a width of 31, and 2701 needs 37. In pass 0 nothing is cut. The case
            // returns true even when no cut is made, so a build's own character rules do not see
            // these letters.
            if (pass_ && ((d0 >= 3101 && 2 * w > 3 * h) || (d0 >= 2701 && 5 * w > 9 * h))) {
                if (mr_->westernWideSplit)
                    splitWideLetter();
                else
                    cutWideLetter();
            }
            return true;
        case '\xF3':
        case '\xD3':
            // Without the table the glyph is left to the build's own rules.
            if (!mr_->digitLookAlike) return false;
            sixRule();
            return true;
        case '1':
        case 'I':
        case 'J':
        case '|':
        case 'l':
            break;
        default:
            return false;
    }
    if (solidusTest()) return true;
    switch (top) {
        case '1':
            if (afterF()) {
                present('l');
                return true;
            }
            if (L_ == 3 && R_ == 3) within('l', 25);
            {
                const int k = findFrom(c_, cls('7'), 1);
                if (k < 1 || c_->distances[0] * 13u < c_->distances[k] * 10u) return true;
                // With sevenBesideScript one digit neighbour is enough as long as neither side is
                // of type 3 or 5. Letters of other types do not block it, while the other form
                // turns down a letter of any type.
                const bool latin = L_ == 3 || L_ == 5 || R_ == 3 || R_ == 5;
                const bool numeric =
                    mr_->sevenBesideScript
                        ? (L_ == 8 || R_ == 8) && !latin
                        : (L_ == 8 && R_ == 8) || (!(L_ & 1) && !(R_ & 1) && (L_ == 8 || R_ == 8));
                if (!(zone_ & 64) && numeric && oneOrSeven(c_, italic_, true, plainBar()))
                    PromoteCandidate(c_->candidates, c_->distances, k);
            }
            break;
        case 'I': {
            if (afterF()) {
                present('l');
                return true;
            }
            const bool between = typeOf(prev) == 3 && typeOf(next) == 3;
            if ((L_ == 3 && R_ != 5) || (L_ && R_ == 3) || between)
                within('l', 30);
            else if (R_ == 3 && (absentOrSpace(prev) || readsClass(prev, mr_->contextStop)) &&
                     !readsClass(next, mr_->nonVowelAlnum))
                within('l', 11);
            digitTail();
            break;
        }
        case 'l':
            lRule();
            digitTail();
            break;
        case '|':
            barRule();
            break;
        default:  // 'J'
            break;
    }
    // Reached by strokes that did not return above; those already renamed to a slash or to the l
    // of "fl" are not joined.
    stepD();
    return true;
}

// The second-generation builds' rules: a shared entry by the glyph's best class, the build's further
// strokes, then the build's own rules.
bool StrokeRules::runSecond() {
    // Taken before the leading rules run, so the steps below choose by the reading the glyph came
    // in with, even if those rules changed it and returned false.
    const std::uint16_t k0 = c_->candidates[0];
    bool failed = false;
    if (mr_->leadingRules && mr_->leadingRules(call(&failed))) return !failed;
    if (inSet(mr_->extraStroke, k0)) {
        if (solidusTest()) return true;
        digitTail();
        stepD();
        return true;
    }
    if (shared(CodeOf(p_, k0))) return true;
    // Runs only for a glyph that shared() did not take. The callback reports trouble through
    // `failed`, which becomes this function's result.
    if (mr_->characterRules) mr_->characterRules(call(&failed));
    return !failed;
}

}  // namespace

// Returned by value, while a profile refers to its merge rules by pointer, so the caller has to
// keep the result alive as long as a profile points to it.
MergeRules WideBuildMergeRules() {
    MergeRules m;
    m.characterRules = &ApplyLatinCharacterRules;
    m.apostropheAsStroke = true;
    m.exactNearFactor = true;
    m.slashAfterTe = true;
    m.slashBesideSeven = true;
    m.closeJoinDistance = 2099;
    // Lets a 7 become a 1 only if the 1 is among the first four alternatives.
    m.sevenToOneLimit = 4;
    m.narrowBracketT = 78;
    m.westernAddress = true;
    m.narrowAtSign = true;
    m.firstWeakType = true;
    m.fallbackKeepsRaised = true;
    m.quoteTakesN = true;
    m.caseTwins = true;
    m.uprightSlashAfterSpace = true;
    m.smallIBetweenLetters = true;
    m.sevenBesideScript = true;
    return m;
}

// Looks at the best reading and applies one branch for it. No branch allocates, so call.failed is
// left alone.
void ApplyLatinCharacterRules(const MergeRuleCall& call) {
    ComponentRecord* c = call.glyph;
    const Profile& p = *call.context->profile;
    const ComponentRecord* next = c->next;
    if (Reads(p, c, '\\')) {
        if (c->height() > 2 * c->width() && c->previous && c->previous->space)
            PromoteIfPresent(c, ClassOfCode(p, 'l'));
    } else if (Reads(p, c, 'h')) {
        // The hook of a g below reaches up into an n.
        if (next && !next->space && Reads(p, next, 'g')) WriteOverLastCandidate(c, ClassOfCode(p, 'n'));
    } else if (Reads(p, c, '9')) {
        if (call.L & 1) NineReadsG(p, c);
    } else if (Reads(p, c, '5')) {
        FiveReadsThree(p, c);
    }
}

// The g must be the second or third reading, no farther than 2500 and at most 11/7 of the distance
// of the 9: with the 9 at 1400 it may be up to 2200.
bool NineReadsG(const Profile& p, ComponentRecord* g) {
    const int k = findFrom(g, ClassOfCode(p, 'g'), 1);
    if (k < 1 || k > 2 || g->distances[k] * 7u > g->distances[0] * 11u || g->distances[k] > 2500)
        return false;
    PromoteCandidate(g->candidates, g->distances, k);
    return true;
}

// Turns a poorly read 5 (2101 or more) into a 3 when the 3 is nearly as close and the outline
// agrees. With the 5 at 2400 the 3 must be below 2940. The outline is judged by the blank margin
// left and right of the ink in each row.
bool FiveReadsThree(const Profile& p, ComponentRecord* g) {
    const std::uint32_t d0 = g->distances[0];
    if (d0 < 2101 || !g->bitmap) return false;
    const int k = findFrom(g, ClassOfCode(p, '3'), 1);
    if (k < 1 || k > 2 || g->distances[k] >= 3300 || g->distances[k] * 40u >= d0 * 49u) return false;
    const int w = g->width(), h = g->height();
    std::vector<int> LG(static_cast<std::size_t>(h), 0), RG(static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = g->bitmap + static_cast<std::size_t>(y) * w;
        int first = -1, last = -1;
        // A zero byte is ink. A row without ink keeps margins of 0 on both sides.
        for (int x = 0; x < w; ++x)
            if (row[x] == 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first >= 0) {
            LG[y] = first;
            RG[y] = w - 1 - last;
        }
    }
    int S = 0;
    // Sums the left margins of the top third, where a 3 is open and a 5 has its upright. The sum
    // must reach 17/8 of the width: for w = 16 that is 34 pixels, or 3.4 a row when h is 30.
    for (int y = h - 1; y >= h - h / 3 && y >= 0; --y)
        S += LG[y];
    S *= 8;
    // Compares rows two apart near the top. A right margin that grows by more than two fifths of
    // the width shows a bar ending abruptly, as on a 5: for w = 16 a growth of 7 keeps the 5, 6
    // does not.
    for (int q = 0; q < h / 4; ++q)
        if (h - 3 - q > 0 && (RG[h - 3 - q] - RG[h - 1 - q]) * 5 > 2 * w) return false;
    if (17 * w > S) return false;
    PromoteCandidate(g->candidates, g->distances, k);
    return true;
}

bool ApplyStrokeGlyphRules(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* c,
                           std::uint8_t wanted, std::uint16_t zone, std::uint8_t L, std::uint8_t R, int H,
                           int W, int italic, bool leftSkipped, int pass, const ocr::OcrImage* image) {
    // The rules read the first candidate without checking the count, so glyphs without readings,
    // and spaces, must leave here. Both count as success; false can come only from runSecond().
    if (!c->candidateCount || c->space) return true;
    StrokeRules rules(context, pool, c, wanted, zone, L, R, H, W, italic, leftSkipped, pass, image);
    if (context->profile->mergeRules) return rules.runSecond();
    rules.run();
    return true;
}

}  // namespace alphaline
