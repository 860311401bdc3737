// The English build's class sets and numbers of the passes after classification.
#include "alphaline/class_tables.h"
#include "alphaline_english/english_build.h"

namespace alphaline::english {

namespace {

// Holds the look-alike pairs, class sets and limits of this build and joins them to the base
// English profile. makeSets fills byte arrays indexed by class; BuildProfile then stores their
// addresses and the pair tables in one PassTables record, and puts that record into a profile. All
// of it lives in one static object, built on the first call, so the returned reference stays valid
// for the process. The pair tables carry no length: each ends with a null pair, which must stay
// last.
constexpr MisreadEntry kOneForOne[] = {
    {"b", "h"}, {"e", "c"}, {"f", "l"}, {"f", "t"}, {"f", "E"}, {"g", "y"}, {"i", "l"},
    {"l", "i"}, {"l", "j"}, {"l", "I"}, {"l", "J"}, {"o", "0"}, {"o", "n"}, {"o", "u"},
    {"o", "v"}, {"t", "r"}, {"u", "v"}, {"y", "v"}, {"s", "5"}, {"I", "l"}, {"i", "j"},
    {"i", "J"}, {"l", "("}, {"l", ")"}, {"l", "&"}, {"k", "&"}, {"l", "@"}, {"r", ":"},
    {"a", "w"}, {"a", "o"}, {"a", "4"}, {"h", "b"}, {"a", "n"}, {"A", "Z"}, {nullptr, nullptr}};
constexpr MisreadEntry kTwoForOne[] = {{"d", "ci"}, {"d", "cl"}, {"m", "rn"},       {"v", "\\/"},
                                       {"w", "vv"}, {"n", "ii"}, {"n", "lt"},       {"m", "ln"},
                                       {"m", "nz"}, {"m", "in"}, {nullptr, nullptr}};
constexpr MisreadEntry kThreeForOne[] = {{"m", "iii"}, {nullptr, nullptr}};
// The first text may repeat: "ft" stands in four rows, one for each reading. Pairs such as "d" and
// "ci" stand here and, reversed, in kTwoForOne, so a change to one table leaves the other
// direction as it was.
constexpr MisreadEntry kOneForTwo[] = {
    {"ci", "d"}, {"cl", "d"}, {"ct", "a"}, {"fi", "A"},       {"fi", "h"}, {"fl", "A"}, {"fr", "h"},
    {"ft", "A"}, {"ft", "h"}, {"in", "m"}, {"li", "U"},       {"ll", "U"}, {"ll", "u"}, {"re", "m"},
    {"ri", "n"}, {"rn", "m"}, {"ro", "m"}, {"rr", "n"},       {"ti", "U"}, {"ti", "d"}, {"tl", "d"},
    {"ff", "f"}, {"ft", "f"}, {"li", "&"}, {"ti", "&"},       {"ft", "&"}, {"tt", "&"}, {"gg", "@"},
    {"fl", "@"}, {"ff", "@"}, {"tr", ")"}, {nullptr, nullptr}};
constexpr MisreadEntry kTwoForTwo[] = {{"ll", "II"}, {"on", "(m"}, {"on", "cm"},
                                       {"on", "rm"}, {"fu", "hl"}, {"fu", "ht"},
                                       {"fu", "hJ"}, {"rm", "nn"}, {nullptr, nullptr}};

// One byte per class number, not per character code; zero means outside the set. The pass tables
// point into these arrays, so a copy made after linking would still refer to the arrays of the
// original.
struct Sets {
    std::uint8_t caseAlike[kMaxClasses] = {};
    std::uint8_t trailingSymbol[kMaxClasses] = {};
    std::uint8_t fragmentLeft[kMaxClasses] = {};
    std::uint8_t italicStroke[kMaxClasses] = {};
    std::uint8_t fragmentRight[kMaxClasses] = {};
    std::uint8_t wordStop[kMaxClasses] = {};
    std::uint8_t weakShape[kMaxClasses] = {};
    std::uint8_t quoteMark[kMaxClasses] = {};
    std::uint8_t punctuationRule[kMaxClasses] = {};
    std::uint8_t contextBreaker[kMaxClasses] = {};
    std::uint8_t contextAmbiguous[kMaxClasses] = {};
    std::uint8_t strongContext[kMaxClasses] = {};
    std::uint8_t replaceable[kMaxClasses] = {};
    std::uint8_t preferredReplacement[kMaxClasses] = {};
    PassTables passes;
    Profile profile;
};

Sets makeSets() {
    Sets s;
    const Profile& base = EnglishProfile();
    MarkClasses(base, s.caseAlike, "ckopsvwxzCKOPSVWXZ", 1);
    MarkClasses(base, s.trailingSymbol, "`~!$%^*=[{]};'\",?\\|", 1);
    // The slash gets a mark of its own, 2, and is therefore left out of the string marked 1 above.
    MarkClasses(base, s.trailingSymbol, "/", 2);
    MarkClasses(base, s.fragmentLeft, "clrvILV1`^([]'.|", 1);
    MarkClasses(base, s.fragmentRight, "lnvIV1`^)[]'<|", 1);
    MarkClasses(base, s.wordStop, "!#$%&*=+;?@\"", 1);
    MarkClasses(base, s.weakShape, "cgijlopsuvwxzCGIOPSUVWXZ0179`()-_[]',./\\|", 1);
    MarkClasses(base, s.quoteMark, "'.,I`", 1);
    MarkClasses(base, s.punctuationRule, "@#&()-_+:',.?/", 1);
    for (int k = 62; k < base.classCount; ++k)
        s.contextBreaker[k] = 1;
    // These exceptions must be cleared after the loop, which would otherwise set those in its
    // range back to 1.
    MarkClasses(base, s.contextBreaker, "`~'|\x99\xA9\xAE\xA5", 0);
    MarkClasses(base, s.contextAmbiguous, "hloIOZ01`~'|", 1);
    MarkClasses(base, s.strongContext, "bhjloBIJOSZ015|", 1);
    MarkClasses(base, s.replaceable, "chjlnruvxABGHIUX7~$%^={};?/\\|", 1);
    MarkClasses(base, s.preferredReplacement, "@&()+:", 1);
    MarkClasses(base, s.italicStroke, "bdfhijmnpqrtuBDEFHIJLPTU018!()-_=+[]:|", 1);
    return s;
}

}  // namespace

const Profile& BuildProfile() {
    static Sets s = makeSets();
    // Linking waits until s has its final address. Pointers taken inside makeSets could refer to
    // its local object, which is gone after the return. The static flag makes this run once, on
    // the first call.
    static const bool linked = [] {
        s.passes.caseAlike = s.caseAlike;
        s.passes.trailingSymbol = s.trailingSymbol;
        s.passes.fragmentLeft = s.fragmentLeft;
        s.passes.italicStroke = s.italicStroke;
        s.passes.fragmentRight = s.fragmentRight;
        s.passes.wordStop = s.wordStop;
        s.passes.weakShape = s.weakShape;
        s.passes.quoteMark = s.quoteMark;
        s.passes.punctuationRule = s.punctuationRule;
        s.passes.contextBreaker = s.contextBreaker;
        s.passes.contextAmbiguous = s.contextAmbiguous;
        s.passes.strongContext = s.strongContext;
        s.passes.replaceable = s.replaceable;
        s.passes.preferredReplacement = s.preferredReplacement;
        // The two digits of each field are the lengths of a pair's first and second text: "d" with
        // "ci" belongs to misread12, "ci" with "d" to misread21.
        s.passes.misread11 = kOneForOne;
        s.passes.misread12 = kTwoForOne;
        s.passes.misread13 = kThreeForOne;
        s.passes.misread21 = kOneForTwo;
        s.passes.misread22 = kTwoForTwo;
        s.passes.wordTextLimit = 25;
        s.passes.correctableLength = 24;
        s.passes.zoneDistanceBound = 3300;
        // The profile is given the address of the passes, not of a temporary, so both have to stay
        // in the same static object.
        s.profile = WithPassTables(EnglishProfile(), &s.passes);
        return true;
    }();
    (void)linked;
    return s.profile;
}

}  // namespace alphaline::english
