// The Cyrillic build's grouping rules: a soft or hard sign and a stroke tried as ы even where the pieces'
// geometry would keep them apart (its stroke read as I, f, t, |, or a dotless i), and quotation marks of two
// pieces.
#include "alphaline_cyrillic/cyrillic_grouping.h"

#include <cstring>

namespace alphaline::cyrillic {

namespace {

char codeOf(const Profile& p, const ComponentRecord* r) {
    return r->candidateCount && r->candidates[0] < p.classCount
               ? static_cast<char>(p.classToCode[r->candidates[0]] & 0xFF)
               : 0;
}
bool oneOf(char c, const char* codes) {
    return c && std::strchr(codes, c) != nullptr;
}
bool softSign(char c) {
    return oneOf(c, "b\xDA\xDC\xFA\xFC");
}
// An apostrophe, a small high comma or full stop, or a short l or I.
bool quotePiece(const GroupPair& q, const ComponentRecord* r) {
    const char c = codeOf(*q.context->profile, r);
    return c == '\'' || ((c == ',' || c == '.') && r->zoneFlags == 0x90) ||
           ((c == 'l' || c == 'I') && 10 * r->height() <= 6 * q.H);
}
char jointCode(const GroupPair& q) {
    const Profile& p = *q.context->profile;
    return q.joint->count && q.joint->classes[0] < p.classCount
               ? static_cast<char>(p.classToCode[q.joint->classes[0]] & 0xFF)
               : 0;
}

int admit(const GroupPair& q, bool geometry, bool reading) {
    if (quotePiece(q, q.a) && quotePiece(q, q.b)) return 2;
    if (!reading) return 0;
    if (geometry) return 1;
    const Profile& p = *q.context->profile;
    // The stroke of ы as the classifier reads it, a dotless i among them (Russian holds no Latin i).
    return softSign(codeOf(p, q.a)) && oneOf(codeOf(p, q.b), "Iift|") ? 1 : 0;
}

bool rescue(const GroupPair& q, int number) {
    const Profile& p = *q.context->profile;
    const char U = jointCode(q);
    const bool yeru = q.d1 <= 2699 && static_cast<char>(U | 0x20) == '\xFB' && softSign(codeOf(p, q.a));
    switch (number) {
        case 101:
            return U == '"' && quotePiece(q, q.a) && quotePiece(q, q.b);
        case 102:
            return yeru && oneOf(codeOf(p, q.b), "1Iil|");
        case 103:
            return yeru && oneOf(codeOf(p, q.b), "ft");
        default:
            return false;
    }
}

constexpr std::uint8_t kRescueOrder[] = {1, 101, 2, 3, 102, 103, 4, 5, 6, 0};

}  // namespace

GroupRules CyrillicGroupRules() {
    GroupRules r;
    r.rescueOrder = kRescueOrder;
    r.admit = &admit;
    r.rescue = &rescue;
    return r;
}

}  // namespace alphaline::cyrillic
