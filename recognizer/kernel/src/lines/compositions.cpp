// Lookups in the composition tables (two parts making one character) and the code lists of the line
// passes: the horizontal table travels in the data file, the stacked one and the lists are the program's.
#include "compositions.h"

#include "kernel/common/line_code_tables.h"

HWR_NAMESPACE_BEGIN

int BiSearchView(const DataView& table, int n, int width, const uint16_t* key) {
    return BiSearchWords(n, width, key, [&table](uint64_t i) { return table.word(i); });
}

bool is_composition(const EngineState& st, bool vertical, uint16_t first, uint16_t second, uint16_t whole) {
    if (first == 0 || second == 0 || whole == 0) return false;
    const uint16_t key[3] = {first, second, whole};
    if (vertical)
        return BiSearch(hwr::linetables::Rad2MergeCodeVer, hwr::linetables::kRad2MergeCodeVerCount, 3, key) >=
               0;
    const int n = static_cast<int>(st.rad2MergeCode.size / 6);
    if (n == 0) return false;
    return BiSearchView(st.rad2MergeCode, n, 3, key) >= 0;
}

bool in_code_list(CodeList list, uint16_t code) {
    using namespace hwr::linetables;
    if (code == 0) return false;
    const uint16_t* t = nullptr;
    int n = 0;
    switch (list) {
        case CodeList::kVerChi:
            t = VerChiCode;
            n = kVerChiCodeCount;
            break;
        case CodeList::kLargeGap:
            t = LargeGapCode;
            n = kLargeGapCodeCount;
            break;
        case CodeList::kLargeGap1:
            t = kEnglishBuild ? LargeGapCode1_eng : LargeGapCode1;
            n = kEnglishBuild ? kLargeGapCode1EngCount : kLargeGapCode1Count;
            break;
        case CodeList::kLargeGap2:
            t = LargeGapCode2;
            n = kLargeGapCode2Count;
            break;
    }
    return BiSearch(t, n, 1, &code) >= 0;
}

HWR_NAMESPACE_END
