// Mapping and header checks of the second-generation word-list files.
#include "alphaline/word_list_file.h"

#include <cstdio>

#include "langres/data_directory.h"

namespace alphaline {

namespace {

// The value is put together byte by byte, lowest byte first, so neither the alignment of base nor
// the machine's byte order matters. The index counts 4-byte words: index 3 reads bytes 12 to 15.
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
    // snprintf returns the length it wanted to write, so 1024 or more means a cut path. The
    // longest path accepted has 1023 characters.
    if (n < 0 || n >= static_cast<int>(sizeof path)) return false;
    return slot->map(path, label);
}

bool WordListFileIsSound(const std::uint8_t* base, std::uint32_t size) {
    return WordListFileIsSound(base, size, kWordListShortest, kWordListLongest);
}

// Header word 1 says where the words begin; header words L and L + 1 give the start and end of the
// run of length L, counted from there. The value of shortest must be at least 1, because L is a
// divisor below.
bool WordListFileIsSound(const std::uint8_t* base, std::uint32_t size, int shortest, int longest) {
    if (!base || size < static_cast<std::uint32_t>(kWordListHeaderBytes)) return false;
    const std::int64_t area = header(base, 1);
    if (area < kWordListHeaderBytes || area > size) return false;
    for (int L = shortest; L <= longest; ++L) {
        const std::int64_t start = header(base, L), end = header(base, L + 1);
        // An empty run is never read, so its two offsets may hold any value as long as they are
        // equal.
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
    // The check needs the mapped bytes, so it can only follow the mapping; a file that fails is
    // unmapped again.
    if (WordListFileIsSound(slot->base, slot->size, shortest, longest)) return true;
    slot->unmap();
    return false;
}

// The result points into the mapping and is good only while the slot stays mapped. Offsets are
// used as they stand, so the file must have passed WordListFileIsSound for this length.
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

namespace {

using ByteFold = std::uint8_t (*)(std::uint8_t);

// The folds a thread has searched with, as tables of their 256 answers: a search then reads a table per
// byte instead of calling the fold, and a word check of a long word makes thousands of searches.
constexpr int kFoldTables = 4;

// Tables are refilled in turn, so a returned pointer holds this fold's answers only until its
// table is reused.
const std::uint8_t* FoldTable(ByteFold fold) {
    struct Table {
        ByteFold fold = nullptr;
        std::uint8_t bytes[256];
    };
    thread_local Table tables[kFoldTables];
    thread_local int next = 0;
    for (const Table& t : tables)
        if (t.fold == fold) return t.bytes;
    Table& t = tables[next];
    next = (next + 1) % kFoldTables;
    for (int b = 0; b < 256; ++b)
        t.bytes[b] = fold(static_cast<std::uint8_t>(b));
    t.fold = fold;
    return t.bytes;
}

}  // namespace

// Returns 0 when the word is found, -1 when it is missing and -2 when no search was possible. The
// run must be sorted by its bytes after compareFold, compared as unsigned values.
std::int16_t SearchWordList(const langres::MappedSlot& slot, const char* word, int shortest, int longest,
                            std::uint8_t (*queryFold)(std::uint8_t),
                            std::uint8_t (*compareFold)(std::uint8_t)) {
    if (!slot.mapped()) return -2;
    const std::uint8_t* compared = FoldTable(compareFold);
    // A null fold would match a table that has not been filled yet, so it must not reach
    // FoldTable.
    const std::uint8_t* queried = queryFold ? FoldTable(queryFold) : nullptr;
    std::uint8_t query[kWordListLongest + 1];
    int L = 0;
    for (; word[L]; ++L) {
        if (L >= longest || L >= kWordListLongest) return -2;
        const auto b = static_cast<std::uint8_t>(word[L]);
        // The query passes through both folds but the entries only through compareFold, so
        // queryFold can widen what the query matches without changing the sort order.
        query[L] = compared[queried ? queried[b] : b];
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
        for (int i = 0; i < L; ++i) {
            const std::uint8_t b = compared[entry[i]];
            if (query[i] != b) {
                order = query[i] < b ? -1 : 1;
                break;
            }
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
