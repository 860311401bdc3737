// The alphanumeric build's class sets and numbers of the passes after classification: letters and digits
// only, shorter words.
#include "alphaline/class_tables.h"
#include "alphaline_alnum/alnum_build.h"

namespace alphaline::alnum {

namespace {

// Assembles the profile on the first BuildProfile call: class sets are marked from character
// strings, joined with the misread lists in one PassTables, and attached to the base alphanumeric
// profile. Later calls return the same object. Each misread list ends with a null pair, since no
// count is stored beside it.
constexpr MisreadEntry kOneForOne[] = {
    {"b", "h"}, {"e", "c"}, {"f", "l"}, {"f", "t"}, {"f", "E"}, {"g", "y"},        {"i", "l"}, {"l", "i"},
    {"l", "j"}, {"l", "I"}, {"l", "J"}, {"o", "n"}, {"o", "u"}, {"o", "v"},        {"t", "r"}, {"u", "v"},
    {"y", "v"}, {"s", "5"}, {"I", "l"}, {"i", "j"}, {"i", "J"}, {nullptr, nullptr}};
// The first string is one character and the second two, hence misread12; "\\/" counts as two, a
// backslash and a slash.
constexpr MisreadEntry kTwoForOne[] = {{"d", "ci"}, {"d", "cl"}, {"m", "rn"},       {"v", "\\/"},
                                       {"w", "vv"}, {"n", "ii"}, {"n", "lt"},       {"m", "ln"},
                                       {"m", "nz"}, {"m", "in"}, {nullptr, nullptr}};
constexpr MisreadEntry kThreeForOne[] = {{"m", "iii"}, {nullptr, nullptr}};
// The reverse shape, two characters against one, goes to misread21.
constexpr MisreadEntry kOneForTwo[] = {{"ct", "a"}, {"fi", "h"},       {"fl", "A"}, {"fr", "h"}, {"ft", "h"},
                                       {"ft", "A"}, {"in", "m"},       {"li", "U"}, {"ll", "U"}, {"re", "m"},
                                       {"rn", "m"}, {"ro", "m"},       {"ri", "n"}, {"ti", "U"}, {"tl", "d"},
                                       {"fi", "A"}, {nullptr, nullptr}};
constexpr MisreadEntry kTwoForTwo[] = {{"on", "(m"}, {"on", "cm"}, {"on", "rm"},      {"fu", "hl"},
                                       {"fu", "ht"}, {"fu", "hJ"}, {nullptr, nullptr}};

// The arrays start zeroed, so a class that is never marked stays 0. The passes member points into
// the arrays of this same object, so a copy would still refer to the original's arrays.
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
    // Static storage keeps the returned reference and the stored pointers valid after the call.
    static Sets s;
    // The initialiser of a local static runs once, and concurrent first callers wait for it, so
    // none of them gets a half-filled profile.
    static const bool made = [] {
        const Profile& base = AlphanumericProfile();
        // Both cases are spelled out because upper and lower case letters are separate classes.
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
        s.passes.misread11 = kOneForOne;
        s.passes.misread12 = kTwoForOne;
        s.passes.misread13 = kThreeForOne;
        s.passes.misread21 = kOneForTwo;
        s.passes.misread22 = kTwoForTwo;
        s.passes.wordTextLimit = 15;
        s.passes.correctableLength = 14;
        s.passes.zoneDistanceBound = 2700;
        // Comes last, once the sets, lists and limits in s.passes are filled in.
        s.profile = WithPassTables(base, &s.passes);
        return true;
    }();
    (void)made;
    return s.profile;
}

}  // namespace alphaline::alnum
