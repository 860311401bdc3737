// Completions of a prefix from the sorted word index, the language's word list or its phrase file.
#include "langres/prefix_prediction.h"

#include <cstring>
#include <functional>

#include "langres/code_pages.h"
#include "langres/language_resources.h"
#include "langres/stardict_index.h"
#include "ocrcore/ocr_language.h"

namespace langres {

using namespace ocr::ids;

namespace {

// The prediction list being written: entries until `max`, then the final length 0.
struct PredictionList {
    // Flat run of records, each a length unit followed by that many character units, closed by a
    // length of 0. The caller must supply room for max records plus the closing 0, since nothing
    // here knows the buffer's size.
    U16* out;
    int max;
    // used counts units, length units included, and is also the index of the closing 0; count is
    // the number of completions.
    int used = 0, count = 0;

    // Writing the 0 at once keeps the output a valid empty list even if nothing is ever added.
    PredictionList(U16* output, int maxCount) : out(output), max(maxCount) { out[0] = 0; }
    bool full() const { return count >= max; }
    // Appends one completion; true while more may follow.
    bool add(const U16* units, int length) {
        // A completion that is too long is dropped without using up a place, so the walk goes on
        // as long as there is room.
        if (full() || length > kLongestCompletion) return !full();
        out[used++] = static_cast<U16>(length);
        for (int i = 0; i < length; ++i)
            out[used++] = units[i];
        // This 0 is overwritten by the next record's length, so the list is closed after every
        // append.
        out[used] = 0;
        ++count;
        return !full();
    }
    // Size without the closing 0: completions of 3 and 4 units give used = 4 + 5 = 9, hence 18
    // bytes.
    int bytes() const { return 2 * used; }
};

// Walks the `count` entries of one length whose first n units match (`compare` gives the order of the
// prefix against entry i), from the first match on, handing each to `emit`; false once the list is full.
bool emitMatches(int count, const std::function<int(int)>& compare, const std::function<bool(int)>& emit) {
    // The binary search relies on the entries being sorted in the same order that compare applies;
    // otherwise matches are missed.
    int lo = 0, hi = count - 1, found = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int r = compare(mid);
        if (r == 0) {
            found = mid;
            break;
        }
        if (r < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    if (found < 0) return true;
    // The search may land anywhere inside a run of matches, so step back to its first entry to
    // emit the run in index order.
    while (found > 0 && compare(found - 1) == 0)
        --found;
    for (int i = found; i < count && compare(i) == 0; ++i)
        if (!emit(i)) return false;
    return true;
}

// Looks at the first n units alone, so any entry that starts with the prefix gives 0. Letters are
// folded to capitals on both sides, which makes the match ignore case; the entry must hold at
// least n units.
int compareWide(const U16* prefix, const std::uint8_t* entry, int n) {
    for (int i = 0; i < n; ++i) {
        U16 a = prefix[i], b = wideUnit(entry, i);
        if (U16IsLetter(a) && U16IsLetter(b)) {
            a = U16ToUpper(a);
            b = U16ToUpper(b);
        }
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

void followCase(U16* units, int length, bool allUpper, bool firstUpper) {
    if (allUpper)
        for (int i = 0; i < length; ++i)
            units[i] = U16ToUpper(units[i]);
    else if (firstUpper && length > 0)
        units[0] = U16ToUpper(units[0]);
}

// The 16-bit producers over groups of fixed-width entries of `stride` bytes.
int predictWideGroups(const U16* prefix, int n, int firstLength, int longest, U16* output, int max,
                      bool allUpper, bool firstUpper,
                      const std::function<int(int, const std::uint8_t**)>& group,
                      const std::function<size_t(int)>& stride) {
    // Groups are visited by rising length, so shorter completions come first and are the ones kept
    // when max cuts the list off.
    PredictionList list(output, max);
    U16 units[64];
    for (int length = firstLength; length <= longest && !list.full(); ++length) {
        const std::uint8_t* first = nullptr;
        int count = group(length, &first);
        // Skips empty groups before first is used, and overlong ones before their units are copied
        // into the fixed buffer.
        if (count <= 0 || length > kLongestCompletion) continue;
        size_t step = stride(length);
        emitMatches(
            count, [&](int i) { return compareWide(prefix, first + step * i, n); },
            [&](int i) {
                for (int k = 0; k < length; ++k)
                    units[k] = wideUnit(first + step * i, k);
                followCase(units, length, allUpper, firstUpper);
                return list.add(units, length);
            });
    }
    return list.bytes();
}

}  // namespace

bool IsUpperCodePage(int id, std::uint8_t b) {
    if (b >= 'A' && b <= 'Z') return true;
    // The capital at 0xA8 lies outside the main block, as does its small form 0xB8, so both need
    // their own test.
    if (id == kOcrRussian) return (b >= 0xC0 && b <= 0xDF) || b == 0xA8;
    if (IsCentralEuropeanLanguage(id))
        return (b >= 0xC0 && b <= 0xDF) || (b >= 0x80 && b <= 0x8F) || (b >= 0xA0 && b <= 0xAF) || b == 0xBC;
    if (id == kOcrGreek) return b >= 0xA0 && b <= 0xDF;
    return b >= 0xC0 && b <= 0xDF;
}

bool IsLowerCodePage(int id, std::uint8_t b) {
    if (b >= 'a' && b <= 'z') return true;
    if (id == kOcrRussian) return b >= 0xE0 || b == 0xB8;
    if (IsCentralEuropeanLanguage(id))
        return b >= 0xE0 || (b >= 0x90 && b <= 0x9F) || (b >= 0xB0 && b <= 0xBF && b != 0xBC);
    if (id == kOcrGreek) return b >= 0xE0 || (b >= 0xDC && b <= 0xDF);
    return b >= 0xE0;
}

std::uint8_t CodePageToUpper(int id, std::uint8_t b) {
    if (b >= 'a' && b <= 'z') return static_cast<std::uint8_t>(b - 32);
    if (id == kOcrRussian) {
        if (b >= 0xE0) return static_cast<std::uint8_t>(b - 32);
        // This pair is 16 apart, not 32 like the main block.
        return b == 0xB8 ? 0xA8 : b;
    }
    if (IsCentralEuropeanLanguage(id)) {
        if (b >= 0xE0 && b <= 0xFE) return static_cast<std::uint8_t>(b - 32);
        // These two must come before the range rule below, which would turn 0xB9 into 0xA9 and
        // 0xBE into 0xAE.
        if (b == 0xB9) return 0xA5;
        if (b == 0xBE) return 0xBC;
        if ((b >= 0x90 && b <= 0x9F) || (b >= 0xB0 && b <= 0xBF)) return static_cast<std::uint8_t>(b - 16);
        return b;
    }
    if (id == kOcrGreek) {
        if (b >= 0xE1 && b <= 0xFB) return static_cast<std::uint8_t>(b - 32);
        // These letters do not follow the 32 offset: 0xFC - 32 would give 0xDC, itself a small
        // letter that maps to 0xA2.
        switch (b) {
            case 0xFC:
                return 0xBC;
            case 0xFD:
                return 0xBE;
            case 0xFE:
                return 0xBF;
            case 0xDC:
                return 0xA2;
            case 0xDD:
                return 0xB8;
            case 0xDE:
                return 0xB9;
            case 0xDF:
                return 0xBA;
            default:
                return b;
        }
    }
    if (b >= 0xE0 && b <= 0xFE) return static_cast<std::uint8_t>(b - 32);
    return b;
}

int PredictIndexWords(std::uint32_t, const U16* prefix, U16* output, std::int16_t max) {
    const MappedSlot& index = starDictIndex();
    if (!index.mapped()) return -2;
    // Works out to 40 units, the longest word looked up here.
    int longest = 168 / 4 - 2;
    int n = U16StrLen(prefix);
    output[0] = 0;
    if (n == 0 || n > longest) return -1;
    if (max < 1) return 0;
    bool allUpper = true;
    for (int i = 0; i < n; ++i)
        allUpper = allUpper && U16IsUpper(prefix[i]);
    // A one-unit prefix starts at words of 2 units, so it is not offered back as its own
    // completion; longer prefixes start at their own length, so an exact match can appear.
    return predictWideGroups(
        prefix, n, n < 2 ? 2 : n, longest, output, max, allUpper, U16IsUpper(prefix[0]),
        [](int length, const std::uint8_t** first) { return starDictGroup(length, first); },
        [](int length) { return 2u * length + 8; });
}

int PredictWideWords(std::uint32_t, const U16* prefix, U16* output, std::int16_t max) {
    const MappedSlot& list = languageResources().dictionary;
    if (!list.mapped()) return -2;
    int longest = longestWideLength(list);
    int n = U16StrLen(prefix);
    output[0] = 0;
    if (n < 2 || n > longest) return -1;
    if (max < 1) return 0;
    // Capitals are chosen by the absence of small letters, so a prefix of digits also yields
    // completions in capitals, unlike in PredictIndexWords, where every unit must be a capital.
    bool anySmall = false;
    for (int i = 0; i < n; ++i)
        anySmall = anySmall || U16IsLower(prefix[i]);
    return predictWideGroups(
        prefix, n, n, longest, output, max, !anySmall, U16IsUpper(prefix[0]),
        [&](int length, const std::uint8_t** first) {
            WordGroup g = wordGroup16(list, length);
            *first = g.words;
            // A damaged group counts as empty, so the other lengths are still searched.
            return g.damaged ? 0 : g.count;
        },
        [](int length) { return 2u * length; });
}

int PredictCodePageWords(std::uint32_t modeMask, const U16* prefix, U16* output, std::int16_t max) {
    const MappedSlot& list = languageResources().dictionary;
    if (!list.mapped()) return -2;
    int id = static_cast<int>(modeMask & kModeLanguageBits);
    int n = U16StrLen(prefix);
    output[0] = 0;
    if (n < 2 || n > 25) return -1;
    std::uint8_t bytes[26];
    bool anySmall = false;
    for (int i = 0; i < n; ++i) {
        U16 b = UnicodeToEngineCode(prefix[i], id);
        // The word list is matched byte by byte, so a unit without a nonzero single-byte code
        // rejects the whole prefix.
        if (b == 0 || b > 0xFF) return -1;
        bytes[i] = static_cast<std::uint8_t>(b);
        anySmall = anySmall || IsLowerCodePage(id, bytes[i]);
    }
    // The case of the prefix must be read before the loop below lowers the bytes for the search.
    bool firstUpper = IsUpperCodePage(id, bytes[0]);
    for (int i = 0; i < n; ++i)
        bytes[i] = CodePageToLower(id, bytes[i]);
    if (max < 1) return 0;
    PredictionList out(output, max);
    U16 units[32];
    for (int length = n; length <= 25 && !out.full(); ++length) {
        WordGroup g = wordGroup8(list, length, id <= kOcrEnglish);
        if (g.damaged || g.count == 0) continue;
        auto compare = [&](int i) {
            // Words of one length are packed without separators, so entry i starts at i * length.
            const std::uint8_t* e = g.words + static_cast<size_t>(i) * length;
            for (int k = 0; k < n; ++k) {
                int a = bytes[k], b = e[k];
                if (a >= 'A' && a <= 'Z') a += 32;
                if (b >= 'A' && b <= 'Z') b += 32;
                if (a != b) return a < b ? -1 : 1;
            }
            return 0;
        };
        emitMatches(g.count, compare, [&](int i) {
            const std::uint8_t* e = g.words + static_cast<size_t>(i) * length;
            for (int k = 0; k < length; ++k) {
                std::uint8_t b = e[k];
                // Prefix "AB" gives completions all in capitals, "Ab" just a capital first letter,
                // and "ab" the list's own spelling.
                if (!anySmall || (k == 0 && firstUpper)) b = CodePageToUpper(id, b);
                units[k] = EngineCodeToUnicode(b, id, 0);
            }
            return out.add(units, length);
        });
    }
    return out.bytes();
}

int PredictPhrases(std::uint32_t, const U16* prefix, U16* output, std::int16_t max) {
    int n = U16StrLen(prefix);
    // Returns before output is touched, so the caller must check the result before reading the
    // list.
    if (n == 0 || Ph30FirstCharIndex(prefix[0]) < 0) return -1;
    for (int i = 0; i < n; ++i)
        if (prefix[i] < 256) return -1;
    output[0] = 0;
    const std::uint8_t *p, *end;
    if (!phraseRecords(prefix[0], p, end) || max < 1) return 0;
    PredictionList list(output, max);
    U16 units[32];
    // A record is a byte count b, then b bytes of big-endian units. The phrase's first character
    // is left out, as it is the one that selected these records.
    while (p < end && !list.full()) {
        int b = *p;
        // A record running past the end stops the scan.
        if (p + 1 + b > end) break;
        // The record holds b / 2 units after the first character, so b >= 2 * n demands a phrase
        // longer than the prefix: with n = 2, b = 4 passes and is a phrase of 3 units.
        bool match = b >= 2 * n;
        for (int k = 0; match && k < n - 1; ++k)
            match = ((p[1 + 2 * k] << 8) | p[2 + 2 * k]) == prefix[1 + k];
        // b can reach 255, which would mean 128 units, so the length is checked before copying
        // into units.
        if (match && b / 2 + 1 <= kLongestCompletion) {
            units[0] = prefix[0];
            for (int k = 0; k < b / 2; ++k)
                units[1 + k] = static_cast<U16>((p[1 + 2 * k] << 8) | p[2 + 2 * k]);
            list.add(units, b / 2 + 1);
        }
        // Counts the length byte too, so even a record with b = 0 moves the scan forward.
        p += b + 1;
    }
    return list.bytes();
}

int OcrPrefixPrediction(std::uint32_t modeMask, const U16* prefix, U16* output, std::int16_t max) {
    // Nothing is unloaded on this path; after a successful load, all branches below run on to the
    // one unload.
    if (!OcrLoadLanguage(modeMask)) return -2;
    int id = static_cast<int>(modeMask & kModeLanguageBits);
    int r;
    // A mapped index takes precedence over the language's own word list or phrases, whatever the
    // language.
    if (starDictIndex().mapped())
        r = PredictIndexWords(modeMask, prefix, output, max);
    else if (id < kOcrEnglish)
        r = PredictPhrases(modeMask, prefix, output, max);
    else if (IsUnicodeCodedLanguage(id))
        r = PredictWideWords(modeMask, prefix, output, max);
    else
        r = PredictCodePageWords(modeMask, prefix, output, max);
    OcrUnloadLanguage();
    return r;
}

}  // namespace langres
