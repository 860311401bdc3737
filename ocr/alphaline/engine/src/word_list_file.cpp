// Mapping and header checks of the second-generation word-list files.
#include "alphaline/word_list_file.h"

#include <cstdio>

#include "langres/data_directory.h"

namespace alphaline {

namespace {

std::int32_t header(const std::uint8_t* base, int index) {
    const std::uint8_t* p = base + 4 * index;
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

bool MapDataFile(langres::MappedSlot* slot, const char* name, const char* label) {
    char path[1024];
    int n = std::snprintf(path, sizeof path, "%s%s", langres::OcrDataDirectory(), name);
    if (n < 0 || n >= static_cast<int>(sizeof path)) return false;
    return slot->map(path, label);
}

bool WordListFileIsSound(const std::uint8_t* base, std::uint32_t size) {
    return WordListFileIsSound(base, size, kWordListShortest, kWordListLongest);
}

bool WordListFileIsSound(const std::uint8_t* base, std::uint32_t size, int shortest, int longest) {
    if (!base || size < static_cast<std::uint32_t>(kWordListHeaderBytes)) return false;
    const std::int64_t area = header(base, 1);
    if (area < kWordListHeaderBytes || area > size) return false;
    for (int L = shortest; L <= longest; ++L) {
        const std::int64_t start = header(base, L), end = header(base, L + 1);
        if (end == start) continue;
        if (start < 0 || end < start || area + end > size) return false;
        if ((end - start) / L > kWordListMaxPerLength) return false;
    }
    return true;
}

bool MapWordListFile(langres::MappedSlot* slot, const char* name, const char* label) {
    return MapWordListFile(slot, name, label, kWordListShortest, kWordListLongest);
}

bool MapWordListFile(langres::MappedSlot* slot, const char* name, const char* label, int shortest,
                     int longest) {
    if (!MapDataFile(slot, name, label)) return false;
    if (WordListFileIsSound(slot->base, slot->size, shortest, longest)) return true;
    slot->unmap();
    return false;
}

WordRun WordListRun(const langres::MappedSlot& slot, int length) {
    if (!slot.mapped() || length < kWordListShortest || length > kWordListLongest) return {};
    const std::int32_t start = header(slot.base, length), end = header(slot.base, length + 1);
    const std::int32_t count = (end - start) / length;
    if (count <= 0) return {};
    return {slot.base + header(slot.base, 1) + start, count};
}

}  // namespace alphaline

namespace alphaline {

std::uint8_t AsciiLower(std::uint8_t b) {
    return b >= 'A' && b <= 'Z' ? static_cast<std::uint8_t>(b + 32) : b;
}

std::int16_t SearchWordList(const langres::MappedSlot& slot, const char* word, int shortest, int longest,
                            std::uint8_t (*queryFold)(std::uint8_t),
                            std::uint8_t (*compareFold)(std::uint8_t)) {
    if (!slot.mapped()) return -2;
    std::uint8_t query[kWordListLongest + 1];
    int L = 0;
    for (; word[L]; ++L) {
        if (L >= longest || L >= kWordListLongest) return -2;
        const auto b = static_cast<std::uint8_t>(word[L]);
        query[L] = compareFold(queryFold ? queryFold(b) : b);
    }
    if (L < shortest) return -2;
    const WordRun run = WordListRun(slot, L);
    if (run.count <= 0) return -2;
    // The middle is taken in 32 bits: a 16-bit sum overflows past 16,384 words.
    std::int32_t low = 0, high = run.count - 1;
    while (low <= high) {
        const std::int32_t middle = (low + high) / 2;
        const std::uint8_t* entry = run.words + static_cast<std::size_t>(middle) * L;
        int order = 0;
        for (int i = 0; i < L && order == 0; ++i) {
            const std::uint8_t b = compareFold(entry[i]);
            order = query[i] < b ? -1 : (query[i] > b ? 1 : 0);
        }
        if (order == 0) return 0;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

}  // namespace alphaline
