// Looking up the generated case partners.
#include "langres/case_partners.h"

#include <algorithm>

namespace langres {

namespace {

const CasePartner* partnerOf(U16 unit) {
    const CasePartner* end = kCasePartners + kCasePartnerCount;
    const CasePartner* at =
        std::lower_bound(kCasePartners, end, unit, [](const CasePartner& p, U16 u) { return p.unit < u; });
    return at != end && at->unit == unit ? at : nullptr;
}

}  // namespace

U16 U16SmallOf(U16 unit) {
    const CasePartner* p = partnerOf(unit);
    return p ? p->small : unit;
}

U16 U16CapitalOf(U16 unit) {
    const CasePartner* p = partnerOf(unit);
    return p ? p->capital : unit;
}

bool U16HasCasePartner(U16 unit) {
    return partnerOf(unit) != nullptr;
}

}  // namespace langres
