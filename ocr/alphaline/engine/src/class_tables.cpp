// Codes, kinds, shapes, look-alike groups and the zone and spacing sets of every class.
#include "alphaline/class_tables.h"

#include <cstring>
#include <initializer_list>

#include "platform/utf8.h"

namespace alphaline {

namespace {

// Builds the class numbering the classifier works in and the per-class lookup tables derived from
// it, for two alphabets: 98 classes with symbols, or 62 with letters and digits only. Classes run
// a-z, A-Z, 0-9, then the symbols in the order of the array below, so reordering it renumbers
// them. build() fills one Tables object and points the Profile inside it at that object's own
// arrays. EnglishProfile() and AlphanumericProfile() each hold such an object for the life of the
// program and hand out its Profile.
constexpr std::uint16_t kSymbolCodes[36] = {0x60, 0x7E, 0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26,
                                            0x2A, 0x28, 0x29, 0x2D, 0x5F, 0x3D, 0x2B, 0x5B, 0x7B,
                                            0x5D, 0x7D, 0x3B, 0x3A, 0x27, 0x22, 0x3C, 0x2C, 0x3E,
                                            0x2E, 0x3F, 0x2F, 0x5C, 0x7C, 0x99, 0xA9, 0xAE, 0xA5};

struct ShapeGroup {
    std::uint16_t flags;
    const char* characters;  // code-page bytes
};
// Each of the 98 characters stands in exactly one group. The flags are assigned, not combined, so
// a character listed twice would keep only the later group's value. Bit 0x40 decides which classes
// SelectCandidateClasses tries for a tall narrow glyph.
const ShapeGroup kShapes[] = {
    {0x0002, "aemn=\xA9\xAE"},
    {0x0003, "cosuvwxz"},
    {0x0004, "bdhkABDEFGHKLMNQRTY023456789#$%&<>?\xA5"},
    {0x0005, "COPSUVWXZ"},
    {0x0006, "*+"},
    {0x0008, "gqy"},
    {0x000B, "p"},
    {0x000C, "J@"},
    {0x0042, "r;:"},
    {0x0044, "ilI1!{}|"},
    {0x0046, "t"},
    {0x004C, "fj()[]/\\"},
    {0x0090, "'\"\x99"},
    {0x00A0, "~"},
    {0x00D0, "`^"},
    {0x0120, "_"},
    {0x0170, ",."},
    {0x0232, "-"},
};

const char kZoneReference[] = "abdeghkmnquyABDEFGHKMNQRTUY2345689";
const char kZoneFallback[] = "abcdeghkmnoqrsuvwxyzABCDEFGHIKMNOPQRSTUVWXYZ02345689&";
const char kAmbiguous[] = "cgoprsuvwxzCGOPSUVWXZ09-_',.";

// The profile points into the arrays beside it, so a copied Tables would still refer to the
// original's.
struct Tables {
    std::uint16_t classToCode[kMaxClasses];
    std::uint16_t codeToClass[176];
    std::uint8_t kindMask[kMaxClasses];
    std::uint16_t shapeFlags[kMaxClasses];
    std::uint8_t confusionSizes[11];
    std::uint16_t confusionMembers[11][11];
    std::uint8_t zoneReference[kMaxClasses];
    std::uint8_t zoneFallback[kMaxClasses];
    std::uint8_t ambiguous[kMaxClasses];
    std::uint8_t digitLike[kMaxClasses];
    Profile profile;
};

void mark(std::uint8_t* table, const Tables& t, const char* characters, int classes) {
    for (const char* c = characters; *c; ++c) {
        std::uint8_t code = static_cast<std::uint8_t>(*c);
        if (code == ' ') continue;
        // 0xFF lies above both class counts, so a byte without a class fails the next test. In the
        // 62-class build this drops the symbols from the shared character lists.
        std::uint16_t k = code < 176 ? t.codeToClass[code] : 0xFF;
        if (k < classes) table[k] = 1;
    }
}

// Characters become class numbers with no range check, so codeToClass must be filled first and
// each group must fit the 11 columns.
void setGroups(Tables& t, const char* const* groups, int count) {
    for (int g = 0; g < count; ++g) {
        int n = 0;
        for (const char* c = groups[g]; *c; ++c)
            t.confusionMembers[g][n++] = t.codeToClass[static_cast<std::uint8_t>(*c)];
        t.confusionSizes[g] = static_cast<std::uint8_t>(n);
    }
}

void build(Tables& t, bool alnum) {
    t = Tables{};
    const int classes = alnum ? 62 : 98;
    for (int k = 0; k < 26; ++k) {
        t.classToCode[k] = static_cast<std::uint16_t>('a' + k);
        t.classToCode[26 + k] = static_cast<std::uint16_t>('A' + k);
    }
    for (int k = 0; k < 10; ++k)
        t.classToCode[52 + k] = static_cast<std::uint16_t>('0' + k);
    for (int k = 0; k < 36; ++k)
        t.classToCode[62 + k] = kSymbolCodes[k];
    for (auto& c : t.codeToClass)
        c = 0xFF;
    // Only the classes of this build are mapped back; with 62 classes the symbol bytes keep 0xFF
    // although classToCode lists them.
    for (int k = 0; k < classes; ++k)
        t.codeToClass[t.classToCode[k]] = static_cast<std::uint16_t>(k);
    for (int k = 0; k < classes; ++k) {
        if (alnum) {
            // Here bit 4 means a hexadecimal character: a-f and A-F get 1 + 4 = 5, digits 2 + 4 =
            // 6. In the 98-class build the same bit marks symbols.
            bool hex = (k <= 5) || (k >= 26 && k <= 31);
            t.kindMask[k] = k >= 52 ? 6 : hex ? 5 : 1;
        } else {
            t.kindMask[k] = k < 52 ? 1 : k < 62 ? 2 : 4;
        }
    }
    for (const ShapeGroup& g : kShapes)
        for (const char* c = g.characters; *c; ++c) {
            std::uint8_t code = static_cast<std::uint8_t>(*c);
            if (code == ' ') continue;
            std::uint16_t k = t.codeToClass[code];
            if (k < classes) t.shapeFlags[k] = g.flags;
        }
    if (alnum) {
        const char* groups[] = {"cC", "lI1", "oO0", "pP", "sS", "uU", "vV", "wW", "xX", "zZ", "kK"};
        setGroups(t, groups, 11);
    } else {
        const char* groups[] = {"-_", "cC", "lI1|", "oO0", "pP", "sS", "uU", "vV", "wW", "xX", "zZ"};
        setGroups(t, groups, 11);
    }
    mark(t.zoneReference, t, kZoneReference, classes);
    mark(t.zoneFallback, t, kZoneFallback, classes);
    mark(t.ambiguous, t, kAmbiguous, classes);
    for (int k = 52; k < 62; ++k)
        t.digitLike[k] = 1;
    for (int k = 62; k < classes; ++k)
        t.digitLike[k] = 1;
    t.digitLike[t.codeToClass['o']] = 1;
    t.digitLike[t.codeToClass['O']] = 1;
    if (!alnum)
        for (std::uint8_t special : {0x99, 0xA9, 0xAE, 0xA5})
            t.digitLike[t.codeToClass[special]] = 0;
    // Runs last because 1 and | already hold the value 1 from the passes above and must end up
    // with 2.
    for (char c : {'l', 'I', '1', '|'}) {
        std::uint16_t k = t.codeToClass[static_cast<std::uint8_t>(c)];
        if (k < classes) t.digitLike[k] = 2;
    }
    Profile& p = t.profile;
    p.alphanumeric = alnum;
    p.classCount = classes;
    p.secondClassCount = alnum ? 14 : 98;
    p.shift0 = alnum ? 6 : 7;
    p.shift1 = 7;
    p.classToCode = t.classToCode;
    p.codeToClass = t.codeToClass;
    p.codeToClassSize = alnum ? 128 : 176;
    p.kindMask = t.kindMask;
    p.shapeFlags = t.shapeFlags;
    p.confusionSizes = t.confusionSizes;
    p.confusionMembers = t.confusionMembers;
    p.confusionGroupCount = 11;
    p.zoneReference = t.zoneReference;
    p.zoneFallback = t.zoneFallback;
    p.ambiguousShape = t.ambiguous;
    p.digitLike = t.digitLike;
}

}  // namespace

const Profile& EnglishProfile() {
    static Tables t;
    // The initialiser of a local static runs once, on the first call, and C++ makes concurrent
    // first callers wait for it.
    static const bool built = (build(t, false), true);
    (void)built;
    return t.profile;
}

const Profile& AlphanumericProfile() {
    static Tables t;
    static const bool built = (build(t, true), true);
    (void)built;
    return t.profile;
}

void MarkClasses(const Profile& profile, std::uint8_t* table, const char* characters, std::uint8_t value) {
    for (const char* c = characters; *c; ++c) {
        const std::uint8_t code = static_cast<std::uint8_t>(*c);
        const std::uint16_t k = code < profile.codeToClassSize ? profile.codeToClass[code] : 0xFF;
        if (k < profile.classCount) table[k] = value;
    }
}

// The copy shares the base's arrays and stores the passes pointer as given, so both must outlive
// the result.
Profile WithPassTables(const Profile& base, const PassTables* passes) {
    Profile p = base;
    p.passes = passes;
    return p;
}

std::uint32_t UnicodeOfCode(std::uint16_t code) {
    return code == 0x99 ? 0x2122 : code;  // the trade mark sign; the other codes above 0x7F are Latin-1's
}

std::string Utf8OfCode(std::uint16_t code) {
    return platform::utf8Of(UnicodeOfCode(code));
}

}  // namespace alphaline
