// The Thai class tables: codes of the single classes, the cluster rows, shape flags, class types and
// masks, the look-alike groups and the small class sets the passes read.
#include "alphaline_thai/thai_classes.h"

#include <cstddef>

#include "alphaline/wide_word_list.h"

namespace alphaline::thai {

namespace {

// Builds at compile time the numbering that ties classes to character codes: single codes take the
// low class numbers, and consonant clusters follow from kFirstCluster, two-code rows before
// three-code rows. SingleCodes and ClusterRows lay out the codes; classOfCode inverts the single
// ones by table and arithmetic, searchRows the clusters by binary search. The shape flags,
// look-alike groups and small sets are written as characters and turned into class numbers through
// classOfCode, so they have to be defined after SingleCodes. The public functions read these
// constant tables and keep no state.
constexpr std::uint16_t kThai = 0x0E00;

// The cluster rows as written per consonant: the marks' low bytes in hex, one per two-code cluster or
// two (mark, tone mark) per three-code cluster, in class order.
struct ClusterRun {
    std::uint8_t consonant;
    const char* marks;
};

// Two-code clusters: a consonant (U+0Exx) and the low bytes of its marks.
constexpr ClusterRun kTwoCodeRuns[] = {
    {0x01, "31 34 35 36 37 38 39 3A 47 48 49 4A 4B 4C 4D"},
    {0x02, "31 34 35 36 37 38 39 47 48 49 4C 4D"},
    {0x03, "39 49"},
    {0x04, "31 34 35 36 37 38 39 3A 47 48 49 4A 4C"},
    {0x05, "31 34 48"},
    {0x06, "31 34 35 38 48 49 4C"},
    {0x07, "31 34 35 36 37 38 39 3A 47 48 49 4A 4B 4C"},
    {0x08, "31 34 35 36 37 38 39 47 48 49 4A 4B 4C 4D"},
    {0x09, "31 34 35 36 37 38 39 48 49 4C"},
    {0x0A, "31 34 35 36 37 38 39 3A 47 48 49 4A 4C"},
    {0x0B, "31 34 35 36 37 38 39 47 48 49 4C"},
    {0x0C, "31 34 38 47 4C"},
    {0x0D, "31 34 35 38 39 3A 48 49 4C"},
    {0x0E, "34 35 38 4C"},
    {0x0F, "31 34 35 38 4C"},
    {0x10, "31 34 35 38 4C"},
    {0x11, "31 34 35 38 39 4C"},
    {0x12, "31 34 48"},
    {0x13, "31 34 35 36 38 39 4C"},
    {0x14, "31 34 35 36 37 38 39 47 48 49 4A 4B 4C 4D"},
    {0x15, "31 34 35 36 37 38 39 3A 47 48 49 4A 4B 4C"},
    {0x16, "31 34 35 36 37 38 39 48 49 4C"},
    {0x17, "31 34 35 36 37 38 39 47 48 49 4A 4C 4D"},
    {0x18, "31 34 35 36 37 38 39 48 4C 4D"},
    {0x19, "31 34 35 36 37 38 39 3A 47 48 49 4A 4C 4D"},
    {0x1A, "31 34 35 36 37 38 39 47 48 49 4A 4B 4C 4D"},
    {0x1B, "31 34 35 36 37 38 39 3A 47 48 49 4A 4B 4C 4D"},
    {0x1C, "31 34 35 36 37 38 39 47 48 49"},
    {0x1D, "31 35 36 37 38 39 3A 48 49"},
    {0x1E, "31 34 35 36 37 38 39 47 48 49 4A 4C"},
    {0x1F, "31 34 35 36 37 38 39 47 48 49 4C"},
    {0x20, "31 34 35 38 39 47 49 4C"},
    {0x21, "31 34 35 36 37 38 39 3A 47 48 49 4A 4B 4C 4D"},
    {0x22, "31 34 35 36 37 38 39 47 48 49 4A 4B 4C"},
    {0x23, "31 34 35 36 37 38 39 3A 47 48 49 4A 4B 4C 4D"},
    {0x25, "31 34 35 36 37 38 39 47 48 49 4A 4C"},
    {0x27, "31 34 35 37 38 39 47 48 49 4A 4B 4C 4D"},
    {0x28, "31 34 35 36 38 39 4C"},
    {0x29, "31 34 35 38 4C"},
    {0x2A, "31 34 35 36 37 38 39 3A 47 48 49 4C 4D"},
    {0x2B, "31 34 35 36 37 38 39 47 48 49 4A 4C 4D"},
    {0x2C, "31 34 35 38"},
    {0x2D, "31 34 35 36 37 38 39 47 48 49 4A 4B 4D"},
    {0x2E, "31 34 35 36 37 38 39 3A 47 48 49 4A 4C"},
};
// Three-code clusters: a consonant and pairs of a mark and a tone mark (low bytes).
constexpr ClusterRun kThreeCodeRuns[] = {
    {0x01,
     "3148 3149 314A 314B 3448 3449 344A 344B 3548 3549 354A 354B 3648 3649 364A 364B 3749 374B 3848 3849 "
     "384A 384B 3948 3949 394A 394B 4D48"},
    {0x02, "3149 3448 3548 3549 3649 3748 3749 3848 3948"},
    {0x04, "3148 3149 3448 3449 3548 3549 3648 3749 3848 3849 3948 3949 394A 4D48 4D49"},
    {0x06, "3548"},
    {0x07, "3148 3149 3448 3449 344A 3548 3549 354A 354B 3748 3749 3848 3849 3948 3949 4D49"},
    {0x08,
     "3148 3149 314A 314B 3448 3449 344A 344B 3548 3549 354A 354B 3648 3649 364A 364B 3748 3749 374A 3848 "
     "3849 384A 384B 3948 3949 394A 394B 4D49"},
    {0x09, "3148 3448 3449 3548 3648 3748 3848 3948"},
    {0x0A, "3148 3149 3448 3449 3548 3549 354A 3648 3649 3748 3749 3848 3849 3948 3949 4D49"},
    {0x0B, "3148 3149 3448 3449 3548 3549 354A 3648 3649 3748 3749 3848 3849 3948 3949 4D49"},
    {0x0D, "3449 344B 3548"},
    {0x0E, "3449"},
    {0x14,
     "3148 3149 314A 314B 3448 3449 344A 3548 3549 354A 354B 3648 364A 364B 3748 3749 374A 3848 3849 384A "
     "384B 3948 3949 394A 394B"},
    {0x15,
     "3148 3149 314A 314B 3448 3449 344A 344B 3548 3549 354A 354B 3648 3649 364A 364B 3748 3749 374A 374B "
     "3848 3849 384A 384B 3948 3949 394A 394B 4D48"},
    {0x16, "3148 3448 3548 3549 3748 3849 4D49"},
    {0x17, "3148 3149 3448 3449 3548 3549 3648 3649 3748 3749 3848 3849 3948 3949"},
    {0x18, "3548"},
    {0x19, "3148 3149 3448 3449 344A 3548 3549 354A 3648 3748 3749 3848 3849 384A 3948 3949 4D48 4D49"},
    {0x1A,
     "3148 3149 314A 3448 3449 344A 344B 3548 3549 354A 354B 3648 3649 3748 3749 374A 374B 3848 3849 384A "
     "384B 3948 3949 394A"},
    {0x1B,
     "3148 3149 314A 314B 3448 3449 344A 344B 3548 3549 354A 354B 3648 3649 364A 364B 3748 3749 374A 374B "
     "3848 3849 384A 384B 3948 3949 394A 394B 4D49"},
    {0x1C, "3449 3549 3648 3649 3748 3849 3948 3949"},
    {0x1D, "3148 3448 3548 3748 3848"},
    {0x1E, "3148 3149 314A 3448 3449 3548 3549 354A 3648 3748 3749 3848 3849 3948 3949"},
    {0x1F, "3148 3149 3448 3449 3548 3549 3648 3748 3749 3848 3849 3948 3949 394A"},
    {0x20, "3948"},
    {0x21, "3148 3149 314A 3448 3449 3548 3549 354A 3649 3748 3749 3848 3849 3948 3949 4D48"},
    {0x22, "3148 3149 3448 3449 3548 3549 3748 3749 3848 3849 3948 3949 4D48 4D49"},
    {0x23,
     "3148 3149 3448 3449 344A 344B 3548 3549 354A 3648 3649 364A 3748 3749 374A 374B 3848 3849 384A 384B "
     "3948 3949 394A 394B 4C48 4D48"},
    {0x25,
     "3148 3149 314A 3448 3449 344A 3548 3549 354A 3648 3649 3748 3749 3848 3849 384A 3948 3949 4D48 4D49"},
    {0x27, "3148 3149 3448 3449 344A 3548 3549 354A 3648 3749 3848 3849 3948 3949 394A 4D48"},
    {0x2A, "3148 3149 3448 3449 3548 3549 3748 3749 3848 3849 3948 3949"},
    {0x2B, "3148 3149 3448 3449 3548 3549 3648 3649 364A 3748 3749 3848 3849 3948 3949 4D48"},
    {0x2D,
     "3148 3149 314A 314B 3448 3449 344A 344B 3548 3549 354A 354B 3648 3649 364A 364B 3748 3749 374A 3848 "
     "3849 384A 384B 3948 3949 394A 394B 4D49"},
    {0x2E, "3148 3149 314A 3449 344A 3548 3549 3648 3649 3748 3749 3848 3849 3949"},
};

// Takes 0-9 and capital A-F: a small 'a' would come out as 42, so the run strings have to stay in
// capitals.
constexpr int hexDigit(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

struct ClusterRows {
    // The fourth column stays 0 in each row, and the third stays 0 for two-code clusters, which is
    // how ExpandThaiClass tells the lengths apart. One run entry too many stops the compile,
    // because the write would leave the array during constant evaluation; one too few leaves a
    // zero row at the end, out of order for searchRows.
    std::uint16_t rows[kTwoCodeClusters + kThreeCodeClusters][4] = {};
    template <std::size_t Two, std::size_t Three>
    constexpr ClusterRows(const ClusterRun (&two)[Two], const ClusterRun (&three)[Three]) {
        int r = 0;
        auto fill = [&](const ClusterRun* runs, std::size_t runCount, int codes) {
            for (std::size_t i = 0; i < runCount; ++i)
                for (const char* p = runs[i].marks; *p;) {
                    rows[r][0] = static_cast<std::uint16_t>(kThai + runs[i].consonant);
                    // Reads one hex pair per mark: "3148" under consonant 0x01 fills a row with
                    // 0x0E01, 0x0E31, 0x0E48, while "31 34" in the two-code runs makes two rows,
                    // 0x0E01 0x0E31 and 0x0E01 0x0E34.
                    for (int k = 1; k < codes; ++k, p += 2)
                        rows[r][k] = static_cast<std::uint16_t>(kThai + 16 * hexDigit(p[0]) + hexDigit(p[1]));
                    ++r;
                    while (*p == ' ')
                        ++p;
                }
        };
        // The two-code rows go in first because ThaiCodesToClass expects the three-code rows to
        // start at kTwoCodeClusters.
        fill(two, Two, 2);
        fill(three, Three, 3);
    }
};

// Consonants ascend within each run table and marks ascend within each string, so the rows of one
// length are sorted. searchRows depends on that: a new cluster belongs at its sorted place, and it
// renumbers the classes after it.
constexpr ClusterRows kRows(kTwoCodeRuns, kThreeCodeRuns);

// Classes 62..93 in class order.
constexpr char kPunctuation[] = "`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";

struct SingleCodes {
    std::uint16_t toCode[kSingleClassCount] = {};
    std::uint16_t toClass[kCodeToClassSize] = {};
    // The order of the runs defines the class numbers: a-z take 0..25, A-Z 26..51, the digits
    // 52..61, punctuation 62..93, U+300A..U+300D 94..97 and the Thai codes 98..168. Moving or
    // lengthening a run shifts everything behind it, and the numbers written out in classOfCode,
    // ThaiClassType, IsDigitClass and the classifier have to move along.
    constexpr SingleCodes() {
        int k = 0;
        auto run = [&](std::uint16_t first, std::uint16_t last) {
            for (std::uint16_t c = first; c <= last; ++c)
                toCode[k++] = c;
        };
        run('a', 'z');
        run('A', 'Z');
        run('0', '9');
        for (const char* p = kPunctuation; *p; ++p)
            toCode[k++] = static_cast<std::uint8_t>(*p);
        run(0x300A, 0x300D);
        run(0x0E01, 0x0E30);
        run(0x0E32, 0x0E33);
        run(0x0E3F, 0x0E46);
        run(0x0E4F, 0x0E5B);
        // Filled before the real entries so that a code without a class can be told from class 0,
        // which is 'a'.
        for (std::uint16_t& c : toClass)
            c = kNoClass;
        // Stops at 93, the last ASCII class. The classes after it have codes from U+0E01 upwards,
        // which classOfCode works out by range so that this table can stay short.
        for (int i = 0; i <= 93; ++i)
            toClass[toCode[i]] = static_cast<std::uint16_t>(i);
    }
};

constexpr SingleCodes kCodes;

// Above the table, each range adds its first class to the offset from its first code: U+0E32 gives
// 146 and U+0E50 gives 156 + 1 = 157. These bases repeat the layout of SingleCodes and must agree
// with it.
constexpr std::uint16_t classOfCode(std::uint16_t c) {
    if (c < kCodeToClassSize) return kCodes.toClass[c];
    if (c >= 0x300A && c <= 0x300D) return static_cast<std::uint16_t>(94 + c - 0x300A);
    if (c >= 0x0E01 && c <= 0x0E30) return static_cast<std::uint16_t>(98 + c - 0x0E01);
    if (c == 0x0E32 || c == 0x0E33) return static_cast<std::uint16_t>(146 + c - 0x0E32);
    if (c >= 0x0E3F && c <= 0x0E46) return static_cast<std::uint16_t>(148 + c - 0x0E3F);
    if (c >= 0x0E4F && c <= 0x0E5B) return static_cast<std::uint16_t>(156 + c - 0x0E4F);
    return 0;
}

// One value of the shape flags: its codes, and ranges of codes as (first, last) pairs.
struct ShapeGroup {
    // A sum of bits that ClassFitsShapeMask tests one by one: 76 is 64 + 8 + 4, and 562 is 512 +
    // 32 + 16 + 2.
    std::uint16_t value;
    const char16_t* codes;
    // Both ends of a pair belong to the range, and an empty string means no ranges. The length has
    // to be even, since the reader steps two units at a time and looks for the end at the first
    // unit of a pair.
    const char16_t* ranges;
};

constexpr ShapeGroup kShapeGroups[] = {
    {2, u"aemn=\u0E1C\u0E1E\u0E25\u0E32\u0E41",
     u"\u0E01\u0E0C\u0E11\u0E1A\u0E20\u0E23\u0E27\u0E2B\u0E2D\u0E30\u0E4F\u0E5B"},
    {3, u"cosuvwxz", u""},
    {4, u"bdhkABDEFGHKLMNQRTY#$%&<>?\u300A\u300B\u0E1B\u0E1D\u0E1F\u0E2C\u0E33\u0E3F\u0E42\u0E43\u0E44", u""},
    {5, u"COPSUVWXZ", u""},
    {6, u"023456789*+", u""},
    {8, u"gqy\u0E0D\u0E0E\u0E0F\u0E10\u0E24\u0E26\u0E45\u0E46", u""},
    {11, u"p", u""},
    {12, u"J@", u""},
    {66, u"r;:\u0E40", u""},
    {68, u"ilI!{}|", u""},
    {70, u"t1", u""},
    {76, u"fj()[]/\\", u""},
    {144, u"\"", u""},
    {160, u"~\u300C", u""},
    {208, u"`^'", u""},
    {288, u"_", u""},
    {296, u"\u300D", u""},
    {368, u",.", u""},
    {562, u"-", u""},
};

struct ShapeFlags {
    std::uint16_t flags[kSingleClassCount] = {};
    // Values are assigned, not ORed, so a code listed in two groups would keep the later value.
    // Classes that no group lists would stay at 0.
    constexpr ShapeFlags() {
        for (const ShapeGroup& g : kShapeGroups) {
            for (const char16_t* p = g.codes; *p; ++p)
                flags[classOfCode(*p)] = g.value;
            for (const char16_t* p = g.ranges; *p; p += 2)
                for (std::uint16_t c = p[0]; c <= p[1]; ++c)
                    flags[classOfCode(c)] = g.value;
        }
    }
};

constexpr ShapeFlags kShapes;

// The look-alike groups by their codes.
constexpr const char16_t* kGroupCodes[kConfusionGroupCount] = {
    u"a\u0E25",
    u"cC",
    u"kK\u0E2B",
    u"lI1'|\u0E40",
    u"n\u0E01\u0E17",
    u"oO0\u0E50",
    u"pP",
    u"sS\u0E18\u0E23",
    u"uU\u0E19\u0E1A\u0E21",
    u"vV",
    u"wW\u0E1C\u0E1E",
    u"xX",
    u"zZ",
    u"J\u0E07",
    u"-_",
    u":\u0E30",
    u"',/",
    u"\u0E02\u0E03",
    u"\u0E04\u0E05",
    u"\u0E0A\u0E0B",
    u"\u0E14\u0E15",
    u"\u0E1D\u0E1F\u0E2C",
    u"\u0E32\u0E45\u0E43\u0E44",
};

struct Groups {
    ConfusionGroup groups[kConfusionGroupCount] = {};
    // Turns each string into class numbers: 'a' and U+0E25 become 0 and 134 with size 2. A class
    // may stand in several groups, as the apostrophe does. A missing string would be a null
    // pointer read during constant evaluation, which stops the compile.
    constexpr Groups() {
        for (int g = 0; g < kConfusionGroupCount; ++g) {
            int n = 0;
            for (const char16_t* p = kGroupCodes[g]; *p; ++p)
                groups[g].members[n++] = classOfCode(*p);
            groups[g].size = static_cast<std::uint8_t>(n);
        }
    }
};

constexpr Groups kGroups;

// A single class listed by its codes.
struct ClassSet {
    bool member[kSingleClassCount] = {};
    constexpr explicit ClassSet(const char16_t* codes) {
        for (const char16_t* p = codes; *p; ++p)
            member[classOfCode(*p)] = true;
    }
    // The range test lets callers pass cluster classes or a negative "no class" result, which
    // belong to no set.
    bool has(int k) const { return k >= 0 && k < kSingleClassCount && member[k]; }
};

// Classes 11, 14, 34, 40, 52, 53 and 157: the digits 0 and 1 count here as well as the letters
// that resemble them.
constexpr ClassSet kDigitLookAlikes(u"loIO01\u0E50");
constexpr ClassSet kCutFragments(u"clrvILV1`^([]'.|");

// Binary search of rows lo..hi over `length` units; 169 + the row, or -1.
std::int16_t searchRows(const std::uint16_t* codes, std::uint16_t length, int lo, int hi) {
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        // Compares just the first `length` units of a row, so lo..hi must cover rows of that
        // length. Otherwise U+0E01 U+0E31 would also equal the start of the three-code row U+0E01
        // U+0E31 U+0E48.
        const std::int16_t order = CompareWideWordFolded(codes, kRows.rows[mid], length);
        if (order == 0) return static_cast<std::int16_t>(kFirstCluster + mid);
        if (order < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

}  // namespace

// The public names are references bound to the constant arrays, so nothing is copied and they can
// already be read while other static objects are being set up.
const std::uint16_t (&kClassToCode)[kSingleClassCount] = kCodes.toCode;
const std::uint16_t (&kCodeToClass)[kCodeToClassSize] = kCodes.toClass;
const std::uint16_t (&kClusterTable)[kTwoCodeClusters + kThreeCodeClusters][4] = kRows.rows;
const std::uint16_t (&kShapeFlagTable)[kSingleClassCount] = kShapes.flags;
const ConfusionGroup (&kConfusionGroups)[kConfusionGroupCount] = kGroups.groups;

// Returns a pointer into the constant tables, which the caller must not free, or null for a number
// outside 0..kClassCount-1, in which case *length is left as it was.
const std::uint16_t* ExpandThaiClass(int k, std::uint16_t* length) {
    if (k < 0 || k >= kClassCount) return nullptr;
    if (k < kSingleClassCount) {
        *length = 1;
        // The unit after this one is the next class's code, not a terminator, so the caller has to
        // go by *length.
        return &kCodes.toCode[k];
    }
    const std::uint16_t* row = kRows.rows[k - kFirstCluster];
    *length = row[2] ? 3 : 2;
    return row;
}

std::uint16_t ThaiCodeToClass(std::uint16_t c) {
    return classOfCode(c);
}

std::int16_t ThaiCodesToClass(const std::uint16_t* codes, std::uint16_t length) {
    // A cluster row holds at most three codes: longer (or empty) sequences are no class.
    if (length == 1) return static_cast<std::int16_t>(ThaiCodeToClass(codes[0]));
    if (length == 2) return searchRows(codes, 2, 0, kTwoCodeClusters - 1);
    if (length == 3) return searchRows(codes, 3, kTwoCodeClusters, kTwoCodeClusters + kThreeCodeClusters - 1);
    return -1;
}

// The marks written above the consonant give 4, those written below it (U+0E38..U+0E3A) give 8,
// and other codes give 0. The values are the same bits that the shape flags use.
std::uint16_t ThaiMarkZoneFlag(std::uint16_t c) {
    if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || (c >= 0x0E47 && c <= 0x0E4E)) return 4;
    if (c >= 0x0E38 && c <= 0x0E3A) return 8;
    return 0;
}

std::uint16_t ThaiClassShapeFlags(int k) {
    if (k < 0 || k >= kClassCount) return 0;
    if (k < kSingleClassCount) return kShapes.flags[k];
    std::uint16_t length = 0;
    const std::uint16_t* codes = ExpandThaiClass(k, &length);
    std::uint16_t flags = 0;
    for (int i = 0; i < length; ++i) {
        const std::uint16_t c = codes[i];
        // The marks have no single class, so they are tested before classOfCode is asked. The
        // flags of all codes are joined: U+0E01 U+0E38 U+0E48 gives 2 | 8 | 4 = 14.
        if (const std::uint16_t zone = ThaiMarkZoneFlag(c)) {
            flags |= zone;
        } else {
            const std::uint16_t single = classOfCode(c);
            const std::uint16_t v = single < kSingleClassCount ? kShapes.flags[single] : 0;
            flags |= v == 256 ? 8 : v == 128 ? 4 : v;
        }
    }
    return flags;
}

// Small letters give 3, capitals 5, digits 8 and punctuation 16; what remains, Thai letters and
// clusters included, gives 1. Classes 157..166 are the Thai digits U+0E50..U+0E59, which
// IsDigitClass leaves out.
std::uint8_t ThaiClassType(int k) {
    if (k >= 0 && k <= 25) return 3;
    if (k >= 26 && k <= 51) return 5;
    if ((k >= 52 && k <= 61) || (k >= 157 && k <= 166)) return 8;
    if (IsPunctuationClass(k)) return 16;
    return 1;
}

// The table needs room for kClassCount entries. Each entry has one bit, 2 for the ASCII digits, 4
// for punctuation and 1 for the rest, and a class is open to a reading when its bit is in the
// caller's charset; 7 admits them all. Thai digits fall under 1 here, unlike in ThaiClassType.
void BuildThaiClassMaskTable(std::uint16_t* table) {
    for (int k = 0; k < kClassCount; ++k)
        table[k] = k >= 52 && k <= 61 ? 2 : IsPunctuationClass(k) ? 4 : 1;
}

bool IsDigitClass(int k) {
    return k >= 52 && k <= 61;
}

bool IsDigitLookAlikeClass(int k) {
    return kDigitLookAlikes.has(k);
}

bool IsCutFragmentClass(int k) {
    return kCutFragments.has(k);
}

std::uint16_t FoldLatinCapital(std::uint16_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<std::uint16_t>(c + 0x20) : c;
}

}  // namespace alphaline::thai
