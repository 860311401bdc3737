// The alphanumeric build's class sets and numbers of the passes after classification: letters and digits
// only, shorter words.
#include "alphaline/class_tables.h"
#include "alphaline_alnum/alnum_build.h"

namespace alphaline::alnum {

namespace {

struct Sets {
    std::uint8_t caseAlike[kMaxClasses] = {};
    std::uint8_t fragmentLeft[kMaxClasses] = {};
    std::uint8_t italicStroke[kMaxClasses] = {};
    std::uint8_t fragmentRight[kMaxClasses] = {};
    std::uint8_t weakShape[kMaxClasses] = {};
    std::uint8_t contextAmbiguous[kMaxClasses] = {};
    std::uint8_t strongContext[kMaxClasses] = {};
    PassTables passes;
    Profile profile;
};

}  // namespace

const Profile& BuildProfile() {
    static Sets s;
    static const bool made = [] {
        const Profile& base = AlphanumericProfile();
        MarkClasses(base, s.caseAlike, "ckopsvwxzCKOPSVWXZ", 1);
        MarkClasses(base, s.fragmentLeft, "clrvILV1", 1);
        MarkClasses(base, s.fragmentRight, "lnvIV1", 1);
        MarkClasses(base, s.weakShape, "cgijlopsuvwxzCGIOPSUVWXZ0179", 1);
        MarkClasses(base, s.contextAmbiguous, "hloIOZ01", 1);
        MarkClasses(base, s.strongContext, "bhjloBIJOSZ015", 1);
        MarkClasses(base, s.italicStroke, "bdfhijmnpqrtuBDEFHIJLPTU018", 1);
        s.passes.caseAlike = s.caseAlike;
        s.passes.fragmentLeft = s.fragmentLeft;
        s.passes.italicStroke = s.italicStroke;
        s.passes.fragmentRight = s.fragmentRight;
        s.passes.weakShape = s.weakShape;
        s.passes.contextAmbiguous = s.contextAmbiguous;
        s.passes.strongContext = s.strongContext;
        s.passes.wordTextLimit = 15;
        s.passes.correctableLength = 14;
        s.passes.zoneDistanceBound = 2700;
        s.profile = WithPassTables(base, &s.passes);
        return true;
    }();
    (void)made;
    return s.profile;
}

}  // namespace alphaline::alnum
