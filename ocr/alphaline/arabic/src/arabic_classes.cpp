// The Arabic class model: class-to-code and code-to-class tables, class types and look-alike groups.
#include "alphaline_arabic/arabic_classes.h"

#include <array>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline_arabic/arabic_records.h"

namespace alphaline::arabic {

namespace {

// ASCII punctuation of classes 62..93, in class order.
constexpr char kPunctuation[] = "`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";
// 32 characters and the closing zero. A lost or added character would move the punctuation out of
// classes 62 to 93.
static_assert(sizeof kPunctuation == 33);

// The base letter of each run of positional forms from U+FE80 on, and the run's length.
struct FormRun {
    std::uint16_t base;
    std::uint8_t forms;
};
// Order and lengths matter, because each run starts where the previous one ends. The lengths add
// up to 117, covering U+FE80 to U+FEF4, and one wrong length would shift every later letter.
constexpr FormRun kFormRuns[] = {
    {0x0621, 1}, {0x0622, 2}, {0x0623, 2}, {0x0624, 2}, {0x0625, 2}, {0x0626, 4}, {0x0627, 2}, {0x0628, 4},
    {0x0629, 2}, {0x062A, 4}, {0x062B, 4}, {0x062C, 4}, {0x062D, 4}, {0x062E, 4}, {0x062F, 2}, {0x0630, 2},
    {0x0631, 2}, {0x0632, 2}, {0x0633, 4}, {0x0634, 4}, {0x0635, 4}, {0x0636, 4}, {0x0637, 4}, {0x0638, 4},
    {0x0639, 4}, {0x063A, 4}, {0x0641, 4}, {0x0642, 4}, {0x0643, 4}, {0x0644, 4}, {0x0645, 4}, {0x0646, 4},
    {0x0647, 4}, {0x0648, 2}, {0x0649, 2}, {0x064A, 4},
};
constexpr std::uint16_t kSignForms[6] = {0xFE70, 0xFE72, 0xFE76, 0xFE78, 0xFE7C, 0xFE7E};
// Parallel to kSignForms: entry i is the plain combining mark for presentation form i.
constexpr std::uint16_t kSignCodes[6] = {0x064B, 0x064C, 0x064E, 0x064F, 0x0651, 0x0652};
constexpr std::uint16_t kArabicPunctuation[4] = {0x060C, 0x061B, 0x061F, 0x066A};

// For each class, code is the character to output and form is the shape the class stands for. They
// differ for positional letters and vowel signs. lowClass goes the other way, for codes below 256.
struct Tables {
    std::array<std::uint16_t, kClassCount> code{};
    std::array<std::uint16_t, kClassCount> form{};
    std::array<std::uint8_t, 256> lowClass{};
};

// Runs at compile time and numbers the classes in one fixed sequence: Latin letters, digits,
// punctuation and the two guillemets up to 95, positional forms 96 to 212, lam-alef 213 to 220,
// Arabic digits 221 to 230, signs 231 to 236 and Arabic punctuation 237 to 240.
constexpr Tables makeTables() {
    Tables t{};
    for (auto& c : t.lowClass)
        c = kNoClass;
    auto set = [&t](int k, std::uint16_t code, std::uint16_t form) {
        t.code[k] = code;
        t.form[k] = form;
    };
    for (int k = 0; k < 26; ++k) {
        set(k, static_cast<std::uint16_t>('a' + k), static_cast<std::uint16_t>('a' + k));
        set(26 + k, static_cast<std::uint16_t>('A' + k), static_cast<std::uint16_t>('A' + k));
    }
    for (int k = 0; k < 10; ++k)
        set(52 + k, static_cast<std::uint16_t>('0' + k), static_cast<std::uint16_t>('0' + k));
    for (int k = 0; k < 32; ++k) {
        auto c = static_cast<std::uint16_t>(static_cast<unsigned char>(kPunctuation[k]));
        set(62 + k, c, c);
    }
    set(94, 0x00AB, 0x00AB);
    set(95, 0x00BB, 0x00BB);
    // From here k runs on through all the remaining loops, so their order sets the class numbers.
    // Beh, 0x0628, gets classes 111 to 114 with forms 0xFE8F to 0xFE92, all sharing the one base
    // code.
    int k = kFirstFormClass;
    for (const FormRun& run : kFormRuns)
        for (int i = 0; i < run.forms; ++i, ++k)
            set(k, run.base, static_cast<std::uint16_t>(0xFE80 + (k - kFirstFormClass)));
    for (int i = 0; i < 8; ++i, ++k)
        set(k, static_cast<std::uint16_t>(0xFEF5 + i), static_cast<std::uint16_t>(0xFEF5 + i));
    for (int i = 0; i < 10; ++i, ++k)
        set(k, static_cast<std::uint16_t>(0x0660 + i), static_cast<std::uint16_t>(0x0660 + i));
    for (int i = 0; i < 6; ++i, ++k)
        set(k, kSignCodes[i], kSignForms[i]);
    for (int i = 0; i < 4; ++i, ++k)
        set(k, kArabicPunctuation[i], kArabicPunctuation[i]);
    // Only classes below 96 have codes under 256. Entries not set here keep kNoClass.
    for (int c = 0; c < 96; ++c)
        if (t.code[c] < 256) t.lowClass[t.code[c]] = static_cast<std::uint8_t>(c);
    return t;
}

constexpr Tables kTables = makeTables();
// Class 212 is 116 past class 96, and 0xFE80 + 116 is 0xFEF4, the last form of yeh. These checks
// stop the build if a run length or the first form class changes.
static_assert(kTables.form[212] == 0xFEF4 && kTables.code[212] == 0x064A);
static_assert(kTables.code[110] == 0x0627 && kTables.code[213] == 0xFEF5 && kTables.code[240] == 0x066A);

// The template's look-alike groups, with the same class numbers.
constexpr std::uint8_t kGroupSizes[11] = {2, 2, 4, 3, 2, 2, 2, 2, 2, 2, 2};
// Rows are zero-filled past their size in kGroupSizes, and 0 is also the class of 'a', so the
// sizes must match the rows. For example {11, 34, 53, 93} is l, I, 1 and |, and {14, 40, 52} is o,
// O and 0.
constexpr std::uint16_t kGroupMembers[11][11] = {
    {74, 75}, {2, 28},  {11, 34, 53, 93}, {14, 40, 52}, {15, 41}, {18, 44},
    {20, 46}, {21, 47}, {22, 48},         {23, 49},     {25, 51},
};

}  // namespace

// Takes presentation forms, not base letters: 0xFE8F gives 111, while 0x0628 falls through to 0.
// That 0 is also the class of 'a', whereas an unknown code below 256 gives kNoClass. The constants
// 221, 231 and 237 must follow the numbering in makeTables.
std::uint16_t ArabicCodeToClass(std::uint16_t code) {
    if (code < 256) return kTables.lowClass[code];
    if (code >= 0xFE80 && code <= 0xFEFC) return static_cast<std::uint16_t>(code - 0xFE80 + kFirstFormClass);
    if (code >= 0x0660 && code <= 0x0669) return static_cast<std::uint16_t>(code - 0x0660 + 221);
    for (int i = 0; i < 6; ++i)
        if (code == kSignForms[i]) return static_cast<std::uint16_t>(231 + i);
    for (int i = 0; i < 4; ++i)
        if (code == kArabicPunctuation[i]) return static_cast<std::uint16_t>(237 + i);
    return 0;
}

std::uint16_t ArabicClassToCode(std::uint16_t classNumber) {
    return classNumber < kClassCount ? kTables.code[classNumber] : 0;
}

std::uint16_t ArabicClassForm(std::uint16_t classNumber) {
    return classNumber < kClassCount ? kTables.form[classNumber] : 0;
}

// Arabic digits, signs and punctuation share mask 1 with the letters; only the ASCII digits get 2.
// A number past the last class gets 0.
std::uint8_t ArabicClassMask(std::uint16_t classNumber) {
    if (classNumber < 52) return 1;
    if (classNumber < 62) return 2;
    if (classNumber < 96) return 4;
    return classNumber < kClassCount ? 1 : 0;
}

bool InitClassTables(ArabicClassTables* tables) {
    Profile groups;
    groups.confusionSizes = kGroupSizes;
    groups.confusionMembers = kGroupMembers;
    groups.confusionGroupCount = 11;
    BuildConfusionGroups(groups, tables->alternates, tables->alternateCounts, kClassCount);
    for (int k = 0; k < kClassCount; ++k)
        tables->classType[k] = k < 26 ? 3 : k < 52 ? 5 : k < 62 ? 8 : 16;
    return true;
}

// Replaces the class number in the first candidate with a character code; the other candidates
// keep class numbers. A second run would take the codes for classes.
void ConvertClassesToCodes(ComponentPool* pool) {
    ComponentRecord* line = LineGroup(pool);
    if (!line) return;
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r) || r->candidateCount == 0) continue;
        std::uint16_t code = ArabicClassToCode(r->candidates[0]);
        // Fatha and kasra have the same shape and differ in their place, so the class alone can't
        // tell them apart. Class 233 gives 0x064E, which becomes 0x0650 when markSide is 1; the
        // tanween pair 0x064B and 0x064D works likewise.
        if (Ar(r).markSide == 1) {
            if (code == 0x064E) code = 0x0650;
            if (code == 0x064B) code = 0x064D;
        }
        r->candidates[0] = code;
    }
}

}  // namespace alphaline::arabic
