// The Western European grouping rules: quotation marks made of two high marks or two commas, the double
// quotation mark that opens a word kept apart, strokes of an italic line joined only by a rescue, and a
// few letter pairs that the shared rules would join wrongly.
#include <cstdint>

#include "alphaline/classifier.h"
#include "alphaline/we_split_group.h"
#include "we_codes.h"

namespace alphaline::we {

using detail::BestCode;
using detail::CodeOf;
using detail::OneOf;

namespace {

char codeOf(const GroupPair& q, const ComponentRecord* r) {
    return BestCode(*q.context->profile, r);
}
char jointCode(const GroupPair& q) {
    return q.joint ? BestCode(*q.context->profile, q.joint) : 0;
}
bool foldsTo(const ComponentRecord* r, const GroupPair& q, char letter) {
    const char c = codeOf(q, r);
    return r && !r->space && (c == letter || c == letter - 'a' + 'A');
}

// Two small high marks, each with an apostrophe-like reading among its candidates.
bool quoteLike(const GroupPair& q) {
    const Profile& p = *q.context->profile;
    auto mark = [&](const ComponentRecord* r) {
        if (!(r->zoneFlags & 0x80) || r->height() > 3 * q.H / 4) return false;
        for (int i = 0; i < r->candidateCount; ++i)
            if (OneOf(CodeOf(p, r->candidates[i]), "'.`,I")) return true;
        return false;
    };
    return mark(q.a) && mark(q.b);
}

int admit(const GroupPair& q, bool geometry, bool reading) {
    const char ca = codeOf(q, q.a), cb = codeOf(q, q.b);
    bool admitted = geometry && reading;
    if (q.verticalGap <= 0 && ca == 't' && cb == 'i') admitted = false;
    if (ca == '"' && q.firstAtStart) admitted = false;
    // Pairs tried whatever the rules say, and judged without the triple-first rule.
    if (quoteLike(q)) return 3;
    if (OneOf(ca, ",.") && OneOf(cb, ",.")) return 2;
    if (OneOf(ca, "`\\") && OneOf(cb, "',.")) return 2;
    if (OneOf(ca, "(L") && cb == ')') return 2;
    return admitted ? 1 : 0;
}

bool demote(const GroupPair& q) {
    return q.italic && OneOf(codeOf(q, q.a), "1l") && OneOf(codeOf(q, q.b), "1l");
}

// The two chevrons of a guillemet, each read as an angle bracket, in a build of a full 8-bit code page
// that has no class for the guillemet (the Western European one): a joined reading is some other letter, so
// the halves stay apart and the build's code pass joins them.
constexpr std::uint8_t kOpenGuillemet = 0xAB;
constexpr int kCodePageSize = 256;

bool guillemetHalves(const GroupPair& q, char ca, char cb) {
    const Profile& p = *q.context->profile;
    return ca == cb && OneOf(ca, "<>") && p.codeToClassSize == kCodePageSize &&
           ClassOfCode(p, kOpenGuillemet) >= p.classCount;
}

bool veto(const GroupPair& q) {
    const char U = jointCode(q), ca = codeOf(q, q.a), cb = codeOf(q, q.b);
    if (guillemetHalves(q, ca, cb)) return true;
    if (U == '7' && ca == '"' && OneOf(cb, "1l")) return true;
    if (U == 'n' && ca == 'r' && cb == 't' && q.g > 0 && 20 * q.d1 > 10 * (q.da + q.db)) return true;
    // A third w of a run keeps its full stop unless a second stop or comma follows.
    const ComponentRecord* before = q.a->previous;
    const ComponentRecord* after = q.b->next;
    if (foldsTo(q.a, q, 'w') && OneOf(cb, ",.") && foldsTo(before, q, 'w') && before &&
        foldsTo(before->previous, q, 'w') && after && (after->space || !OneOf(codeOf(q, after), ",.")))
        return true;
    return false;
}

bool rescue(const GroupPair& q, int number) {
    const char U = jointCode(q), ca = codeOf(q, q.a), cb = codeOf(q, q.b);
    switch (number) {
        case 101:  // two high marks side by side
            if (!(quoteLike(q) && q.boxGap <= 3 * q.a->width()) || !q.joint->count) return false;
            q.joint->classes[0] = ClassOfCode(*q.context->profile, '"');
            return true;
        case 102:  // a double quotation mark of two commas or full stops
            return U == '"' && OneOf(ca, ",.") && OneOf(cb, ",.") &&
                   (q.a->zoneFlags == 0x880 || (q.a->zoneFlags == 0x90 && q.b->zoneFlags == 0x90));
        case 103:  // m broken after its second arch
            return q.boxGap <= 1 && q.g <= 1 && 9 * q.d1 < 5 * (q.da + q.db) && U == 'm' && ca == 'n' &&
                   cb == '7';
        default:
            return false;
    }
}

constexpr std::uint8_t kRescueOrder[] = {1, 101, 102, 2, 3, 4, 103, 5, 6, 0};

}  // namespace

GroupRules WesternGroupRules() {
    GroupRules r;
    r.rescueOrder = kRescueOrder;
    r.admit = &admit;
    r.veto = &veto;
    r.rescue = &rescue;
    r.demote = &demote;
    r.buildFold = true;
    r.rescueOneLimit = 65535;
    return r;
}

}  // namespace alphaline::we
