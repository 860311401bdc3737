// Word correction of the Vietnamese build by the word list: doubtful letters, and punctuation marks that
// may stand for a letter, take their other candidates until the word is listed.
#include "alphaline_vietnamese/viet_word_correction.h"

#include "alphaline/classifier.h"
#include "alphaline/line_geometry.h"
#include "alphaline/wide_word_list.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_post_correction.h"

namespace alphaline::vietnamese {

namespace {

// Letters, digits and marks that print alike in another reading; letters whose two cases share a shape;
// punctuation that may stand inside a word (2 the slash).
constexpr char16_t kLookAlike[] = u"cgoprsuvwxzCGOPSUVWXZ09-_',.";
constexpr char16_t kSameShape[] = u"ckopsvwxzCKOPSVWXZ";
// Full stop and hyphen are absent, so a word ending in either is not tried with that mark as a
// letter.
constexpr char16_t kWordJoining[] = u"`~!$%^*=[{]};'\",?\\|";

struct ClassSets {
    std::uint8_t lookAlike[kClassCount] = {};
    std::uint8_t sameShape[kClassCount] = {};
    std::uint8_t joining[kClassCount] = {};
    ClassSets() {
        MarkClassSet(lookAlike, kLookAlike);
        MarkClassSet(sameShape, kSameShape);
        MarkClassSet(joining, kWordJoining);
        MarkClassSet(joining, u"/", 2);
    }
};

const ClassSets& sets() {
    static const ClassSets s;
    return s;
}

// The range test comes first, so 0xFFFF, the class of a record without candidates, belongs to no
// set.
bool inSet(const std::uint8_t* set, std::uint16_t k) {
    return k < kClassCount && set[k];
}

std::uint16_t classOf(const ComponentRecord* r) {
    return r->candidateCount ? r->candidates[0] : 0xFFFF;
}

constexpr std::uint16_t kSlash = 91;  // the class of '/'

bool isDigitFiveSixEight(std::uint16_t k) {
    return k == VietCodeToClass('5') || k == VietCodeToClass('6') || k == VietCodeToClass('8');
}

// The letters and marks whose reading a word may correct.
bool isWordBreak(const ComponentRecord* r) {
    return r->space || IsPunctuationClass(classOf(r));
}

// A low margin marks a doubtful reading: the correction below only touches records whose margin
// stays under a threshold.
std::uint16_t margin(const LineRecognitionContext* context, const ComponentRecord* r) {
    const LineRecognizerState& s = *context->state;
    return ConfusionMargin(r->candidates, r->distances, r->candidateCount, s.alternates, s.alternateCounts);
}

int unitLength(const std::uint16_t* w) {
    int n = 0;
    while (w[n])
        ++n;
    return n;
}

std::uint16_t codeOf(std::uint16_t k) {
    return k < kClassCount ? kClassToCode[k] : 0;
}

}  // namespace

namespace {

// The word walk over records that hold classes or, after the mapping, codes: `classOfRecord` gives the class
// the punctuation test reads, `codeOfRecord` the code the text takes.
template <typename ClassOf, typename CodeOf>
int extractWord(ComponentRecord* start, ComponentRecord** first, ComponentRecord** next, std::uint16_t* word,
                bool slashJoins, ClassOf classOfRecord, CodeOf codeOfRecord) {
    auto breaksWord = [&](const ComponentRecord* r) {
        return r->space || IsPunctuationClass(classOfRecord(r));
    };
    // Leading spaces and punctuation are skipped. If nothing else is left, first and next are null
    // and the word is empty.
    ComponentRecord* r = start;
    while (r && breaksWord(r))
        r = r->next;
    *first = r;
    *next = nullptr;
    int length = 0;
    for (; r; r = r->next) {
        if (r->space) {
            *next = r->next;
            break;
        }
        // A slash stays inside the word only if slashJoins is set and a word glyph follows it. Any
        // other mark ends the word and is stepped over, so next is the record behind it.
        const std::uint16_t k = classOfRecord(r);
        if (IsPunctuationClass(k)) {
            const ComponentRecord* after = r->next;
            if (!(slashJoins && k == kSlash && after && !breaksWord(after))) {
                *next = r->next;
                break;
            }
        }
        // Letters beyond the buffer are dropped, but the walk goes on to the real end of the word
        // so that next stays right.
        if (length < kWordTextUnits - 1) word[length++] = VietToLower(codeOfRecord(r));
    }
    word[length] = 0;
    // The result is 1 even when no word was found, so callers have to test first instead.
    return 1;
}

std::uint16_t firstCode(const ComponentRecord* r) {
    return r->candidateCount ? r->candidates[0] : 0;
}

}  // namespace

// For records whose candidates are still classes; ExtractNextWordCodes is the same walk once they
// hold codes.
int ExtractNextWord(ComponentRecord* start, ComponentRecord** first, ComponentRecord** next,
                    std::uint16_t* word, bool slashJoins) {
    return extractWord(start, first, next, word, slashJoins, classOf,
                       [](const ComponentRecord* r) { return codeOf(classOf(r)); });
}

int ExtractNextWordCodes(ComponentRecord* start, ComponentRecord** first, ComponentRecord** next,
                         std::uint16_t* word, bool slashJoins) {
    return extractWord(
        start, first, next, word, slashJoins,
        [](const ComponentRecord* r) {
            // The punctuation test works on classes, so the code is mapped back for it.
            return r->candidateCount ? VietCodeToClass(r->candidates[0]) : 0xFFFF;
        },
        firstCode);
}

// Tries the other candidates of r at position p of w, which must be the place r has in that text.
// The first one that makes a listed word is promoted in the record and 1 is returned; w itself is
// not changed. On 0 the record is as before.
int CorrectWordByCandidates(const LineRecognitionContext* context, ComponentRecord* r, const std::uint16_t* w,
                            int p, bool slashJoins) {
    std::uint16_t copy[kWordTextUnits * 2] = {};
    const int length = unitLength(w);
    for (int i = 0; i < length && i < kWordTextUnits * 2 - 1; ++i)
        copy[i] = w[i];
    const std::uint16_t c0 = classOf(r);
    const std::uint32_t d0 = r->distances[0];
    // This fixed limit serves a slash; for other characters it is replaced by one scaled from the
    // record's own distance.
    std::uint32_t T = 2300;
    if (w[p] != '/') {
        std::uint32_t d = d0;
        if (r->candidateCount >= 2) {
            const int diff = r->candidates[0] - r->candidates[1];
            // A letter and its other case.
            if ((diff == 26 || diff == -26) && r->distances[1] < d) d = r->distances[1];
        }
        const bool doubtful = inSet(sets().lookAlike, c0) || (r->zoneFlags & 64) || isDigitFiveSixEight(c0) ||
                              (slashJoins && c0 == kSlash);
        const std::uint32_t factor = doubtful ? 9 : 7;
        // Longer words and doubtful shapes tolerate worse candidates. With 5 letters and a
        // distance of 600 the limit is (35 + 128) * 600 / 128 = 764, or 810 with factor 9.
        T = ((static_cast<std::uint32_t>(length) * factor + 128) * d) >> 7;
    }
    if (r->candidateCount < 2) return 0;
    const Profile& profile = *context->profile;
    const std::uint8_t* types = context->state->classType;
    auto is = [](std::uint16_t k, char16_t code) { return k == VietCodeToClass(code); };
    for (int k = 1; k < r->candidateCount; ++k) {
        const std::uint16_t ck = r->candidates[k];
        const std::uint32_t dk = r->distances[k];
        // The raised limit also holds for the candidates after this one: 764 becomes 840.
        if (is(c0, 'c') && is(ck, 'e')) T = T * 11 / 10;
        // A candidate that contradicts the zones is dropped unless it is clearly closer than the
        // first reading. Against a distance of 500, 450 is dropped and 449 goes on. Letters with
        // same-shaped cases are dropped at any distance.
        if (r->zoneState >= 2 && !ClassFitsZoneFlags(profile, ck, r->zoneFlags) &&
            (dk * 10 >= d0 * 9 || inSet(sets().sameShape, ck))) {
            // t, r and c pass for one another whatever the zones say.
            const bool trc =
                (is(c0, 't') || is(c0, 'r') || is(c0, 'c')) && (is(ck, 't') || is(ck, 'r') || is(ck, 'c'));
            if (!trc || c0 == ck) continue;
        }
        // Goes on rather than stopping at a distance over the limit, because a later candidate can
        // still raise it.
        if (ck >= kClassCount || !(types[ck] & 1) || dk >= T) continue;
        // Only this position changes, so each trial overwrites the one before.
        copy[p] = VietToLower(codeOf(ck));
        if (LookupLexiconWordWide(copy) == 0) {
            PromoteCandidate(r->candidates, r->distances, k);
            return 1;
        }
    }
    return 0;
}

void CorrectWordsByLexicon(const LineRecognitionContext* context, ComponentRecord* group, bool slashJoins) {
    ComponentRecord* start = group->firstChild;
    while (start) {
        std::uint16_t word[kWordTextUnits];
        ComponentRecord *first = nullptr, *next = nullptr;
        ExtractNextWord(start, &first, &next, word, slashJoins);
        if (!first) return;
        // Advanced before any of the skips below, which would otherwise repeat the same word
        // forever.
        start = next;
        const int L = unitLength(word);
        // Only a negative lookup result is worked on; 0 means the word is listed.
        if (L < 2 || L > 20 || CountDigitsWide(word) >= 2 || LookupLexiconWordWide(word) >= 0) continue;
        bool repaired = false;
        ComponentRecord* r = first;
        // Text and records advance together, a joined slash having its own unit. Without a repair,
        // r ends on the record just after the word.
        for (int p = 0; p < L && r && !repaired; ++p, r = r->next) {
            const std::uint16_t k = classOf(r);
            int threshold = 120;
            // The higher the threshold, the more readily a record is tried: a margin of 150 is
            // left alone for an ordinary letter but tried for a look-alike.
            if (slashJoins && k == kSlash)
                threshold = 180;
            else if (inSet(sets().lookAlike, k) || (k < kClassCount && (kVietShapeFlagTable[k] & 64)) ||
                     (r->zoneFlags & 64) || isDigitFiveSixEight(k))
                threshold = 160;
            if (margin(context, r) < threshold)
                repaired = CorrectWordByCandidates(context, r, word, p, slashJoins);
        }
        // At 20 letters there is no room for the mark, as the joined text may have 20 units at
        // most.
        if (repaired || L >= 20) continue;
        // A punctuation mark right after the word (the record that ended it) may be a letter of it, or join
        // it to the next word.
        ComponentRecord* q = r;
        if (!q || q->space || !inSet(sets().joining, classOf(q))) continue;
        if (classOf(q) != kSlash && margin(context, q) > 119) continue;
        std::uint16_t text[kWordTextUnits * 2] = {};
        for (int i = 0; i < L; ++i)
            text[i] = word[i];
        // The mark takes position L, right behind the word, and is the one character the
        // correction replaces.
        text[L] = codeOf(classOf(q));
        ComponentRecord* after = q->next;
        if (after && !isWordBreak(after)) {
            std::uint16_t following[kWordTextUnits];
            ComponentRecord *followingFirst = nullptr, *followingNext = nullptr;
            ExtractNextWord(after, &followingFirst, &followingNext, following, slashJoins);
            const int L2 = unitLength(following);
            // With the mark between them, the two words make at most 20 units.
            if (L + L2 > 19 || CountDigitsWide(following) > 0) continue;
            for (int i = 0; i < L2; ++i)
                text[L + 1 + i] = following[i];
            // Only a successful join skips the following word. Otherwise start still points behind
            // the mark, and that word gets its own turn.
            if (CorrectWordByCandidates(context, q, text, L, slashJoins)) start = followingNext;
            continue;
        }
        // Nothing joins on the right here, so the mark is tried as the last letter of the word.
        CorrectWordByCandidates(context, q, text, L, slashJoins);
    }
}

}  // namespace alphaline::vietnamese
