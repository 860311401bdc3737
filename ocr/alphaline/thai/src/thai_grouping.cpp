// The Thai build's tables and rules in the engine's grouping pass.
#include "alphaline_thai/thai_grouping.h"

#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_word_check.h"
#include "thai_rule_sets.h"

namespace alphaline::thai {

namespace {

bool jointReads(const GroupPair& q, std::uint16_t code) {
    return q.joint && q.joint->count > 0 && q.joint->classes[0] == ThaiCodeToClass(code);
}

int readingCodes(std::uint16_t k, std::uint16_t* out) {
    std::uint16_t n = 0;
    const std::uint16_t* codes = ExpandThaiClass(k, &n);
    if (!codes) return 0;
    for (int i = 0; i < n; ++i)
        out[i] = FoldLatinCapital(codes[i]);
    return n;
}

bool isListedWide(const LineRecognitionContext*, const std::uint16_t* text) {
    return LookupLexiconWordWide(text) == 0;
}

// A neighbour that makes two strokes a sara ae rather than a number: there, and no digit or look-alike.
bool lettersAround(const ComponentRecord* r) {
    return r && !r->space && r->candidateCount > 0 && !IsDigitClass(r->candidates[0]) &&
           !IsDigitLookAlikeClass(r->candidates[0]);
}

// Two sara e strokes, or strokes of the middle zone, that may be the two halves of sara ae.
bool saraEPair(const ComponentRecord* A, const ComponentRecord* B) {
    auto half = [](const ComponentRecord* r) {
        return ReadsCode(r, 0x0E40) || (ReadsAnyCode(r, u"|l1I\\") && (r->zoneFlags & 2));
    };
    return half(A) && half(B) && (lettersAround(A->previous) || lettersAround(B->next));
}

// A small circle, a slash and a circle below it to the right: a per cent sign's parts.
bool percentParts(const ComponentRecord* A, const ComponentRecord* B) {
    const ComponentRecord* C = B->next;
    if (!ReadsCode(B, '/') || !C || C->space) return false;
    return A->xMax >= B->xMin && B->xMax >= C->xMin && 2 * A->yMin > C->yMin + C->yMax &&
           A->yMin + A->yMax > 2 * C->yMax;
}

int admit(const GroupPair& q, bool geometry, bool reading) {
    if (const int forced = ForcedSharedPair(q)) return forced;
    if (saraEPair(q.a, q.b)) return 2;
    if (percentParts(q.a, q.b)) return 4;
    return AdmitPairByLayout(q, geometry, reading);
}

bool demote(const GroupPair& q) {
    return q.italic && ReadsAnyCode(q.a, u"1l") && ReadsAnyCode(q.b, u"1l");
}

bool rescue(const GroupPair& q, int number) {
    if (number == 103) return saraEPair(q.a, q.b) && jointReads(q, 0x0E41);
    return RescueSharedPair(q, number);
}

struct Tables {
    ClassBytes leftPart = ClassSetOf(u"clrvILV1`^([]'.|");
    ClassBytes rightPart = ClassSetOf(u"lnvIV1`^)[]'<|");
    ClassBytes runBreak = ClassSetOf(u"!@#$%&*=+;\"?");
    ClassBytes lookAlike = ClassSetOf(u"cgijlopsuvwxzCGIOPSUVWXZ0179`()-_[]',./\\|");
    ClassBytes smallMark = ClassSetOf(u"'.`,I");
};

const Tables& tables() {
    static const Tables t;
    return t;
}

constexpr std::uint8_t kRescueOrder[] = {1, 100, 101, 2, 3, 4, 102, 5, 6, 103, 0};

}  // namespace

const GroupRules& ThaiGroupRules() {
    static const GroupRules rules = [] {
        const Tables& t = tables();
        GroupRules g = WideBuildGroupRules();
        g.leftPart = t.leftPart.member;
        g.rightPart = t.rightPart.member;
        g.wordBreak = t.runBreak.member;
        g.lookAlike = t.lookAlike.member;
        g.smallMark = t.smallMark.member;
        g.textLimit = kWordTextCapacity - 1;  // the codes of a run, its terminator aside
        g.longestWord = kLongestWord;
        g.rescueOrder = kRescueOrder;
        g.admit = &admit;
        g.rescue = &rescue;
        g.demote = &demote;
        g.readingCodes = &readingCodes;
        g.isListedWide = &isListedWide;
        g.joinMovesOn = true;
        g.percentTriple = true;
        return g;
    }();
    return rules;
}

}  // namespace alphaline::thai
