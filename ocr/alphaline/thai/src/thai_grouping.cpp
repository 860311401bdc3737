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
    const ComponentRecord* A = q.a;
    const ComponentRecord* B = q.b;
    const Profile& p = *q.context->profile;
    if ((A->zoneFlags & 0x80) && (B->zoneFlags & 0x80) && IsSmallMarkPair(p, A, B, q.H)) return 3;
    if (ReadsAnyCode(A, u",.") && ReadsAnyCode(B, u",.")) return 2;
    if (ReadsAnyCode(A, u"(L") && ReadsCode(B, ')')) return 2;
    if (saraEPair(A, B)) return 2;
    if (percentParts(A, B)) return 4;
    if (!geometry || !reading) return 0;
    if (q.verticalGap <= 0 && ReadsCode(A, 't') && ReadsCode(B, 'i')) return 0;
    // A double quote opening a word is a mark of its own.
    if (ReadsCode(A, '"') && (!A->previous || A->previous->space)) return 0;
    return 1;
}

bool veto(const GroupPair& q) {
    const ComponentRecord* A = q.a;
    const ComponentRecord* B = q.b;
    if (jointReads(q, '7') && ReadsCode(A, '"') && ReadsAnyCode(B, u"l1")) return true;
    if (jointReads(q, 'n') && ReadsCode(A, 'r') && ReadsCode(B, 't') && q.g > 0 && 2 * q.d1 > q.da + q.db)
        return true;
    // The full stop after "www" stays apart from the last w.
    if (ReadsAnyCode(A, u"wW") && ReadsAnyCode(B, u".,")) {
        const ComponentRecord* P1 = A->previous;
        const ComponentRecord* P2 = P1 ? P1->previous : nullptr;
        const ComponentRecord* N = B->next;
        if (ReadsAnyCode(P1, u"wW") && ReadsAnyCode(P2, u"wW") && N && (N->space || !ReadsAnyCode(N, u".,")))
            return true;
    }
    return false;
}

bool demote(const GroupPair& q) {
    return q.italic && ReadsAnyCode(q.a, u"1l") && ReadsAnyCode(q.b, u"1l");
}

bool rescue(const GroupPair& q, int number) {
    const ComponentRecord* A = q.a;
    const ComponentRecord* B = q.b;
    switch (number) {
        case 100:  // two small raised marks: a double quote
            if (!((A->zoneFlags & 0x80) && (B->zoneFlags & 0x80) &&
                  IsSmallMarkPair(*q.context->profile, A, B, q.H) && q.boxGap <= 3 * A->width()))
                return false;
            if (q.joint->count) q.joint->classes[0] = ThaiCodeToClass('"');
            return true;
        case 101:  // two dots read as a double quote where they sit
            return jointReads(q, '"') && ReadsAnyCode(A, u",.") && ReadsAnyCode(B, u",.") &&
                   (A->zoneFlags == 2176 || (A->zoneFlags == 144 && B->zoneFlags == 144));
        case 102:
            return q.boxGap <= 1 && q.g <= 1 && 9 * q.d1 < 5 * (q.da + q.db) && ReadsCode(A, 'n') &&
                   ReadsCode(B, '7') && jointReads(q, 'm');
        case 103:
            return saraEPair(A, B) && jointReads(q, 0x0E41);
        default:
            return false;
    }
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
        GroupRules g;
        g.leftPart = t.leftPart.member;
        g.rightPart = t.rightPart.member;
        g.wordBreak = t.runBreak.member;
        g.lookAlike = t.lookAlike.member;
        g.smallMark = t.smallMark.member;
        g.textLimit = kWordTextCapacity - 1;  // the codes of a run, its terminator aside
        g.longestWord = kLongestWord;
        g.rescueOrder = kRescueOrder;
        g.admit = &admit;
        g.veto = &veto;
        g.rescue = &rescue;
        g.demote = &demote;
        g.rescueOneLimit = 0xFFFFFFFF;
        g.readingCodes = &readingCodes;
        g.isListedWide = &isListedWide;
        g.listedRunSkipsToSpace = true;
        g.joinMovesOn = true;
        g.percentTriple = true;
        return g;
    }();
    return rules;
}

}  // namespace alphaline::thai
