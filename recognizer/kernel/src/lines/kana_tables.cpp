// Kana tables of the line passes: kana with their voiced and half-voiced forms, and the pairs of large and
// small kana, with their lookups.
#include "kernel/common/line_code_tables.h"
#include "segment.h"

// Answers questions about single character codes by scanning small constant tables or testing code
// ranges. IsJapRTPCode packs the row and column of a match into one number, while IS_SmallKana
// returns a table number that IS_PreSmallKana understands, so the two must keep the same
// numbering. Nothing here holds changing state, and calls may come in any order.
HWR_NAMESPACE_BEGIN
namespace {

// 42 rows: a kana, its voiced form and its half-voiced form (0 where none).
constexpr uint16_t JapRTPCode[42][3] = {
    {0x304B, 0x304C, 0},      {0x304D, 0x304E, 0},      {0x304F, 0x3050, 0},      {0x3051, 0x3052, 0},
    {0x3053, 0x3054, 0},      {0x3055, 0x3056, 0},      {0x3057, 0x3058, 0},      {0x3059, 0x305A, 0},
    {0x305B, 0x305C, 0},      {0x305D, 0x305E, 0},      {0x305F, 0x3060, 0},      {0x3061, 0x3062, 0},
    {0x3063, 0x3065, 0},      {0x3064, 0x3065, 0},      {0x3066, 0x3067, 0},      {0x3068, 0x3069, 0},
    {0x306F, 0x3070, 0x3071}, {0x3072, 0x3073, 0x3074}, {0x3075, 0x3076, 0x3077}, {0x3078, 0x3079, 0x307A},
    {0x307B, 0x307C, 0x307D}, {0x30AB, 0x30AC, 0},      {0x30AD, 0x30AE, 0},      {0x30AF, 0x30B0, 0},
    {0x30B1, 0x30B2, 0},      {0x30B3, 0x30B4, 0},      {0x30B5, 0x30B6, 0},      {0x30B7, 0x30B8, 0},
    {0x30B9, 0x30BA, 0},      {0x30BB, 0x30BC, 0},      {0x30BD, 0x30BE, 0},      {0x30BF, 0x30C0, 0},
    {0x30C1, 0x30C2, 0},      {0x30C3, 0x30C5, 0},      {0x30C4, 0x30C5, 0},      {0x30C6, 0x30C7, 0},
    {0x30C8, 0x30C9, 0},      {0x30CF, 0x30D0, 0x30D1}, {0x30D2, 0x30D3, 0x30D4}, {0x30D5, 0x30D6, 0x30D7},
    {0x30D8, 0x30D9, 0x30DA}, {0x30DB, 0x30DC, 0x30DD},
};

struct KanaPair {
    uint16_t large, small;
};
constexpr KanaPair SmallHira1[] = {{0x3084, 0x3083}, {0x3086, 0x3085}, {0x3088, 0x3087}};
constexpr KanaPair SmallHira2[] = {{0x3064, 0x3063}};
constexpr KanaPair SmallKata1[] = {{0x30A2, 0x30A1}, {0x30A4, 0x30A3}, {0x30A8, 0x30A7}, {0x30AA, 0x30A9}};
constexpr KanaPair SmallKata2[] = {{0x30E4, 0x30E3}, {0x30E6, 0x30E5}, {0x30E8, 0x30E7}};
constexpr KanaPair SmallKata3[] = {{0x30C4, 0x30C3}, {0x30B1, 0x30F6}, {0x30AB, 0x30F5}};
// The English build's table 6 has no pair for い.
constexpr KanaPair SmallHira3[] = {{0x3042, 0x3041}, {0x3044, 0x3043}, {0x3046, 0x3045},
                                   {0x3048, 0x3047}, {0x304A, 0x3049}, {0x308F, 0x308E}};
constexpr KanaPair kSmallHira3Eng[] = {
    {0x3042, 0x3041}, {0x3046, 0x3045}, {0x3048, 0x3047}, {0x304A, 0x3049}, {0x308F, 0x308E}};
constexpr KanaPair SmallKata4[] = {{0x30A6, 0x30A5}, {0x30EF, 0x30EE}};

struct KanaTable {
    const KanaPair* pairs;
    int count;
};

// Takes the length from the array's type, so pair lists of different sizes can share one array of
// KanaTable.
template <size_t N>
constexpr KanaTable table(const KanaPair (&t)[N]) {
    return {t, static_cast<int>(N)};
}

}  // namespace

// Mask bits 0, 1 and 2 admit the plain, voiced and half-voiced columns. The result is row * 3 +
// column: U+3071 sits in row 16, column 2 and gives 50. U+3065 stands in two rows and the first is
// reported, giving 37. Code 0 is refused at once because it fills the empty cells.
int IsJapRTPCode(uint16_t code, int mask) {
    if (code == 0) return -1;
    for (int row = 0; row < 42; ++row)
        for (int col = 0; col < 3; ++col)
            if ((mask & (1 << col)) && JapRTPCode[row][col] == code) return row * 3 + col;
    return -1;
}

// Returns the table number from 1 to 7, or 0 for no match. For U+3063 that is 2, with partner
// U+3064 and form 1, meaning small. On a miss partner is set to 0 but form keeps its old value.
int IS_SmallKana(uint16_t code, uint16_t* partner, int* form) {
    // The position in this array fixes the number returned, so reordering it would break the cases
    // in IS_PreSmallKana.
    static const KanaTable kTables[7] = {
        table(SmallHira1), table(SmallHira2), table(SmallKata1),
        table(SmallKata2), table(SmallKata3), kEnglishBuild ? table(kSmallHira3Eng) : table(SmallHira3),
        table(SmallKata4)};
    if (partner) *partner = 0;
    for (int t = 0; t < 7; ++t)
        for (int i = 0; i < kTables[t].count; ++i) {
            const KanaPair& p = kTables[t].pairs[i];
            if (code == p.large || code == p.small) {
                if (partner) *partner = code == p.large ? p.small : p.large;
                if (form) *form = code == p.large ? 0 : 1;
                return t + 1;
            }
        }
    return 0;
}

// Tables 1, 3 and 4 have a list to search; for other numbers the answer is 0 whatever the code.
int IS_PreSmallKana(uint16_t code, int table) {
    namespace lt = hwr::linetables;
    switch (table) {
        case 1:
            return BiSearch(lt::PreSmallHira1, lt::kPreSmallHira1Count, 1, &code) >= 0 ? 1 : 0;
        case 3:
            return BiSearch(lt::PreSmallKata1, lt::kPreSmallKata1Count, 1, &code) >= 0 ? 1 : 0;
        case 4:
            return BiSearch(lt::PreSmallKata2, lt::kPreSmallKata2Count, 1, &code) >= 0 ? 1 : 0;
        default:
            return 0;
    }
}

int isHiraKana(uint16_t code) {
    return code >= 0x3041 && code <= 0x3093 ? 1 : 0;
}

int isKataKana(uint16_t code) {
    return code >= 0x30A1 && code <= 0x30F6 ? 1 : 0;
}

// Gives both syllabaries one gapless numbering: hiragana take 0 to 82 and katakana 83 to 168,
// since 0x30A1 - 0x304E is 83. Other codes give -1.
int Kana2Seq(uint16_t code) {
    if (isHiraKana(code)) return code - 0x3041;
    if (isKataKana(code)) return code - 0x304E;
    return -1;
}

// Covers one to ten; the signs for zero, hundred and larger units give 0.
int isChineseNum(uint16_t code) {
    switch (code) {
        case u'一':
        case u'二':
        case u'三':
        case u'四':
        case u'五':
        case u'六':
        case u'七':
        case u'八':
        case u'九':
        case u'十':
            return 1;
        default:
            return 0;
    }
}

HWR_NAMESPACE_END
