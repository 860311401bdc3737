// Grouping of components into characters: pairs (and triples) inside a word whose joined image reads
// better than its pieces, or that make the word a listed one.
#include "alphaline/glyph_grouping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline/wide_word_list.h"
#include "alphaline/word_lists.h"
#include "alphaline/word_passes.h"
#include "glyph_cut_trials.h"

namespace alphaline {

using pieces::CodeOf;
using pieces::Reads;
using pieces::RecordScore;

namespace {

constexpr std::uint8_t kSymbolType = 16;

// Word texts are 16-bit units: a code-page letter each in the 8-bit builds, the codes of each class in the
// Thai build (a cluster gives 2 or 3).
using Unit = std::uint16_t;
// Text buffers are declared with 4 units more than this, for a join's codes and the closing zero.
// The limits taken from the build's tables must stay within it, since the collecting methods check
// against limit_ alone.
constexpr int kTextUnits = 256;

int unitLength(const Unit* text) {
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

int absi(int v) {
    return v < 0 ? -v : v;
}

// A missing set holds nothing, so a build without a table simply goes without the tests that use
// it.
bool inSet(const std::uint8_t* set, std::uint16_t k) {
    return set && k < kMaxClasses && set[k];
}

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Looks at the first candidate alone; a record without candidates reads as none of the codes.
bool readsAny(const Profile& p, const ComponentRecord* r, const char* codes) {
    for (const char* c = codes; *c; ++c)
        if (Reads(p, r, *c)) return true;
    return false;
}

char codeOfBlock(const Profile& p, const CandidateBlock& b) {
    return b.count ? CodeOf(p, b.classes[0]) : 0;
}

// A trial image: its box, bitmap, reading and zone flags.
struct Trial {
    std::int16_t box[4] = {};
    // Owned by the trial and freed with it, unless writeJoin has handed it to a record and cleared
    // the pointer. Copying is barred because two trials would free the same image.
    std::uint8_t* bitmap = nullptr;
    CandidateBlock block;
    std::uint16_t zone = 0;
    Trial() = default;
    Trial(const Trial&) = delete;
    Trial& operator=(const Trial&) = delete;
    ~Trial() { std::free(bitmap); }
    int width() const { return box[2] - box[0] + 1; }
};

void boxOf(const ComponentRecord* r, std::int16_t* box) {
    box[0] = r->xMin;
    box[1] = r->yMax;
    box[2] = r->xMax;
    box[3] = r->yMin;
}

// What the pair test measures of A and B, its verdicts on them, and the trial joins it makes of them and
// of the triple with C (the glyph after B).
struct PairTrial {
    ComponentRecord* A = nullptr;
    ComponentRecord* B = nullptr;
    ComponentRecord* C = nullptr;
    int wA = 0, wB = 0, hA = 0, hB = 0;
    // gapBox counts the blank columns between the boxes and is negative when they overlap; gapRow
    // is the smallest gap on a shared row; g is the gap the tests go by. vsep is positive when the
    // pieces share no rows, one standing above the other.
    int gapBox = 0, gapRow = 0, g = 0, vsep = 0, spanX = 0, spanY = 0;
    std::uint32_t dA = 0, dB = 0;
    GroupPair q{};
    bool candidate = false;
    bool ownPair = false;     // a pair the build judges without the triple-first rule
    bool tripleOnly = false;  // a pair the build judges only as part of a triple
    bool forced = false, doubleQuote = false;
    Trial U1, U3;
    // The reading of B with C. Their joint image is dropped after the trial, since no join of
    // those two alone is written.
    CandidateBlock R2;
    // Distances of A with B, B with C, and all three. The starting value 65535 makes a join that
    // was not tried lose to the others.
    std::uint32_t d1 = 0, d2 = 65535, d3 = 65535, dC = 0;
    bool cTried = false;
};

// One pass over the records of a group, changing the list in place. run walks the words and hands
// each glyph A with its successor to testPair, which measures, tries and judges, or to
// joinByWordList, which asks the word list. Either one answers with a Next telling run where to go
// on. A join is written into A, and the records it swallowed are deleted.
class Grouping {
  public:
    Grouping(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W, int H,
             int italic, std::uint8_t charset, std::uint16_t sub)
        : c_(context),
          p_(*context->profile),
          G_(group),
          pool_(pool),
          W_(W),
          H_(H),
          italic_(italic),
          charset_(charset),
          sub_(sub),
          gr_(p_.groupRules) {
        // The limits and class sets come from the pass tables, or are 25 and 24 without them. The
        // group rules, where a build has them, then replace every one of these values, so the
        // order of the two blocks matters.
        const PassTables* t = p_.passes;
        limit_ = t ? t->wordTextLimit : 25;
        longest_ = t ? t->correctableLength : 24;
        wordStop_ = t ? t->wordStop : nullptr;
        if (t) {
            leftPart_ = t->fragmentLeft;
            rightPart_ = t->fragmentRight;
            lookAlike_ = t->weakShape;
        }
        if (gr_) {
            limit_ = gr_->textLimit;
            longest_ = gr_->longestWord;
            wordStop_ = gr_->wordBreak;
            leftPart_ = gr_->leftPart;
            rightPart_ = gr_->rightPart;
            lookAlike_ = gr_->lookAlike;
        }
    }

    int run(bool byWordList);

  private:
    // kToB and kAfterA both move to A's successor, which after a join is the glyph behind the
    // swallowed pieces. kRetestA keeps A for its new successor, and kFailed ends the run.
    enum Next { kToB, kAfterA, kRetestA, kFailed };

    std::uint8_t typeOf(std::uint16_t k) const {
        return c_->state && k < p_.classCount ? c_->state->classType[k] : 0;
    }
    // A space or a first candidate in the stop set ends a word. A glyph without candidates does
    // not.
    bool stops(const ComponentRecord* r) const {
        return r->space || (r->candidateCount && inSet(wordStop_, r->candidates[0]));
    }
    // Without the build's own folding table only A to Z are lowered, and accented letters keep
    // their case.
    char fold(char c) const {
        if (gr_ && gr_->buildFold && p_.words && p_.words->fold)
            return static_cast<char>(p_.words->fold(static_cast<std::uint8_t>(c)));
        return lowered(c);
    }
    char letterOf(const ComponentRecord* r) const { return fold(CodeOf(p_, r->candidates[0])); }
    bool wide() const { return gr_ && gr_->readingCodes; }
    // The folded codes of a class in a word text, and their number.
    int codesOf(std::uint16_t k, Unit* out) const {
        if (wide()) return gr_->readingCodes(k, out);
        // A class without a code-page character gives one unit of 0, at which unitLength and
        // listed stop reading the text.
        out[0] = static_cast<std::uint8_t>(fold(CodeOf(p_, k)));
        return 1;
    }
    bool sameCodes(const Unit* codes, int n, std::uint16_t k) const {
        Unit other[4];
        return codesOf(k, other) == n && std::equal(codes, codes + n, other);
    }
    // Whether the joint reading and a piece's are the same letter (case folded).
    bool sameLetter(const CandidateBlock& joint, const ComponentRecord* r) const {
        if (!wide()) {
            const char U = codeOfBlock(p_, joint);
            return U && fold(U) == letterOf(r);
        }
        Unit codes[4];
        const int n = joint.count ? codesOf(joint.classes[0], codes) : 0;
        return n && sameCodes(codes, n, r->candidates[0]);
    }
    // The wide list is asked when the build has both reading codes and such a list. Otherwise the
    // units are narrowed to bytes for the ordinary one.
    bool listed(const Unit* text) const {
        if (wide() && gr_->isListedWide) return gr_->isListedWide(c_, text);
        char narrow[kTextUnits + 4];
        int n = 0;
        for (; text[n] && n < kTextUnits; ++n)
            narrow[n] = static_cast<char>(text[n]);
        narrow[n] = 0;
        return IsListedWord(c_, narrow, sub_);
    }

    void collectWordFrom(ComponentRecord* X, ComponentRecord** after, Unit* text) const;
    void collectWordAround(const ComponentRecord* A, Unit* text, int* position, int* length) const;
    bool checkWordWithJoin(const ComponentRecord* A, const ComponentRecord* B, int gapRow, int limit,
                           const CandidateBlock& R) const;
    bool isQuoteMarkPair(const ComponentRecord* A, const ComponentRecord* B) const;
    bool raisedAgainst(const ComponentRecord* A, const ComponentRecord* R) const;
    bool unite(Trial* out, const std::int16_t* boxA, const std::uint8_t* bitmapA, const ComponentRecord* B,
               const ComponentRecord* previous, const ComponentRecord* next);
    void writeJoin(ComponentRecord* A, Trial* t, ComponentRecord* B, ComponentRecord* C);
    void measurePair(PairTrial* t, bool firstAtStart) const;
    void forcePair(PairTrial* t) const;
    bool tryJoins(PairTrial* t, bool wordSized, const Unit* text, const std::int16_t* boxA);
    bool winsByDistance(const PairTrial& t) const;
    bool templateAcceptsPair(PairTrial* t, bool byDistance) const;
    Next judgeTriple(PairTrial* t);
    Next testPair(ComponentRecord* A, int wordLength, const Unit* text, bool firstAtStart);
    Next joinByWordList(ComponentRecord* A, int wordLength, const Unit* text);
    // The code is tested for 0 before strchr, which would otherwise match the terminating zero of
    // the set.
    bool readsCode(const ComponentRecord* r, const char* codes) const {
        const char c = CodeOf(p_, r->candidates[0]);
        return r->candidateCount && c && std::strchr(codes, c);
    }
    bool sharedRescue(const GroupPair& q, int number, const ComponentRecord* C) const;
    bool judgeSecond(const GroupPair& q, const ComponentRecord* C, bool byDistance) const;

    LineRecognitionContext* c_;
    const Profile& p_;
    ComponentRecord* G_;
    ComponentPool* pool_;
    int W_, H_, italic_;
    std::uint8_t charset_;
    std::uint16_t sub_;
    const GroupRules* gr_;
    int limit_, longest_;
    const std::uint8_t* wordStop_;
    const std::uint8_t* leftPart_ = nullptr;
    const std::uint8_t* rightPart_ = nullptr;
    const std::uint8_t* lookAlike_ = nullptr;
};

// The shared rescues of a refused pair (1 to 6), as the second-generation builds number them.
bool Grouping::sharedRescue(const GroupPair& q, int number, const ComponentRecord* C) const {
    const ComponentRecord* A = q.a;
    const ComponentRecord* B = q.b;
    const char U = codeOfBlock(p_, *q.joint);
    const std::uint32_t d1 = q.d1, da = q.da, db = q.db;
    const bool low = (B->zoneFlags & 0x300) != 0;
    auto isW = [&](const ComponentRecord* r) { return r && !r->space && readsAny(p_, r, "wW"); };
    switch (number) {
        // Overlapping halves of a w or m. The joint distance must lie below 10/14 of the pieces'
        // sum: with da = db = 1400 it must be under 2000.
        case 1:
            return A->xMax >= B->xMin && d1 <= gr_->rescueOneLimit && 14 * d1 < 10 * (da + db) &&
                   (((U == 'W' || U == 'w') && readsCode(A, gr_->vCodes) && readsCode(B, gr_->vCodes)) ||
                    (U == 'm' && readsCode(A, gr_->rCodes) && Reads(p_, B, 'n')));
        case 2:
            // Two v shapes become a w when a neighbour in the word, before or after, already reads
            // as w, as within "www".
            if (!(d1 <= 2099 && fold(U) == 'w' && readsCode(A, gr_->vCodes) && readsCode(B, gr_->vCodes)))
                return false;
            return isW(A->previous) || (!isW(A->previous) && isW(C));
        case 3:
            // A stroke and "<" make a k even if the joint image fits up to a tenth worse than the
            // "<" did.
            return 10 * d1 < 11 * db && U && std::strchr(gr_->kCodes, U) && Reads(p_, B, '<') &&
                   readsCode(A, gr_->strokeCodes);
        case 4:
            return d1 <= 1399 && q.r <= 1 && U == 'L' && readsAny(p_, B, "-_") &&
                   readsCode(A, gr_->strokeCodes);
        case 5:
            // A fragment beside a letter: the joint image reads as the same letter as one piece,
            // and improves on that piece's poor distance of 1901 or more.
            return q.boxGap <= 1 && q.g <= 1 &&
                   ((sameLetter(*q.joint, B) && d1 < db && db >= 1901 && d1 < 2300) ||
                    (sameLetter(*q.joint, A) && d1 < da && da >= 1901 && d1 < 2300));
        case 6: {
            // B is a mark with one of the 0x300 zone flags, and A keeps its own reading with a
            // better distance once B is added.
            const bool same = wide() ? q.joint->count && q.joint->classes[0] == A->candidates[0]
                                     : U && U == CodeOf(p_, A->candidates[0]);
            return same && low && d1 < da && q.r < 3;
        }
        default:
            return false;
    }
}

// The verdict on a pair of a second-generation build: the vetoes of a join the distances accept, the
// rescues of one they refuse.
bool Grouping::judgeSecond(const GroupPair& q, const ComponentRecord* C, bool byDistance) const {
    const ComponentRecord* A = q.a;
    const ComponentRecord* B = q.b;
    // q.joint points at the trial's reading, so the quote class set here is what writeJoin later
    // stores. It is set before U is read, so the vetoes below judge the quotation mark.
    if (byDistance && q.admitted == 3 && q.joint->count) q.joint->classes[0] = ClassOfCode(p_, '"');
    const char U = codeOfBlock(p_, *q.joint);
    if (byDistance) {
        if (U == 'a' && readsCode(A, gr_->roundCodes) && Reads(p_, B, '.')) return false;
        // r and n stay apart when a gap separates them and the joint distance exceeds half the
        // sum: da = db = 1000 refuses any d1 above 1000.
        if (U == 'm' && readsCode(A, gr_->rCodes) && Reads(p_, B, 'n') && q.g > 0 &&
            20 * q.d1 > 10 * (q.da + q.db))
            return false;
        // An opening bracket anywhere earlier in the group, even in another word, marks ".)" as
        // the end of a bracketed passage and not a J.
        if (U == 'J' && Reads(p_, A, '.') && Reads(p_, B, ')'))
            for (const ComponentRecord* r = A; r; r = r->previous)
                if (!r->space && Reads(p_, r, '(')) return false;
        if (U == 'L' && readsCode(A, gr_->strokeCodes) && readsAny(p_, B, ",._") && q.da < 1600 &&
            q.db < 1600 && q.r >= 2)
            return false;
        return !(gr_->veto && gr_->veto(q));
    }
    // Rescue numbers are tried in order up to the closing 0, and the first that applies decides.
    // Numbers from 100 up go to the build's own rescue, lower ones to sharedRescue.
    static const std::uint8_t kShared[] = {1, 2, 3, 4, 5, 6, 0};
    for (const std::uint8_t* n = gr_->rescueOrder ? gr_->rescueOrder : kShared; *n; ++n) {
        const bool rescued = *n >= 100 ? gr_->rescue && gr_->rescue(q, *n) : sharedRescue(q, *n, C);
        if (rescued) return true;
    }
    return false;
}

// Writes the folded text of the first word at or after X. *after receives the record behind the
// word's stop, or null at the end of the list; a list of nothing but stops gives an empty text.
void Grouping::collectWordFrom(ComponentRecord* X, ComponentRecord** after, Unit* text) const {
    int n = 0;
    text[0] = 0;
    *after = nullptr;
    while (X && stops(X))
        X = X->next;
    if (!X) return;
    // Once a reading does not fit, nothing more is added, so the text stays a true beginning of
    // the word. The loop still runs on, to find where the word ends.
    bool full = false;
    for (; X && !stops(X); X = X->next) {
        Unit codes[4];
        const int m = codesOf(X->candidates[0], codes);
        full = full || n + m > limit_;
        if (full) continue;
        std::copy(codes, codes + m, text + n);
        n += m;
    }
    text[n] = 0;
    *after = X ? X->next : nullptr;
}

// The text of the word holding A, without A's own codes. *position is the number of units before
// A, so the unit there is the first one of the glyph behind A.
void Grouping::collectWordAround(const ComponentRecord* A, Unit* text, int* position, int* length) const {
    const ComponentRecord* first = A;
    while (first->previous && !stops(first->previous))
        first = first->previous;
    int n = 0;
    *position = 0;
    for (const ComponentRecord* r = first; r && !stops(r) && n < limit_; r = r->next) {
        if (r == A) {
            *position = n;
            continue;
        }
        Unit codes[4];
        const int m = codesOf(r->candidates[0], codes);
        if (n + m > limit_) break;
        std::copy(codes, codes + m, text + n);
        n += m;
    }
    text[n] = 0;
    *length = n;
}

bool Grouping::checkWordWithJoin(const ComponentRecord* A, const ComponentRecord* B, int gapRow, int limit,
                                 const CandidateBlock& R) const {
    if (!R.count) return false;
    Unit text[kTextUnits + 4];
    int pos = 0, n = 0;
    collectWordAround(A, text, &pos, &n);
    // The joint reading takes the unit at A's place, which holds the first code of the glyph after A; a
    // cluster's 2 or 3 codes widen the text.
    Unit joined[4];
    const int m = codesOf(R.classes[0], joined);
    if (pos < n) {
        // In "sirnple" with A = r and B = n the collected text is "sinple" and pos is 2. A joint m
        // replaces the n, the tail of 3 units stays in place, and "simple" is looked up. A tail
        // reaching past the limit is cut.
        const int tail = std::min(n - pos - 1, limit_ - pos - m);
        if (tail >= 0) {
            std::memmove(text + pos + m, text + pos + 1, sizeof(Unit) * tail);
            std::copy(joined, joined + m, text + pos);
            text[pos + m + tail] = 0;
        }
    } else if (n + m <= limit_ + 1) {
        // Nothing follows A in the text, for instance when B is a word stop, so the joint reading
        // goes at the end.
        std::copy(joined, joined + m, text + n);
        text[n + m] = 0;
    }
    const int L = unitLength(text);
    const std::uint32_t dU = R.distances[0];
    // A join that reads as the same letter as one piece adds little and must not fit much worse.
    // Against a piece at 1000 it is refused above 1250, or above 1000 when the pieces stand two or
    // more columns apart on a row.
    auto veto = [&](const ComponentRecord* X) {
        const std::uint32_t d0 = X->distances[0];
        return sameCodes(joined, m, X->candidates[0]) && (4 * dU > 5 * d0 || (dU > d0 && gapRow >= 2));
    };
    if (veto(A) || veto(B)) return false;
    if (!p_.alphanumeric &&
        (typeOf(A->candidates[0]) == kSymbolType || typeOf(B->candidates[0]) == kSymbolType) && gapRow >= 4)
        return false;
    // A long listed word is stronger evidence, so from 11 units on a limit of 2100 becomes 2400.
    if (L >= 11) limit += 300;
    return L >= 3 && listed(text) && dU < static_cast<std::uint32_t>(limit);
}

bool Grouping::isQuoteMarkPair(const ComponentRecord* A, const ComponentRecord* B) const {
    return IsSmallMarkPair(p_, A, B, H_);
}

// Tells whether A's lower edge lies nearer to the middle of R than to R's lower edge. With R from
// 0 to 30, an A starting at 10 is raised (5 against 10), one starting at 7 is not (8 against 7). R
// must be taller than two thirds of H_ to serve as a measure.
bool Grouping::raisedAgainst(const ComponentRecord* A, const ComponentRecord* R) const {
    if (!R || R->space) return false;
    const int hA = A->height(), hR = R->height();
    if (3 * hR <= 2 * H_) return false;
    const std::uint16_t z = R->zoneFlags;
    bool zone;
    // Alphanumeric builds want exactly one zone flag set; the others accept the flag in any
    // combination.
    if (p_.alphanumeric)
        zone = z == 2 || z == 4 || (z == 8 && 10 * hA < 7 * hR);
    else
        zone = (z & 2) || (z & 4) || ((z & 8) && 10 * hA < 7 * hR);
    return zone && absi(A->yMin - (R->yMin + R->yMax) / 2) < absi(A->yMin - R->yMin);
}

// Joins an image with B's, classifies the result and finds its zone flags between the given
// neighbours. After a failed classification the bitmap stays in the trial, which frees it.
bool Grouping::unite(Trial* out, const std::int16_t* boxA, const std::uint8_t* bitmapA,
                     const ComponentRecord* B, const ComponentRecord* previous, const ComponentRecord* next) {
    std::int16_t boxB[4];
    boxOf(B, boxB);
    out->bitmap = UnionGlyphBitmap(out->box, boxA, bitmapA, boxB, B->bitmap);
    if (!out->bitmap) return false;
    if (!ClassifyGlyphImage(c_, out->bitmap, out->box, &out->block, W_, H_, charset_)) return false;
    out->zone = ZoneFlagsOfBox(p_, Box{out->box[0], out->box[1], out->box[2], out->box[3]}, previous, next,
                               c_->lines, c_->characterWidth, c_->characterHeight, italic_);
    return true;
}

// CommitGlyphJoin makes the bitmap A's own, so the trial must let go of it or it would be freed
// twice. B and C are deleted here, and callers must not touch them afterwards.
void Grouping::writeJoin(ComponentRecord* A, Trial* t, ComponentRecord* B, ComponentRecord* C) {
    CommitGlyphJoin(pool_, A, B, C, t->box, t->bitmap, t->block, t->zone);
    t->bitmap = nullptr;
}

// The pair test's stages: the measures of A and B and the geometric and reading tests, the template's
// forced pairs, the trial joins of A with B and of the triple with C, whether the pair's joint reading wins
// by its distance, the template's rules that accept a pair, and the triple's.
void Grouping::measurePair(PairTrial* t, bool firstAtStart) const {
    ComponentRecord* A = t->A;
    ComponentRecord* B = t->B;
    const int n = G_->yMax;
    t->wA = A->width();
    t->wB = B->width();
    t->hA = A->height();
    t->hB = B->height();
    const int wA = t->wA, wB = t->wB, hA = t->hA, hB = t->hB;
    const std::uint32_t pA = A->pixelCount, pB = B->pixelCount;
    t->gapBox = B->xMin - A->xMax - 1;
    const int gapBox = t->gapBox;
    const int gapWin = MeasureFacingGap(A, B, n, &t->gapRow);
    // Positive when one piece lies above the other: rows 20 to 30 and 0 to 10 give 10. Pieces side
    // by side give a negative value.
    t->vsep = std::max(A->yMin, B->yMin) - std::min(A->yMax, B->yMax);
    t->spanX = absi(B->xMax - A->xMin) + 1;
    t->spanY = std::max(A->yMax, B->yMax) - std::min(A->yMin, B->yMin) + 1;
    const int vsep = t->vsep, spanX = t->spanX, spanY = t->spanY;
    int g = gapWin;
    // A gap of 2 * n means that no rows of the two face each other. For stacked pieces with
    // overlapping boxes and a narrow joint shape the negative box gap stands in, otherwise the
    // tests below would see a huge distance.
    if (gapWin == 2 * n && gapBox < 0 && vsep > 0 && 4 * spanX < 7 * spanY) g = gapBox;
    t->g = g;
    t->dA = RecordScore(p_, A);
    t->dB = RecordScore(p_, B);
    const std::uint32_t dA = t->dA, dB = t->dB;
    const bool alnum = p_.alphanumeric;
    const int wMax = std::max(wA, wB);

    bool geometry = true;
    // A gap of two thirds of the wider piece or more rules the pair out: with wMax = 9 that starts
    // at 6. A speck of at most 10 pixels is excused when the gap is under wMax or the whole is
    // narrower than half of H_.
    if (3 * g >= 2 * wMax && !((2 * spanX < H_ || g < wMax) && std::min(pA, pB) <= 10)) geometry = false;
    if (geometry && 2 * vsep > H_) geometry = false;
    if (geometry && g >= 4) {
        // From a gap of 4 on, only 4 and 5 can pass, and no more than a fifth of H_: 4 needs H_ of
        // at least 20, 5 needs 25. Two commas of nearly equal ink are excused from this.
        const bool near = g <= wB && 10 * g <= 2 * H_ && gapBox < 4 && g < 6;
        const bool commas =
            !alnum && Reads(p_, A, ',') && Reads(p_, B, ',') && gapBox < 4 &&
            30 * static_cast<std::uint32_t>(absi(static_cast<int>(pA) - static_cast<int>(pB))) < pA;
        if (!near && !commas) geometry = false;
    }
    // The joint box must be narrower than 1.8 times H_, under 36 for H_ = 20. With a gap of 2 or
    // more it must also be narrower than 1.75 times its height.
    if (geometry && !(10 * spanX < 18 * H_ && (g < 2 || 4 * spanX < 7 * spanY))) geometry = false;
    // The reading tests, made apart from the geometric ones so that a build may excuse the latter.
    bool reading = true;
    // Two pieces that both read well are left alone, unless one with a distance of 1000 or more
    // has a class known as the left or right part of a broken glyph.
    if (dA <= 1599 && dB <= 1599 &&
        !((dA >= 1000 && inSet(leftPart_, A->candidates[0])) ||
          (dB >= 1000 && inSet(rightPart_, B->candidates[0]))))
        reading = false;
    if (Reads(p_, A, 't') && Reads(p_, B, 't')) reading = false;
    if (gr_ && gr_->hyphenDigitTest) {
        auto digit = [&](const ComponentRecord* r) {
            const char c = CodeOf(p_, r->candidates[0]);
            return c >= '0' && c <= '9';
        };
        // A dash of 10 columns or more beside a digit stays a mark of its own.
        if ((wA >= 10 && Reads(p_, A, '-') && digit(B)) || (wB >= 10 && Reads(p_, B, '-') && digit(A)))
            reading = false;
    }
    if (vsep > 0) {
        // For stacked pieces, the width of the one with the larger box. The joint box may not
        // reach 5/3 of it, so that a mark hanging far out to the side is not taken in: a width of
        // 12 allows up to 19.
        const int larger = hA * wA > hB * wB ? wA : wB;
        if (!(3 * spanX < 5 * H_ && 3 * spanX < 5 * larger)) reading = false;
    }
    t->candidate = geometry && reading;
    // The joint distance and reading are still 0 and null at this point, so an admit hook can go
    // by the pieces and their layout alone. testPair fills them in later.
    t->q = GroupPair{c_, A, B, g, t->gapRow, gapBox, vsep, spanX, spanY, H_, W_, dA, dB, 0, nullptr, 0};
    t->q.italic = italic_;
    t->q.firstAtStart = firstAtStart;
    if (gr_ && gr_->admit) {
        // The hook's answer replaces the template's: 0 refuses, 1 admits, 2 and 3 admit the pair
        // without weighing the triple first, and 4 admits it as part of a triple alone. 3 also
        // makes an accepted join a double quote.
        const int admitted = gr_->admit(t->q, geometry, reading);
        t->candidate = admitted > 0;
        t->ownPair = admitted == 2 || admitted == 3;
        t->tripleOnly = admitted == 4;
        t->q.admitted = admitted;
    }
}

// The template's pairs joined whatever their distances: two quotation marks, two commas or full stops, a
// stroke over a comma, and the two halves of a bracketed letter; and a raised T beside M.
void Grouping::forcePair(PairTrial* t) const {
    const ComponentRecord* A = t->A;
    const ComponentRecord* B = t->B;
    const bool alnum = p_.alphanumeric;
    const int hA = t->hA, hB = t->hB, wA = t->wA, g = t->g;
    // Builds with group rules do this through their admit hook, and alphanumeric ones have no such
    // pairs. The order counts: two raised small marks are taken as a quotation mark before the
    // commas and full stops are looked at.
    if (!alnum && !gr_) {
        if ((A->zoneFlags & 0x80) && (B->zoneFlags & 0x80) && isQuoteMarkPair(A, B)) {
            t->forced = true;
            t->doubleQuote = true;
        } else if (readsAny(p_, A, ",.") && readsAny(p_, B, ",.")) {
            t->forced = true;
        } else if ((readsAny(p_, A, "`\\") ||
                    (readsAny(p_, A, "1lI") && hA < 2 * wA && A->previous && !A->previous->space)) &&
                   readsAny(p_, B, ",.") && 2 * B->yMin > A->yMin + A->yMax) {
            t->forced = true;
        } else if (readsAny(p_, A, "(L") && Reads(p_, B, ')')) {
            t->forced = true;
            t->candidate = true;
        }
    }
    if (!gr_ && !t->forced && !t->candidate && Reads(p_, A, 'T') && Reads(p_, B, 'M') &&
        (alnum ? g < 4 : 4 * g <= hA) && 10 * hA < 9 * H_ && 10 * hB < 9 * H_) {
        // The T is measured against the glyph before it in the word. At the start of a word the M
        // has to serve.
        const ComponentRecord* P = A->previous;
        t->candidate = (P && !P->space) ? raisedAgainst(A, P) : raisedAgainst(A, B);
    }
}

// The joint image of A and B, its distance (a little less when the join makes a listed word), and where C
// stands close enough, the joint images of B with C and of all three. False when an image cannot be had.
bool Grouping::tryJoins(PairTrial* t, bool wordSized, const Unit* text, const std::int16_t* boxA) {
    // B->next and A->previous are passed to unite as the neighbours of the joint image, because
    // the pieces themselves vanish in a join.
    ComponentRecord* A = t->A;
    ComponentRecord* B = t->B;
    const int g = t->g;
    if (!unite(&t->U1, boxA, A->bitmap, B, A->previous, B->next)) return false;
    Trial& U1 = t->U1;
    // Touching or overlapping pieces take the first candidate's plain distance. Across a gap the
    // candidate must also fit the zone flags.
    std::uint32_t d1 =
        g <= 0 ? U1.block.distances[0]
               : FittingCandidateScore(p_, U1.block.classes, U1.block.distances, U1.block.count, U1.zone);
    // A join that makes a listed word has a sixth taken off its distance, so 1800 counts as 1500.
    // Texts with two or more digits get no such help.
    if (wordSized && CountDigitsWide(text) < 2 && checkWordWithJoin(A, B, t->gapRow, 2100, U1.block))
        d1 = d1 * 5 / 6;
    t->d1 = d1;
    t->dC = d1;

    ComponentRecord* C = B->next;
    t->C = C;
    if (C && !C->space) {
        // gBC is one more than the blank columns between B and C, so 2 * gBC - 2 below is twice
        // the blank gap, set against three times that of A and B.
        const int gBC = C->xMin - B->xMax, spanBC = absi(C->xMax - B->xMin);
        const int hBC = std::max(B->yMax, C->yMax) - std::min(B->yMin, C->yMin);
        bool apart = gBC >= 2 && (((2 * gBC - 2 >= 3 * g) && (gBC >= 3 || 2 * hBC <= 3 * spanBC) &&
                                   (gBC >= 5 || (4 * spanBC > 3 * W_ && spanBC <= 4 * C->width()))) ||
                                  (5 * hBC <= 3 * spanBC && 2 * hBC >= H_));
        // Builds with group rules replace the template's test by their own, which keeps C in play
        // at a small gap when B and C together are tall and narrow.
        if (gr_)
            apart = gBC >= 2 && ((2 * gBC - 2 >= 3 * g && !(gBC <= 2 && 3 * spanBC < 2 * hBC) &&
                                  (gBC > 4 || (4 * spanBC > 3 * W_ && 4 * C->width() >= spanBC))) ||
                                 (3 * spanBC >= 5 * hBC && 2 * hBC >= H_));
        if (10 * spanBC < 17 * H_ && !apart) {
            t->cTried = true;
            // Local to this block, so the image of B with C is freed at its end and the reading
            // alone lives on in R2.
            Trial U2;
            std::int16_t boxB[4];
            boxOf(B, boxB);
            if (!unite(&U2, boxB, B->bitmap, C, A, C->next)) return false;
            t->d2 = FittingCandidateScore(p_, U2.block.classes, U2.block.distances, U2.block.count, U2.zone);
            t->R2 = U2.block;
            if (10 * absi(C->xMax - A->xMin) < 17 * H_) {
                Trial& U3 = t->U3;
                // The triple is built from the finished image of A and B plus C, so U1 must hold
                // its bitmap until this is done.
                if (!unite(&U3, U1.box, U1.bitmap, C, A->previous, C->next)) return false;
                t->d3 =
                    FittingCandidateScore(p_, U3.block.classes, U3.block.distances, U3.block.count, U3.zone);
            }
            t->dC = RecordScore(p_, C);
        }
    }
    return true;
}

// Whether the joint reading of A and B wins by its distance against the pieces'.
bool Grouping::winsByDistance(const PairTrial& t) const {
    const ComponentRecord* A = t.A;
    const ComponentRecord* B = t.B;
    const std::uint32_t d1 = t.d1, dA = t.dA, dB = t.dB, sum = dA + dB;
    const int g = t.g, gapRow = t.gapRow;
    const bool bflag = (B->zoneFlags & 0x300) != 0;
    // With dA = dB = 1500 a pair at a gap of at most 1 wins below about 54 per cent of the sum, up
    // to 1621. If B has a 0x300 flag, d1 must stay under half, 1500. Failing that, a join wins by
    // beating both pieces, or by clearly improving on a poor A.
    if (((g <= 1 || (d1 <= 1899 && g <= 2)) && 185 * d1 < 100 * sum && !(200 * d1 >= 100 * sum && bflag) &&
         (d1 <= 2499 || 2 * d1 < sum)) ||
        (d1 < dA && d1 < dB) ||
        (dA >= 1901 && d1 <= 2499 &&
         (100 * d1 < 90 * dA || (dA >= 2301 && d1 <= 2099 && 100 * d1 < 91 * dA))))
        return true;
    // A poor B is weighed more strictly, since it may be a mark of its own beside a good A. For dB
    // = 2000 the join must be at most 1299, or 1779 when B has no 0x300 flag.
    if (dB >= 1901 && d1 <= 2099 &&
        !(!inSet(lookAlike_, A->candidates[0]) && dA <= 1399 && (dB >= 2101 || gapRow >= 2)) &&
        (100 * d1 < 65 * dB || (100 * d1 < 89 * dB && !bflag) ||
         (gapRow >= 1 && 100 * d1 < 93 * dB && dB >= 2101 && !bflag)))
        return true;
    if (dB >= 2501 && d1 <= 2299 && gapRow >= 1 && 100 * d1 < 83 * dB && !bflag && (A->zoneFlags & 0x40) &&
        dA >= 1001)
        return true;
    // Touching pieces, one poor and neither reading well: a good joint distance suffices, without
    // a comparison with the pieces.
    return d1 <= 1799 && std::max(dA, dB) >= 1901 && g <= 0 && std::min(dA, dB) >= 1001;
}

// The template's judgement of a pair: a pair that wins by distance unless its joint reading is one of the
// known false joins, else one of the joins the template accepts by their shapes. A double quotation mark
// takes its class.
bool Grouping::templateAcceptsPair(PairTrial* t, bool byDistance) const {
    const ComponentRecord* A = t->A;
    const ComponentRecord* B = t->B;
    Trial& U1 = t->U1;
    const std::uint32_t d1 = t->d1, dA = t->dA, dB = t->dB, sum = dA + dB;
    const int g = t->g, gapRow = t->gapRow, gapBox = t->gapBox, wA = t->wA, hA = t->hA, hB = t->hB;
    const bool alnum = p_.alphanumeric;
    const bool bflag = (B->zoneFlags & 0x300) != 0;
    const std::uint16_t quoteClass = ClassOfCode(p_, '"');
    if (byDistance) {
        // Written into the trial's reading, which writeJoin copies into A, and before U is read,
        // so the tests below see a quotation mark.
        if (t->doubleQuote && U1.block.count) U1.block.classes[0] = quoteClass;
        const char U = codeOfBlock(p_, U1.block);
        bool accepted = true;
        // A visible gap and a joint distance above half the sum: too weak a win for shapes that
        // two real letters form by standing close, such as r and n.
        const bool apart = g >= 1 && 20 * d1 > 10 * sum;
        if (!alnum && U == 'a' && Reads(p_, A, 'o') && Reads(p_, B, '.')) accepted = false;
        if (!alnum && U == '7' && Reads(p_, A, '"') && readsAny(p_, B, "1l")) accepted = false;
        if (!alnum && U == 'n' && Reads(p_, A, 'r') && Reads(p_, B, 't') && apart) accepted = false;
        if (U == 'm' && Reads(p_, A, 'r') && Reads(p_, B, 'n') && apart) accepted = false;
        if (!alnum && U == 'J' && Reads(p_, A, '.') && Reads(p_, B, ')')) {
            for (const ComponentRecord* r = A; r; r = r->previous)
                if (!r->space && Reads(p_, r, '(')) {
                    accepted = false;
                    break;
                }
        }
        if (!alnum && accepted && U == 'L' && readsAny(p_, A, "1Il|") && readsAny(p_, B, ",._") &&
            dA < 1600 && dB < 1600)
            accepted = gapRow < 2;
        return accepted;
    }
    const char U = codeOfBlock(p_, U1.block);
    // Here the distances have refused the join. Halves of a w or m whose boxes overlap are still
    // accepted below 10/14 of the sum, with an upper limit of 2099.
    if (B->xMin <= A->xMax && d1 <= 2099 && 14 * d1 < 10 * sum &&
        (((U == 'W' || U == 'w') && readsAny(p_, A, "vV") && readsAny(p_, B, "vV")) ||
         (U == 'm' && Reads(p_, A, 'r') && Reads(p_, B, 'n'))))
        return true;
    if (!alnum && (A->zoneFlags & 0x80) && (B->zoneFlags & 0x80) && isQuoteMarkPair(A, B) &&
        gapBox <= 3 * wA) {
        // The reading is changed as the pair is accepted, so the join is stored as a quotation
        // mark whatever the classifier made of it.
        if (U1.block.count) U1.block.classes[0] = quoteClass;
        return true;
    }
    if (!alnum && (U == 'o' || U == 'O') && Reads(p_, B, ')') && readsAny(p_, A, "L(")) return true;
    if (!alnum && U == '"' && readsAny(p_, A, ",.") && readsAny(p_, B, ",.") &&
        (A->zoneFlags == 0x880 || (A->zoneFlags == 0x90 && B->zoneFlags == 0x90)))
        return true;
    if (!alnum && 10 * d1 < 11 * dB && (U == 'k' || U == 'K') && Reads(p_, B, '<') && readsAny(p_, A, "1Il|"))
        return true;
    if (!alnum && d1 <= 1399 && gapRow <= 1 && U == 'L' && readsAny(p_, B, "-_") && readsAny(p_, A, "1Il|"))
        return true;
    if (!alnum && Reads(p_, A, 'T') && Reads(p_, B, 'M') && U == static_cast<char>(0x99) && 4 * g <= hA &&
        10 * hA < 9 * H_ && 10 * hB < 9 * H_)
        return true;
    // The joint image repeats the letter of one piece in either case. The range test on U | 0x20
    // keeps this to a to z, so digits and marks cannot pass. With dB = 1950 a joint 1900 is
    // enough.
    if (gapBox <= 1 && g <= 1 && U &&
        ((lowered(U) == letterOf(B) && ((U | 0x20) >= 'a' && (U | 0x20) <= 'z') && d1 < dB && dB >= 1901 &&
          d1 < 2300) ||
         (lowered(U) == letterOf(A) && ((U | 0x20) >= 'a' && (U | 0x20) <= 'z') && d1 < dA && dA >= 1901 &&
          d1 < 2300)))
        return true;
    return U && U == CodeOf(p_, A->candidates[0]) && bflag && d1 < dA && gapRow < 3;
}

// The three pieces together, when the pair was not tried: the triple's reading must beat the pair's and
// the pieces', or read "m" from r and n, or a per cent sign of the build's shape.
Grouping::Next Grouping::judgeTriple(PairTrial* t) {
    ComponentRecord* A = t->A;
    ComponentRecord* B = t->B;
    ComponentRecord* C = t->C;
    Trial& U3 = t->U3;
    const std::uint32_t d1 = t->d1, d2 = t->d2, d3 = t->d3, dA = t->dA, dB = t->dB, dC = t->dC;
    const bool alnum = p_.alphanumeric;
    // C was out of reach or the three together were too wide, so there is nothing to judge and A
    // stays as it is.
    if (!U3.bitmap) return kToB;
    const char r3 = codeOfBlock(p_, U3.block);
    // A reads r while B and C are the two halves of an n, so the three together are an m in three
    // pieces.
    const bool rmn = r3 == 'm' && Reads(p_, A, 'r') && codeOfBlock(p_, t->R2) == 'n' && t->gapRow < 2;
    const bool percent = gr_ && gr_->percentTriple && r3 == '%';
    // A per cent sign: its slash overlaps both circles, the first one standing above the second.
    const bool percentShape = percent && Reads(p_, B, '/') && B->xMin <= A->xMax && C->xMin <= B->xMax &&
                              2 * A->yMin > C->yMin + C->yMax;
    // A triple that beats neither pair can still go on if it lies below the mean of each way to
    // split it in two. With d1 = 1200 and dC = 2000 it must be under 1600, and likewise for d2
    // with dA.
    if (!((d3 < d1 && d3 < d2) || rmn || percentShape) && (2 * d3 >= dC + d1 || 2 * d3 >= d2 + dA))
        return kToB;
    if (!percent && d3 >= 2300 && !(!alnum && r3 == '@' && d3 <= (gr_ ? 2699u : 3299u))) return kToB;
    const std::uint32_t s = static_cast<std::uint16_t>(dA + dB + dC);
    const std::uint32_t m = std::max({dA, dB, dC});
    // One of three margins must hold. For three pieces of 1500 the triple passes up to 1363, or up
    // to 1499 when no wider than 1.5 times H_; a single very poor piece of distance m lets it pass
    // below 10/13 of m.
    if (33 * d3 >= 10 * s && !(3 * d3 < s && 10 * U3.width() <= 15 * H_) && 13 * d3 >= 10 * m) return kToB;
    writeJoin(A, &U3, B, C);
    return kAfterA;
}

// The order is fixed: measurePair sets the verdict that forcePair may overrule, tryJoins makes the
// images, and then either the triple or the pair is judged. Once a join is written, B and C no
// longer exist.
Grouping::Next Grouping::testPair(ComponentRecord* A, int wordLength, const Unit* text, bool firstAtStart) {
    PairTrial t;
    t.A = A;
    t.B = A->next;
    ComponentRecord* B = t.B;
    measurePair(&t, firstAtStart);
    forcePair(&t);

    const bool wordSized = wordLength >= 3 && wordLength <= longest_;
    std::int16_t boxA[4];
    boxOf(A, boxA);
    if (!t.forced && !t.candidate) {
        // Not a pair by its shapes: joined only when the join makes the word a listed one.
        if (!(t.spanX < H_ && wordSized)) return kToB;
        if (!unite(&t.U1, boxA, A->bitmap, B, A->previous, B->next)) return kFailed;
        if (CountDigitsWide(text) < 2 && checkWordWithJoin(A, B, t.gapRow, 2100, t.U1.block)) {
            writeJoin(A, &t.U1, B, nullptr);
            return kAfterA;
        }
        return kToB;
    }

    if (!tryJoins(&t, wordSized, text, boxA)) return kFailed;
    const std::uint32_t d1 = t.d1, d2 = t.d2, d3 = t.d3, dA = t.dA;
    // The pair comes first when it beats B with C by about 5 per cent and also beats the triple.
    // When C was not tried, d2 and d3 are 65535, and any ordinary distance goes on to the pair's
    // judgement.
    const bool pairTried =
        !t.tripleOnly && (t.ownPair || (105 * d1 < 100 * d2 && (d1 < d3 || t.forced)) ||
                          (105 * d1 >= 100 * d2 && ((d1 < d3 && 2 * d1 < d2 + dA) || t.forced)));
    if (!pairTried) return judgeTriple(&t);

    bool byDistance = winsByDistance(t);
    bool accepted;
    if (gr_) {
        // The hooks read these through q, so they are filled in before demote and judgeSecond.
        // joint points into U1, and a class changed by a hook is therefore the one stored.
        t.q.d1 = d1;
        t.q.joint = &t.U1.block;
        t.q.jointZone = t.U1.zone;
        if (byDistance && gr_->demote && gr_->demote(t.q)) byDistance = false;
        accepted = judgeSecond(t.q, t.C, byDistance);
    } else {
        accepted = templateAcceptsPair(&t, byDistance);
    }
    if (!accepted) return kToB;
    ComponentRecord* C = t.C;
    // C ends no further right than B, so joining A and B alone would leave it inside the new box.
    // The triple is taken if its distance is under 1.2 times the pair's: below 1200 for 1000.
    if (t.cTried && t.U3.bitmap && C->xMax <= B->xMax && 10 * d3 < 12 * d1) {
        writeJoin(A, &t.U3, B, C);
        return kAfterA;
    }
    writeJoin(A, &t.U1, B, nullptr);
    // A is tested again with the next glyph, so a character in many pieces can grow step by step.
    return kRetestA;
}

// Leaves the pieces' own distances aside: a pair narrower than H_ is joined if that makes a listed
// word, with a looser limit of 2600. It gives kAfterA whether or not it joined, so A is not tried
// again.
Grouping::Next Grouping::joinByWordList(ComponentRecord* A, int wordLength, const Unit* text) {
    ComponentRecord* B = A->next;
    int gapRow = 0;
    MeasureFacingGap(A, B, G_->yMax, &gapRow);
    const int spanX = absi(B->xMax - A->xMin) + 1;
    if (!(spanX < H_ && wordLength >= 3 && wordLength <= longest_)) return kAfterA;
    std::int16_t boxA[4];
    boxOf(A, boxA);
    Trial U;
    if (!unite(&U, boxA, A->bitmap, B, A->previous, B->next)) return kFailed;
    if (CountDigitsWide(text) < 2 && checkWordWithJoin(A, B, gapRow, 2600, U.block)) {
        writeJoin(A, &U, B, nullptr);
        // A joint reading backed by the word list may have come in with a distance above 2300; it
        // is stored as 2300.
        if (A->distances[0] > 2300) A->distances[0] = 2300;
    }
    return kAfterA;
}

// Returns 0 as soon as an image cannot be had, keeping the joins made so far, and 1 at the end of
// the list. The loop ends because every turn either moves on or, after a join, leaves the list
// shorter.
int Grouping::run(bool byWordList) {
    // The text and its length are taken once, at the start of a word, and are not renewed when
    // joins change it.
    Unit text[kTextUnits + 4] = {};
    int wordLength = 0;
    bool mark = true;
    ComponentRecord* wordStart = nullptr;
    const ComponentRecord* examined = nullptr;  // the record whose pair was examined last
    ComponentRecord* A = G_->firstChild;
    while (A) {
        ComponentRecord* B = A->next;
        if (A->space) {
            A = B;
            mark = true;
            continue;
        }
        if (!B) break;
        // A is the last glyph of its word and has no partner, so both it and the space are passed
        // over.
        if (B->space) {
            A = B->next;
            mark = true;
            continue;
        }
        if (mark) {
            wordStart = A;
            mark = false;
            ComponentRecord* after = nullptr;
            collectWordFrom(A, &after, text);
            wordLength = unitLength(text);
            // A word that is already listed is left alone. Going on at after restarts behind the
            // word's stop, while listedRunSkipsToSpace also passes over whatever follows that stop
            // up to the next space.
            if (wordLength >= 2 && wordLength <= longest_ && listed(text)) {
                if (gr_ && gr_->listedRunSkipsToSpace) {
                    while (A && !A->space)
                        A = A->next;
                } else {
                    A = after;
                }
                mark = true;
                continue;
            }
        }
        (void)wordStart;
        if (!A->bitmap || !B->bitmap) {
            A = B;
            continue;
        }
        // True once for the first glyph of a word. When A comes back after a join it equals
        // examined, and the hooks see an ordinary pair.
        const bool firstAtStart = (!A->previous || A->previous->space) && A != examined;
        examined = A;
        const Next next =
            byWordList ? joinByWordList(A, wordLength, text) : testPair(A, wordLength, text, firstAtStart);
        if (next == kFailed) return 0;
        // After kRetestA the walk stays on A, unless the build wants to move on after each join.
        if (next == kToB || next == kAfterA || (gr_ && gr_->joinMovesOn)) A = A->next;
        // kRetestA: A again, with its new successor.
    }
    return 1;
}

}  // namespace

// Takes over the bitmap, which must not be the one A already holds, as that is freed first.
// Pointers to B and C are invalid afterwards.
void CommitGlyphJoin(ComponentPool* pool, ComponentRecord* A, ComponentRecord* B, ComponentRecord* C,
                     const std::int16_t box[4], std::uint8_t* bitmap, const CandidateBlock& block,
                     std::uint16_t zone) {
    std::free(A->bitmap);
    A->bitmap = bitmap;
    A->xMin = box[0];
    A->yMax = box[1];
    A->xMax = box[2];
    A->yMin = box[3];
    A->candidateCount = block.count;
    std::memcpy(A->candidates, block.classes, sizeof A->candidates);
    std::memcpy(A->distances, block.distances, sizeof A->distances);
    A->resultFlags = block.resultFlags;
    A->zoneFlags = zone;
    A->zoneState = zone ? 128 : 0;
    A->skip = 1;
    // A pair passes on the mark of either piece and a triple clears it. B is read here, so its
    // deletion has to come later.
    A->joined = C ? 0 : static_cast<std::uint8_t>(A->joined || B->joined);
    // The ink is counted from the new image, which needs A's box and bitmap to be set already.
    A->pixelCount = pieces::InkBytes(A->bitmap, A->width(), A->height());
    DeleteComponent(pool, B);
    if (C) DeleteComponent(pool, C);
}

namespace {

// Neighbours may be missing, so null and spaces are answered with false, and callers can pass
// A->previous or B->next unchecked.
bool pairReads(const GroupPair& q, const ComponentRecord* r, const char* codes) {
    return r && !r->space && readsAny(*q.context->profile, r, codes);
}

bool jointReads(const GroupPair& q, char code) {
    return q.joint && q.joint->count > 0 && CodeOf(*q.context->profile, q.joint->classes[0]) == code;
}

bool raisedMarkPair(const GroupPair& q) {
    return (q.a->zoneFlags & 0x80) && (q.b->zoneFlags & 0x80) &&
           IsSmallMarkPair(*q.context->profile, q.a, q.b, q.H);
}

}  // namespace

GroupRules WideBuildGroupRules() {
    GroupRules g;
    g.veto = &VetoSharedPair;
    g.rescue = &RescueSharedPair;
    // Lifts the fixed cap on the joint distance in shared rescue 1, whose comparison with the
    // pieces' sum still holds.
    g.rescueOneLimit = 0xFFFFFFFF;
    g.listedRunSkipsToSpace = true;
    return g;
}

// The results are in the form measurePair expects from an admit hook: 3 for a double quote, 2 for
// a pair judged on its own, 0 for neither. Raised marks are tested first, or two raised commas
// would come out as a plain 2.
int ForcedSharedPair(const GroupPair& q) {
    if (raisedMarkPair(q)) return 3;
    if (pairReads(q, q.a, ",.") && pairReads(q, q.b, ",.")) return 2;
    if (pairReads(q, q.a, "(L") && pairReads(q, q.b, ")")) return 2;
    return 0;
}

int AdmitPairByLayout(const GroupPair& q, bool geometry, bool reading) {
    if (!geometry || !reading) return 0;
    // A t and an i that share rows stand side by side as two letters.
    if (q.verticalGap <= 0 && pairReads(q, q.a, "t") && pairReads(q, q.b, "i")) return 0;
    // A double quote opening a word is a mark of its own.
    if (pairReads(q, q.a, "\"") && (!q.a->previous || q.a->previous->space)) return 0;
    return 1;
}

bool VetoSharedPair(const GroupPair& q) {
    const ComponentRecord* A = q.a;
    const ComponentRecord* B = q.b;
    if (jointReads(q, '7') && pairReads(q, A, "\"") && pairReads(q, B, "l1")) return true;
    if (jointReads(q, 'n') && pairReads(q, A, "r") && pairReads(q, B, "t") && q.g > 0 &&
        2 * q.d1 > q.da + q.db)
        return true;
    // The full stop after "www" stays apart from the last w.
    if (pairReads(q, A, "wW") && pairReads(q, B, ".,")) {
        const ComponentRecord* P1 = A->previous;
        const ComponentRecord* P2 = P1 ? P1->previous : nullptr;
        const ComponentRecord* N = B->next;
        if (pairReads(q, P1, "wW") && pairReads(q, P2, "wW") && N && (N->space || !pairReads(q, N, ".,")))
            return true;
    }
    return false;
}

// judgeSecond calls this for numbers from 100 up, once the distances have refused the join. Rescue
// 100 also changes the joint reading, which is then stored with the join.
bool RescueSharedPair(const GroupPair& q, int number) {
    const ComponentRecord* A = q.a;
    const ComponentRecord* B = q.b;
    switch (number) {
        case 100:  // two small raised marks: a double quote
            if (!(raisedMarkPair(q) && q.boxGap <= 3 * A->width())) return false;
            if (q.joint->count) q.joint->classes[0] = ClassOfCode(*q.context->profile, '"');
            return true;
        case 101:  // two dots read as a double quote where they sit
            return jointReads(q, '"') && pairReads(q, A, ",.") && pairReads(q, B, ",.") &&
                   (A->zoneFlags == 2176 || (A->zoneFlags == 144 && B->zoneFlags == 144));
        case 102:  // m broken after its second arch
            // The joint distance must stay under 5/9 of the sum: with both pieces at 1800 it has
            // to be below 2000.
            return q.boxGap <= 1 && q.g <= 1 && 9 * q.d1 < 5 * (q.da + q.db) && pairReads(q, A, "n") &&
                   pairReads(q, B, "7") && jointReads(q, 'm');
        default:
            return false;
    }
}

bool IsSmallMarkPair(const Profile& p, const ComponentRecord* A, const ComponentRecord* B, int height) {
    // The group rules' set goes before the pass tables' one. With neither there are no marks, and
    // no pair qualifies.
    const std::uint8_t* marks = p.groupRules ? p.groupRules->smallMark
                                : p.passes   ? p.passes->quoteMark
                                             : nullptr;
    // Any candidate will do, not just the first, since small marks are easily confused with one
    // another. Each mark may reach three quarters of the height: 22 for a height of 30.
    auto holds = [&](const ComponentRecord* r) {
        for (int i = 0; i < r->candidateCount; ++i)
            if (inSet(marks, r->candidates[i])) return true;
        return false;
    };
    return holds(A) && holds(B) && A->height() <= 3 * height / 4 && B->height() <= 3 * height / 4;
}

// Returns a new image that the caller frees, or null for an empty box or lack of memory. 0 is ink
// and row 0 belongs to the lowest y, so rows are offset by the difference in yMin. Both source
// bitmaps must be present.
std::uint8_t* UnionGlyphBitmap(std::int16_t* box, const std::int16_t* a, const std::uint8_t* bitmapA,
                               const std::int16_t* b, const std::uint8_t* bitmapB) {
    box[0] = std::min(a[0], b[0]);
    box[1] = std::max(a[1], b[1]);
    box[2] = std::max(a[2], b[2]);
    box[3] = std::min(a[3], b[3]);
    const int w = box[2] - box[0] + 1, h = box[1] - box[3] + 1;
    if (w <= 0 || h <= 0) return nullptr;
    auto* out = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
    if (!out) return nullptr;
    std::memset(out, 0xFF, static_cast<std::size_t>(w) * h);
    const int wA = a[2] - a[0] + 1, hA = a[1] - a[3] + 1;
    for (int y = 0; y < hA; ++y)
        std::memcpy(out + static_cast<std::size_t>(a[3] - box[3] + y) * w + (a[0] - box[0]),
                    bitmapA + static_cast<std::size_t>(y) * wA, wA);
    // B is laid over A pixel by pixel and its ink alone is copied; whole rows would blank out A's
    // ink where the boxes overlap.
    const int wB = b[2] - b[0] + 1, hB = b[1] - b[3] + 1;
    for (int y = 0; y < hB; ++y)
        for (int x = 0; x < wB; ++x)
            if (bitmapB[static_cast<std::size_t>(y) * wB + x] == 0)
                out[static_cast<std::size_t>(b[3] - box[3] + y) * w + (b[0] - box[0] + x)] = 0;
    return out;
}

// The smallest number of blank columns between A's right edge and B's left edge, with rows up to k
// apart compared so that slanting edges still meet. *sameRow gets the same for equal rows. Both
// stay at 2 * n when no rows face each other, and a negative result means overlap.
int MeasureFacingGap(const ComponentRecord* A, const ComponentRecord* B, int n, int* sameRow) {
    int gapWin = 2 * n, gapRow = 2 * n;
    *sameRow = gapRow;
    if (n <= 0 || !A->bitmap || !B->bitmap) return gapWin;
    std::vector<std::int16_t> rightA(static_cast<std::size_t>(2 * n), 0),
        leftB(static_cast<std::size_t>(2 * n), 0);
    const int wA = A->width(), wB = B->width();
    for (int y = A->yMin; y <= A->yMax; ++y) {
        if (y < 0 || y >= 2 * n) continue;
        int x = -1;
        for (int i = wA - 1; i >= 0; --i)
            if (A->bitmap[static_cast<std::size_t>(y - A->yMin) * wA + i] == 0) {
                x = i;
                break;
            }
        // A row of the box without ink puts the edge just left of A, which makes the gap there
        // wide instead of letting the row count as touching. leftB does the same on the other
        // side.
        rightA[y] = static_cast<std::int16_t>(x < 0 ? A->xMin - 1 : A->xMin + x);
    }
    for (int y = B->yMin; y <= B->yMax; ++y) {
        if (y < 0 || y >= 2 * n) continue;
        int x = -1;
        for (int i = 0; i < wB; ++i)
            if (B->bitmap[static_cast<std::size_t>(y - B->yMin) * wB + i] == 0) {
                x = i;
                break;
            }
        leftB[y] = static_cast<std::int16_t>(x < 0 ? B->xMax + 1 : B->xMin + x);
    }
    // The window grows with the height: 2 rows either way for n = 15, 4 for n = 45.
    const int k = n / 15 + 1;
    for (int y = 0; y < n; ++y) {
        // 0 stands for a row the piece does not cover, so such rows are left out of the
        // comparison.
        if (!leftB[y]) continue;
        for (int dy = -k; dy <= k; ++dy) {
            if (y + dy < 0 || y + dy >= n || !rightA[y + dy]) continue;
            const int gap = leftB[y] - rightA[y + dy] - 1;
            gapWin = std::min(gapWin, gap);
            if (dy == 0) gapRow = std::min(gapRow, gap);
        }
    }
    *sameRow = gapRow;
    return gapWin;
}

int GroupGlyphsIntoWords(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W,
                         int H, int italic, std::uint8_t charset, std::uint16_t subLanguage) {
    return Grouping(context, group, pool, W, H, italic, charset, subLanguage).run(false);
}

// Walks the same words as GroupGlyphsIntoWords but joins on the word list's evidence alone. Like
// it, this returns 0 if an image could not be made or classified, with earlier joins kept.
int JoinPairsByWordList(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W,
                        int H, int italic, std::uint8_t charset, std::uint16_t subLanguage) {
    return Grouping(context, group, pool, W, H, italic, charset, subLanguage).run(true);
}

}  // namespace alphaline
