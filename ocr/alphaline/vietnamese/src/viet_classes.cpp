// The Vietnamese class model's tables, built at compile time from the code lists of each class set.
#include "alphaline_vietnamese/viet_classes.h"

namespace alphaline::vietnamese {

namespace {

constexpr std::uint16_t kPunctuationCodes[34] = {
    0x60, 0x7E, 0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28, 0x29, 0x2D, 0x5F, 0x3D, 0x2B, 0x5B,
    0x7B, 0x5D, 0x7D, 0x3B, 0x3A, 0x27, 0x22, 0x3C, 0x2C, 0x3E, 0x2E, 0x3F, 0x2F, 0x5C, 0x7C, 0xAB, 0xBB};
// The Latin-1 capitals of classes 96..111; their small letters (classes 112..127) lie 0x20 above.
constexpr std::uint16_t kLatin1Capitals[16] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC8, 0xC9, 0xCA, 0xCC,
                                               0xCD, 0xD2, 0xD3, 0xD4, 0xD5, 0xD9, 0xDA, 0xDD};
// The capitals of the Latin Extended case pairs of classes 128..139.
constexpr std::uint16_t kExtendedCapitals[6] = {0x0102, 0x0110, 0x0128, 0x0168, 0x01A0, 0x01AF};
constexpr std::uint16_t kFirstVietnameseCode = 0x1EA0, kLastVietnameseCode = 0x1EF9;
constexpr int kFirstVietnameseClass = 140;

struct CodeTable {
    std::uint16_t codes[kClassCount] = {};
};

constexpr CodeTable makeClassToCode() {
    CodeTable table{};
    std::uint16_t* t = table.codes;
    for (int k = 0; k < 26; ++k) {
        t[k] = static_cast<std::uint16_t>('a' + k);
        t[26 + k] = static_cast<std::uint16_t>('A' + k);
    }
    for (int k = 0; k < 10; ++k)
        t[52 + k] = static_cast<std::uint16_t>('0' + k);
    for (int k = 0; k < 34; ++k)
        t[62 + k] = kPunctuationCodes[k];
    for (int k = 0; k < 16; ++k) {
        t[96 + k] = kLatin1Capitals[k];
        t[112 + k] = static_cast<std::uint16_t>(kLatin1Capitals[k] + 0x20);
    }
    for (int k = 0; k < 6; ++k) {
        t[128 + 2 * k] = kExtendedCapitals[k];
        t[129 + 2 * k] = static_cast<std::uint16_t>(kExtendedCapitals[k] + 1);
    }
    for (int k = kFirstVietnameseClass; k < kClassCount; ++k)
        t[k] = static_cast<std::uint16_t>(kFirstVietnameseCode + (k - kFirstVietnameseClass));
    return table;
}

constexpr CodeTable kCodeTable = makeClassToCode();
constexpr const std::uint16_t (&kCodes)[kClassCount] = kCodeTable.codes;

// Codes below U+00C0: the inverse of classes 0..95.
struct LowCodeTable {
    std::uint8_t classes[192] = {};
};

constexpr LowCodeTable makeLowCodeToClass() {
    LowCodeTable t{};
    for (auto& v : t.classes)
        v = static_cast<std::uint8_t>(kNoClass);
    for (int k = 0; k <= kLastMarkClass; ++k)
        t.classes[kCodes[k]] = static_cast<std::uint8_t>(k);
    return t;
}

constexpr LowCodeTable kLowCodeToClass = makeLowCodeToClass();

constexpr std::uint16_t codeToClass(std::uint16_t code) {
    if (code < 0xC0) return kLowCodeToClass.classes[code];
    if (code <= 0xFD) {
        for (int k = 0; k < 16; ++k) {
            if (code == kLatin1Capitals[k]) return static_cast<std::uint16_t>(96 + k);
            if (code == kLatin1Capitals[k] + 0x20) return static_cast<std::uint16_t>(112 + k);
        }
        return 0;
    }
    for (int k = 0; k < 6; ++k) {
        if (code == kExtendedCapitals[k]) return static_cast<std::uint16_t>(128 + 2 * k);
        if (code == kExtendedCapitals[k] + 1) return static_cast<std::uint16_t>(129 + 2 * k);
    }
    if (code >= kFirstVietnameseCode && code <= kLastVietnameseCode)
        return static_cast<std::uint16_t>(code - 7700);
    return 0;
}

struct ClassWords {
    std::uint16_t values[kClassCount] = {};
};

constexpr ClassWords makeMasks() {
    ClassWords t{};
    for (int k = 0; k < kClassCount; ++k)
        t.values[k] = k < 52 ? 1 : k < 62 ? 2 : k <= kLastMarkClass ? 4 : 1;
    return t;
}

// A code list and the shape flag its classes carry; a range is given as its first and last code after
// kRange.
constexpr std::uint16_t kRange = 0xFFFF;

struct FlagList {
    std::uint16_t flag;
    const char16_t* codes;
};

constexpr FlagList kShapeLists[] = {
    {1,
     u"copsuvwxzCOPSUVWXZ\uFFFF\u00D2\u00D5\u00D9\u00DA\uFFFF\u00F2\u00F5\u00F9\u00FA"
     u"\u0168\u0169\u01A0\u01A1\u01AF\u01B0\u1EAF\u1EB0\uFFFF\u1ECC\u1EF1"},
    {2, u"acemnoprstuvwxz*-=+;:\u00AB\u00BB"},
    {4, u"bdfhijklt\uFFFFAZ\uFFFF09!@#$%&*()+[{]}<>?/\\|"},
    {8,
     u"fgjpqyJ@()[]/\\\u1EA0\u1EA1\u1EAC\u1EAD\u1EB6\u1EB7\u1EB8\u1EB9\u1EC6\u1EC7\u1ECA\u1ECB\u1ECC"
     u"\u1ECD\u1ED8\u1ED9\u1EE2\u1EE3\u1EE4\u1EE5\u1EF0\u1EF1\uFFFF\u1EF3\u1EF9"},
    {16, u"`^-'\",."},
    {32, u"~-_,."},
    {64, u"fijlrtI1`!^()[{]};:',./\\|"},
    {128, u"`~^'\""},
    {256, u"_,."},
    {512, u"-"},
};
// Every marked letter reaches the upper zone but the six with only a dot below.
constexpr char16_t kDotBelowOnly[] = u"\u1EA1\u1EB9\u1ECD\u1EE5\u1EF1\u1EF5";

constexpr ClassWords makeShapeFlags() {
    ClassWords table{};
    std::uint16_t* t = table.values;
    for (const FlagList& l : kShapeLists)
        for (const char16_t* c = l.codes; *c; ++c) {
            if (*c == kRange) {
                for (std::uint16_t u = c[1]; u <= c[2]; ++u)
                    t[codeToClass(u)] |= l.flag;
                c += 2;
                continue;
            }
            t[codeToClass(*c)] |= l.flag;
        }
    for (int k = kFirstMarkedLetterClass; k < kClassCount; ++k) {
        bool dotBelow = false;
        for (const char16_t* c = kDotBelowOnly; *c; ++c)
            dotBelow = dotBelow || kCodes[k] == *c;
        if (!dotBelow) t[k] |= 4;
    }
    return table;
}

// The look-alike groups as codes, in group order.
constexpr const char16_t* kGroupCodes[kConfusionGroupCount] = {
    u"-_",           u"cC",           u"lI1|",         u"oO0",          u"pP",           u"sS",
    u"uU",           u"vV",           u"wW",           u"xX",           u"zZ",           u"kK",
    u"\u00D2\u00F2", u"\u00D3\u00F3", u"\u00D4\u00F4", u"\u00D5\u00F5", u"\u00D9\u00F9", u"\u00DA\u00FA",
    u"\u00D5\u00F5", u"\u01A0\u01A1", u"\u00D5\u00F5", u"\u01AF\u01B0",
    // The case pairs of U+1ECC..U+1EF1 follow, built in code order.
};

struct Groups {
    std::uint8_t sizes[kConfusionGroupCount] = {};
    std::uint16_t members[kConfusionGroupCount][11] = {};
};

constexpr Groups makeGroups() {
    Groups g{};
    int n = 0;
    for (; n < kConfusionGroupCount && kGroupCodes[n]; ++n) {
        int s = 0;
        for (const char16_t* c = kGroupCodes[n]; *c; ++c)
            g.members[n][s++] = codeToClass(*c);
        g.sizes[n] = static_cast<std::uint8_t>(s);
    }
    for (std::uint16_t u = 0x1ECC; u < 0x1EF1 && n < kConfusionGroupCount; u += 2, ++n) {
        g.members[n][0] = codeToClass(u);
        g.members[n][1] = codeToClass(static_cast<std::uint16_t>(u + 1));
        g.sizes[n] = 2;
    }
    return g;
}

constexpr ClassWords kMasks = makeMasks();
constexpr ClassWords kShapes = makeShapeFlags();
constexpr Groups kGroups = makeGroups();
static_assert(kGroups.sizes[kConfusionGroupCount - 1] == 2, "19 case pairs close the look-alike groups");

// The O and U vowels with a mark or horn, capitals and small letters, in the order they are searched.
constexpr char16_t kOuVowels[4][18] = {
    u"\u00D2\u00D3\u00D4\u00D5\u01A0\u1ECC\u1ECE\u1ED0\u1ED2\u1ED4\u1ED6\u1ED8\u1EDA\u1EDC\u1EDE\u1EE0\u1EE2",
    u"\u00F2\u00F3\u00F4\u00F5\u01A1\u1ECD\u1ECF\u1ED1\u1ED3\u1ED5\u1ED7\u1ED9\u1EDB\u1EDD\u1EDF\u1EE1\u1EE3",
    u"\u00D9\u00DA\u0168\u01AF\u1EE4\u1EE6\u1EE8\u1EEA\u1EEC\u1EEE\u1EF0",
    u"\u00F9\u00FA\u0169\u01B0\u1EE5\u1EE7\u1EE9\u1EEB\u1EED\u1EEF\u1EF1",
};

bool isCapitalOfPair(std::uint16_t c) {
    for (std::uint16_t k : kExtendedCapitals)
        if (c == k) return true;
    return false;
}

}  // namespace

const std::uint16_t (&kClassToCode)[kClassCount] = kCodeTable.codes;
const std::uint16_t (&kVietClassMaskTable)[kClassCount] = kMasks.values;
const std::uint16_t (&kVietShapeFlagTable)[kClassCount] = kShapes.values;
const std::uint8_t (&kConfusionGroupSizes)[kConfusionGroupCount] = kGroups.sizes;
const std::uint16_t (&kConfusionGroupMembers)[kConfusionGroupCount][11] = kGroups.members;

std::uint16_t VietCodeToClass(std::uint16_t code) {
    return codeToClass(code);
}

std::uint16_t VietToLower(std::uint16_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDD)) return static_cast<std::uint16_t>(c + 32);
    if (isCapitalOfPair(c)) return static_cast<std::uint16_t>(c + 1);
    if (c >= 0x1EA0 && c <= 0x1EF8 && c % 2 == 0) return static_cast<std::uint16_t>(c + 1);
    return c;
}

std::uint16_t VietToUpper(std::uint16_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFD)) return static_cast<std::uint16_t>(c - 32);
    if (c > 0 && isCapitalOfPair(static_cast<std::uint16_t>(c - 1))) return static_cast<std::uint16_t>(c - 1);
    if (c >= 0x1EA1 && c <= 0x1EF9 && c % 2 == 1) return static_cast<std::uint16_t>(c - 1);
    return c;
}

int IsWordSeparatorCode(std::uint16_t c) {
    if (c == '(' || c == '/' || c == '\\') return 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return 0;
    if (c < 0xC0) return 1;
    // Every other code of the class model is a letter with a mark; a code without a class maps to "a".
    const std::uint16_t k = VietCodeToClass(c);
    return k >= kFirstMarkedLetterClass && kCodes[k] == c ? 0 : 1;
}

int LetterCaseOfCode(std::uint16_t c) {
    if (VietToLower(c) != c) return 2;
    return VietToUpper(c) != c ? 1 : 0;
}

int VietOuVowelKind(int k) {
    if (k < 0 || k >= kClassCount) return 0;
    for (int kind = 0; kind < 4; ++kind)
        for (const char16_t* c = kOuVowels[kind]; *c; ++c)
            if (kCodes[k] == *c) return kind + 1;
    return 0;
}

void MarkClassSet(std::uint8_t* table, const char16_t* codes, std::uint8_t value) {
    for (const char16_t* c = codes; *c; ++c) {
        const std::uint16_t k = codeToClass(*c);
        if (k < kClassCount && kCodes[k] == *c) table[k] = value;
    }
}

std::uint8_t VietClassType(int k) {
    if (k < 0 || k >= kClassCount) return 0;
    if (k < 26) return 3;
    if (k < 52) return 5;
    if (k < 62) return 8;
    if (k <= kLastMarkClass) return 16;
    if (k < 112) return 5;
    if (k < 128) return 3;
    return k % 2 == 0 ? 5 : 3;
}

}  // namespace alphaline::vietnamese
