// Mapping, header checks and the binary search of the 16-bit word lists.
#include "alphaline/wide_word_list.h"

#include <string>

#include "langres/data_directory.h"

namespace alphaline {

namespace {

// Reads a mapped list whose header of little-endian 32-bit numbers gives the byte offset of the
// word area and, by word length, where the words of that length start and end in 16-bit units.
// Words of one length lie end to end without terminators, in the order the compare function
// expects, so a binary search can index them. LoadWideWordList checks these offsets once and
// LookupWideWord does not repeat the check, so lookups must keep to the range of lengths checked
// at loading.
std::int32_t header(const std::uint8_t* base, int index) {
    const std::uint8_t* p = base + 4 * index;
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t unitAt(const std::uint8_t* p, std::int64_t index) {
    return static_cast<std::uint16_t>(p[2 * index] | p[2 * index + 1] << 8);
}

bool lengthsValid(int shortest, int longest) {
    return shortest >= 1 && shortest <= longest && longest <= kWideWordLongestLimit;
}

}  // namespace

bool WideWordListIsSound(const std::uint8_t* base, std::uint32_t size, int shortest, int longest) {
    if (!base || !lengthsValid(shortest, longest)) return false;
    // The longest length also reads the entry after its own, so a longest of 20 needs entries 0 to
    // 21, or 88 bytes.
    if (size < 4u * static_cast<std::uint32_t>(longest + 2)) return false;
    const std::int64_t area = header(base, 1);
    if (area < 0 || area > size) return false;
    for (int L = shortest; L <= longest; ++L) {
        const std::int64_t start = header(base, L), end = header(base, L + 1);
        // A length without words is accepted whatever its offset, since a lookup stops at its
        // count of 0.
        if (end == start) continue;
        if (start < 0 || end < start || area + 2 * end > size) return false;
    }
    return true;
}

int LoadWideWordList(WideWordList* list, const char* name, const char* tag, int shortest, int longest,
                     std::uint16_t subLanguage) {
    // A list that is already mapped stays as it is, its subLanguage included.
    if (list->slot.mapped()) return 1;
    const std::string path = std::string(langres::OcrDataDirectory()) + name;
    if (!list->slot.map(path.c_str(), tag)) return 0;
    if (!WideWordListIsSound(list->slot.base, list->slot.size, shortest, longest)) {
        // Unmapped again so that no lookup searches a list that failed the check.
        list->slot.unmap();
        return 0;
    }
    list->subLanguage = subLanguage;
    return 1;
}

void UnloadWideWordList(WideWordList* list) {
    list->slot.unmap();
    list->second.unmap();
}

// Returns 0 for a listed word, -1 for an absent one or an unfit length, and -2 when there is no
// list or it has no words of this length.
std::int32_t LookupWideWord(const WideWordList& list, const std::uint16_t* word, int shortest, int longest,
                            WideWordCompare compare) {
    if (!word || !lengthsValid(shortest, longest)) return -1;
    int L = 0;
    while (word[L] && L <= longest)
        ++L;
    if (L < shortest || L > longest) return -1;
    if (!list.slot.mapped()) return -2;
    const std::uint8_t* base = list.slot.base;
    const std::int64_t start = header(base, L), end = header(base, L + 1);
    const std::int64_t count = (end - start) / L;
    if (count <= 0) return -2;
    const std::uint8_t* words = base + header(base, 1) + 2 * start;
    std::uint16_t entry[kWideWordLongestLimit];
    std::int64_t low = 0, high = count - 1;
    while (low <= high) {
        const std::int64_t middle = (low + high) / 2;
        for (int k = 0; k < L; ++k)
            entry[k] = unitAt(words, middle * L + k);
        // A negative order means the word sorts before the entry. The comparison must follow the
        // list's own order, or the search turns into the wrong half.
        const std::int16_t order = compare(word, entry, static_cast<std::uint16_t>(L));
        if (order == 0) return 0;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

// In "12a3" with start 0 and length 2 only the 3 is counted. A null text gives 0.
int CountDigitsOutside(const std::uint16_t* text, int start, int length) {
    int n = 0;
    for (int i = 0; text && text[i]; ++i)
        n += (i < start || i >= start + length) && text[i] >= '0' && text[i] <= '9';
    return n;
}

int CountDigitsWide(const std::uint16_t* text) {
    int n = 0;
    for (; text && *text; ++text)
        n += *text >= '0' && *text <= '9';
    return n;
}

}  // namespace alphaline
