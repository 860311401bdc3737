// The Greek build's grouping rules: accent pieces tried with the capitals and small letters they belong to,
// its vetoes of look-alike joins, and its rescues of joins the distances alone refuse.
#include "alphaline_greek/greek_grouping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"

namespace alphaline::greek {

namespace {

// Decides for a pair of neighbouring pieces whether they may be tried as one glyph, whether a
// joint reading is refused, and whether a join is accepted after all. The three hooks admit, veto
// and rescue look at the first candidate of each piece, at the boxes and, in the last two, at the
// reading of the joined image. They change no record. GreekGroupRules hands them over with the
// code lists and the order in which rescues are numbered.
constexpr char kStrokes[] = "1Il|\xC9\xE9";

// A class outside the profile gives 0, the same value as a piece without candidates. The result is
// a plain char so that it compares equal to literals such as '\xE5' whether char is signed or not.
char codeOf(const Profile& p, std::uint16_t k) {
    return k < p.classCount ? static_cast<char>(p.classToCode[k] & 0xFF) : 0;
}
char codeOf(const Profile& p, const ComponentRecord* r) {
    return r->candidateCount ? codeOf(p, r->candidates[0]) : 0;
}
// The test for 0 is needed because strchr finds the closing zero of a string: without it, a piece
// with no reading would match every list.
bool oneOf(char c, const char* codes) {
    return c && std::strchr(codes, c) != nullptr;
}

// An apostrophe, or a comma or full stop marked high.
bool accentPiece(const Profile& p, const ComponentRecord* r) {
    const char c = codeOf(p, r);
    return c == '\'' || ((c == ',' || c == '.') && (r->zoneFlags & 0x80));
}
bool highComma(const Profile& p, const ComponentRecord* r) {
    return codeOf(p, r) == ',' && (r->zoneFlags & 0x80);
}
// A capital epsilon, or a small one drawn tall.
bool epsilon(const Profile& p, const ComponentRecord* b) {
    const char c = codeOf(p, b);
    return c == 'E' || c == '\xC5' || (c == '\xE5' && (b->zoneFlags & 0x4));
}

// A pair that passes both general tests goes straight through; the rest of the function lists
// pairs let in although one or both tests failed.
int admit(const GroupPair& q, bool geometry, bool reading) {
    if (geometry && reading) return 1;
    const Profile& p = *q.context->profile;
    const ComponentRecord* a = q.a;
    const ComponentRecord* b = q.b;
    const char cb = codeOf(p, b);
    if (accentPiece(p, a)) {
        const bool round = oneOf(cb, "0EHOo\xC5\xC7\xCF\xEF") || (cb == '\xE5' && (b->zoneFlags & 0x4));
        // With b 20 wide, q.r may be at most 4, since 4 * 5 is no longer below 20. The top of the
        // accent may rise at most 3 rows above the letter's top.
        if (round && 4 * q.r < b->width() && a->yMax - b->yMax < 4) return 1;
        if (oneOf(cb, "[\xDF") && 2 * (b->xMin - a->xMax) < b->width() && a->yMax - b->yMax < 4) return 1;
    }
    const char ca = codeOf(p, a);
    if ((oneOf(ca, "(<") && oneOf(cb, "(<")) || (oneOf(ca, ")>") && oneOf(cb, ")>")) ||
        (highComma(p, a) && highComma(p, b)))
        return 1;
    // Two badly read, narrow pieces of nearly equal top and bottom may be halves of one small
    // letter. Narrow means 10 * height > 13 * width: at width 20 a height of 27 passes and 26 does
    // not.
    const bool narrowSmall = (a->zoneFlags & 0x10) && (b->zoneFlags & 0x10) && a->distances[0] >= 2301 &&
                             b->distances[0] >= 2301 && 10 * a->height() > 13 * a->width() &&
                             10 * b->height() > 13 * b->width() && std::abs(a->yMax - b->yMax) <= 3 &&
                             std::abs(a->yMin - b->yMin) <= 3 && 3 * q.r < a->height() &&
                             b->xMax - a->xMin < q.W;
    return narrowSmall ? 1 : 0;
}

bool veto(const GroupPair& q) {
    const Profile& p = *q.context->profile;
    const char U = q.joint->count ? codeOf(p, q.joint->classes[0]) : 0;
    const char ca = codeOf(p, q.a), cb = codeOf(p, q.b);
    // Two strokes may form a quotation mark only while they are short: with q.H at 30, a joint
    // height of 15 is let through and 16 is refused.
    if (U == '"' && oneOf(ca, kStrokes) && oneOf(cb, kStrokes) && 2 * q.jointHeight > q.H) return true;
    if (U == 'M' && ca == '\xEB' && cb == '\xEB') return true;
    if ((U == 'W' || U == 'w') && oneOf(ca, "vV\xED") && oneOf(cb, "r\xC3") && q.d1 > 1800 && q.r <= 0)
        return true;
    return false;
}

// Each number is a separate test on the pieces' readings, the joint reading and the geometry;
// numbers not listed here answer false.
bool rescue(const GroupPair& q, int number) {
    const Profile& p = *q.context->profile;
    const ComponentRecord* a = q.a;
    const ComponentRecord* b = q.b;
    const char U = q.joint->count ? codeOf(p, q.joint->classes[0]) : 0;
    const char ca = codeOf(p, a), cb = codeOf(p, b);
    const std::uint32_t d1 = q.d1;
    const int jw = b->xMax - a->xMin + 1;
    const int jh = std::max(a->yMax, b->yMax) - std::min(a->yMin, b->yMin) + 1;
    const bool accentOver = d1 <= 1599 && 4 * q.r < b->width() && a->yMax - b->yMax <= 3 && accentPiece(p, a);
    switch (number) {
        case 101:  // pi
            return d1 <= 1399 && q.r <= 1 && oneOf(U, "\xD0\xF0") && oneOf(cb, "r\xC3") &&
                   oneOf(ca, "T\xD4\xF4");
        case 102:  // eta
            // The left piece must end at least 4 rows above the right one, as the right leg of eta
            // hangs lower. The joint box must also be narrow: 20 wide needs a height of 27 or
            // more.
            return d1 <= 1599 && q.r <= 0 && std::abs(a->yMax - b->yMax) <= 2 && a->yMin - b->yMin >= 4 &&
                   10 * jw < 12 * q.W && 13 * jw < 10 * jh && U == '\xE7' && oneOf(cb, kStrokes) &&
                   oneOf(ca, "Tr\xC3\xD4\xF4");
        case 103:  // epsilon with tonos
            return accentOver && U == '\xB8' && epsilon(p, b);
        case 104:  // eta with tonos
            return accentOver && U == '\xB9' && oneOf(cb, "H\xC7");
        case 105:  // omicron with tonos
            return accentOver && U == '\xBC' && oneOf(cb, "0Oo\xCF\xEF");
        case 106:  // iota with tonos
            // accentOver measures against the width of b, which is small for a stroke, so this
            // case uses its height instead. A joint box 6 wide must be at least 13 high.
            return d1 <= 1599 && 5 * q.r < b->height() && a->yMax - b->yMax <= 3 && jh - 1 >= 2 * jw &&
                   U == '\xBA' && oneOf(cb, kStrokes) && accentPiece(p, a);
        case 107:  // a double quotation mark of two high commas
            return d1 <= 1599 && U == '"' && highComma(p, a) && highComma(p, b);
        case 108:  // guillemets
            return d1 <= 1899 && oneOf(U, "\xAB\xBB");
        case 109:  // iota with dialytika
            return d1 <= 1899 && std::abs(a->yMax - b->yMax) <= 2 && 2 * jw < jh && oneOf(U, "\xDA\xFA") &&
                   oneOf(cb, "[\xDF") && accentPiece(p, a);
        default:
            return false;
    }
}

// Closed by 0, as no length goes with it. A new case in rescue needs its number here too.
constexpr std::uint8_t kRescueOrder[] = {1, 2, 3, 4, 101, 102, 103, 104, 105, 106, 107, 108, 109, 5, 6, 0};

}  // namespace

GroupRules GreekGroupRules() {
    GroupRules r;
    r.roundCodes = "o\xEF";
    r.rCodes = "r\xC3";
    r.vCodes = "vV\xED";
    r.kCodes = "Kk\xCA\xEA";
    r.strokeCodes = kStrokes;
    r.rescueOrder = kRescueOrder;
    r.admit = &admit;
    r.veto = &veto;
    r.rescue = &rescue;
    return r;
}

}  // namespace alphaline::greek
