// The rules that tell stroke glyphs apart (l, I, 1, the vertical line, J; i and j; 7 against 1; a few
// look-alikes) by their neighbours, zones and the glyph's own profile, and the joins a stroke starts.
#include <algorithm>
#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/glyph_merging.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/line_geometry.h"
#include "glyph_cut_trials.h"

namespace alphaline {

using pieces::CodeOf;
using pieces::Reads;

namespace {

bool inSet(const std::uint8_t* set, std::uint16_t k) {
    return set && k < kMaxClasses && set[k];
}

int findFrom(const ComponentRecord* c, std::uint16_t k, int from) {
    for (int i = from; i < c->candidateCount; ++i)
        if (c->candidates[i] == k) return i;
    return -1;
}

// The 1-or-7 test: `toSeven` asks whether a 1 is really a 7, else whether a 7 is really a 1.
bool oneOrSeven(const ComponentRecord* c, int italic, bool toSeven) {
    const int w = c->width(), h = c->height();
    if (!c->bitmap || h < 2) return false;
    std::vector<std::uint16_t> r(static_cast<std::size_t>(h), 0);
    RowInkCounts(c->bitmap, w, h, r.data());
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
    const std::int64_t M = static_cast<std::int64_t>(stem) * 10 / m;
    const std::int64_t B = static_cast<std::int64_t>(*std::max_element(r.begin(), r.end())) * 10 * 53;
    int U = 0;
    const int S = MeasureGlyphSlant(c->bitmap, w, std::min(h, m + 1), &U);
    bool started = false;
    std::int64_t n = 0, ink = 0;
    for (int y = h - 1; y >= 1;) {
        if (!started && r[y] >= 4 && (static_cast<int>(r[y - 1]) - r[y]) * 10 <= 4 * M) started = true;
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
    const std::int64_t h53 = 5 * h / 3;
    const int s = U < 20 ? 120 : 70;
    if (toSeven) {
        const bool wide = B >= 160 * M && M > h53 && T >= 2 * M;
        return italic ? S >= 201 && (wide || (M < h53 && 21 * T > 70 * M))
                      : S > s && (wide || (M < h53 && 18 * T >= 63 * M));
    }
    const bool narrow = B <= 160 * M && M > h53 && T <= 2 * M;
    return italic ? S < 200 && (narrow || (M < h53 && 21 * T < 70 * M))
                  : S < s && (narrow || (M < h53 && 18 * T <= 63 * M));
}

class StrokeRules {
  public:
    StrokeRules(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* c, std::uint8_t wanted,
                std::uint16_t zone, std::uint8_t L, std::uint8_t R, int H, int W, int italic,
                bool leftSkipped)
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
          leftSkipped_(leftSkipped) {}
    void run();

  private:
    std::uint16_t cls(char c) const { return ClassOfCode(p_, static_cast<std::uint8_t>(c)); }
    bool within(char c, std::uint32_t factor) { return PromoteIfClose(c_, cls(c), factor); }
    bool present(char c) { return PromoteIfPresent(c_, cls(c)); }
    std::uint8_t typeOf(const ComponentRecord* r) const {
        return r && !r->space && ctx_->state && r->candidates[0] < p_.classCount
                   ? ctx_->state->classType[r->candidates[0]]
                   : 0;
    }
    bool isLetter(const ComponentRecord* r) const { return (typeOf(r) & 1) != 0; }
    bool absentOrSpace(const ComponentRecord* r) const { return !r || r->space; }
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

    LineRecognitionContext* ctx_;
    const Profile& p_;
    ComponentPool* pool_;
    ComponentRecord* c_;
    std::uint8_t wanted_;
    std::uint16_t zone_;
    std::uint8_t L_, R_;
    int H_, W_, italic_;
    bool leftSkipped_;
};

// An I or 1 after f or F at a word's end: the l of "fl".
bool StrokeRules::afterF() const {
    const ComponentRecord* prev = c_->previous;
    if (!prev || prev->space || !(Reads(p_, prev, 'f') || Reads(p_, prev, 'F'))) return false;
    const ComponentRecord* next = c_->next;
    if (!(absentOrSpace(next) || R_ == 0 || R_ == 16)) return false;
    const ComponentRecord* before = prev->previous;
    return absentOrSpace(before) || !isLetter(before);
}

bool StrokeRules::solidusTest() {
    if (italic_ || p_.alphanumeric) return false;
    const int k = findFrom(c_, cls('/'), 1);
    if (k < 1 || c_->distances[0] * 13u < c_->distances[k] * 10u || !c_->bitmap) return false;
    const int w = c_->width(), h = c_->height();
    int U = 0;
    if (MeasureGlyphSlant(c_->bitmap, w, h, &U) < 75) return false;
    std::vector<std::uint16_t> depth(static_cast<std::size_t>(w), 0);
    TopInkDepths(c_->bitmap, w, h, depth.data());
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

bool StrokeRules::join(const std::uint16_t* list, int n, bool closeByGap, bool lessThan, bool mustF) {
    ComponentRecord* next = c_->next;
    if (!next || next->space) return false;
    const int gap = next->xMin - c_->xMax;
    if (gap >= (H_ >> 2)) return false;
    bool close = false;
    if (closeByGap) close = gap < 2;
    if (lessThan) close = gap * 14 <= H_ || gap < 4;
    return MergeGlyphPair(ctx_, pool_, c_, next, H_, W_, list, n, close, mustF, italic_);
}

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
    if (Reads(p_, next, ':')) {
        const std::uint16_t list[1] = {cls('F')};
        join(list, 1, false, false, true);
    }
}

void StrokeRules::run() {
    const char top = CodeOf(p_, c_->candidates[0]);
    const ComponentRecord* prev = c_->previous;
    const ComponentRecord* next = c_->next;
    const std::uint32_t d0 = c_->distances[0];
    switch (top) {
        case 'I':
        case 'l':
        case '1':
        case '|':
        case 'J':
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
        case 'l': {
            const bool fBefore = prev && !prev->space && Reads(p_, prev, 'F') &&
                                 (absentOrSpace(prev->previous) || !isLetter(prev->previous));
            if ((R_ == 5 && L_ != 3) || (L_ == 5 && R_ != 3 && R_ != 5 && !fBefore)) {
                if (R_ == 0 && L_ && leftSkipped_ && typeOf(prev) != 5 && d0 < 1400)
                    within('I', 9);
                else
                    within('I', 15);
            } else if ((R_ & 1) && absentOrSpace(prev) && next && consonantOrDigit(next)) {
                within('I', 11);
            } else if (L_ == 0 && R_ == 0) {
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
            stepC();
            return;
        }
        case '|':
            if (wanted_ & 8) {
                const int k = findFrom(c_, cls('1'), 1);
                if (k > 0) {
                    PromoteCandidate(c_->candidates, c_->distances, k);
                } else {
                    c_->candidates[0] = cls('1');
                    c_->distances[0] = static_cast<std::uint16_t>(std::min<std::uint32_t>(2 * d0, 0xFFFF));
                }
            } else {
                for (int i = 1; i < c_->candidateCount; ++i)
                    if (c_->candidates[i] == cls('l') || c_->candidates[i] == cls('I')) {
                        PromoteCandidate(c_->candidates, c_->distances, i);
                        break;
                    }
            }
            stepD();
            return;
        case '1': {
            if (afterF()) {
                present('l');
                return;
            }
            if (L_ == 3 && R_ == 3) within('l', 25);
            const int k = findFrom(c_, cls('7'), 1);
            if (k < 1 || c_->distances[0] * 13u < c_->distances[k] * 10u) return;
            const bool numeric = (L_ == 8 && R_ == 8) || (!(L_ & 1) && !(R_ & 1) && (L_ == 8 || R_ == 8));
            if (!(zone_ & 64) && numeric && oneOrSeven(c_, italic_, true))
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
            for (const ComponentRecord* r = next; r && !r->space; r = r->next)
                if (Reads(p_, r, ']')) return;
            bool promoted = false;
            if (zone_ & 64) {
                if (!(zone_ & 8) && (absentOrSpace(next) || ((L_ & 1) && (R_ & 1))))
                    promoted = within('t', 15);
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
            if (k < 1) return;
            const std::uint32_t dk = c_->distances[k];
            if (!(dk * 10 <= d0 * 13 || (dk < 1600 && dk * 10 < d0 * 16))) return;
            if (oneOrSeven(c_, italic_, false)) PromoteCandidate(c_->candidates, c_->distances, k);
            return;
        }
        default:
            return;
    }
}

}  // namespace

void ApplyStrokeGlyphRules(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* c,
                           std::uint8_t wanted, std::uint16_t zone, std::uint8_t L, std::uint8_t R, int H,
                           int W, int italic, bool leftSkipped) {
    if (!c->candidateCount || c->space) return;
    StrokeRules(context, pool, c, wanted, zone, L, R, H, W, italic, leftSkipped).run();
}

}  // namespace alphaline
