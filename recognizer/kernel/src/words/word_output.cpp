// The word driver's last stage: the sorted candidate strings written as the caller's result, in list
// form (distinct readings with look-alike alternatives for one-letter words), in sentence form (the best
// reading letter by letter with boxes) or as the best reading alone.
#include <algorithm>
#include <cstring>
#include <cwctype>

#include "cursive.h"
#include "word_stages.h"

// ReadingText expands a candidate's blocks and selectors into text units and records in positions
// where each character starts and ends; the apostrophe rule then reorders that text in place.
// DumpResult and DumpResult1 run the two steps in this order before they write, so the forms agree
// on the spelling. The list form passes the write position and entry count from one
// InsertStr2Result call to the next, while the sentence form uses positions to pair letters with
// the boxes of their ink.
HWR_NAMESPACE_BEGIN
namespace {

constexpr int kListReadings = 10;

// The selector's low byte is a rank among the block's candidates or, in an English build when
// above 14, the code itself. Bit 0x200 asks for lower case and wins over 0x100, which asks for
// upper case. There 0x161 gives 'a' and then 'A', while 0x002 gives the third candidate unchanged.
// A block index out of range, or a block without candidates, leaves '?'.
uint16_t character_code(const WordSegParam& param, const WordCandidate& c, int j) {
    const int bi = c.blocks[j];
    const int sel = c.selectors[j];
    const int k = sel & 0xFF;
    uint16_t code = '?';
    if (kEnglishBuild && k > 14) {
        code = static_cast<uint16_t>(k);
    } else if (bi >= 0 && bi < kBlockCount && param.blocks[bi].candCount > 0) {
        code = param.blocks[bi].candCode[std::min(k, kBlockCandidates - 1)];
    }
    if (sel & 0x200)
        code = static_cast<uint16_t>(std::towlower(code));
    else if (sel & 0x100)
        code = static_cast<uint16_t>(std::towupper(code));
    return code;
}

int lower(uint16_t u) {
    return u < 128 ? static_cast<int>(std::towlower(u)) : u;
}

// Moves a trailing apostrophe that was written above the word to its usual place (I'm, don't, X'mas).
void apostrophe_rule(const WordSegParam& param, const WordCandidate& c, int characters, uint16_t* text,
                     int L) {
    if (characters < 3 || L < 2 || text[L - 1] != 0x27) return;
    if (character_code(param, c, characters - 1) != 0x27) return;
    const int last = c.blocks[characters - 1], prev = c.blocks[characters - 2];
    if (last < 0 || last >= kBlockCount || prev < 0 || prev >= kBlockCount) return;
    // The mark moves only if its ink ends left of the previous character's right edge; one written
    // after the word stays last.
    if (!(param.blocks[last].right < param.blocks[prev].right)) return;
    // Positions outside the text give 0, which equals no letter, so the tests below need no length
    // checks for short words.
    auto at = [&](int i) { return i >= 0 && i < L ? lower(text[i]) : 0; };
    int k = 0;
    // k is the number of units the mark moves left. The "mas" test must come first, because such a
    // word also ends in s and would otherwise get k = 1.
    if (at(L - 4) == 'm' && at(L - 3) == 'a' && at(L - 2) == 's' && characters == 5)
        k = 3;
    else if ((at(L - 3) == 'l' && at(L - 2) == 'l') || (at(L - 3) == 'r' && at(L - 2) == 'e') ||
             (at(L - 3) == 'v' && at(L - 2) == 'e'))
        k = 2;
    else if (at(L - 2) == 'd' || at(L - 2) == 's' || at(L - 2) == 't')
        k = 1;
    else if (at(L - 3) == 'i' && at(L - 2) == 'm' && characters == 3)
        k = 1;
    if (k == 0 || L - 1 - k < 0) return;
    // Copying runs from the end backwards so that no unit is overwritten before it has moved. For
    // dont' with L = 5 and k = 1, the t goes from 3 to 4 and the mark lands at 3.
    for (int i = L - 1; i > L - 1 - k; --i)
        text[i] = text[i - 1];
    text[L - 1 - k] = 0x27;
}

// The box of a block: the union of its segments' boxes (the symbol block: the word's first four).
void block_box(WordSegParam& param, int block, int16_t box[4]) {
    // The box starts inverted so that the first segment sets it; with no segment in range it stays
    // 32767, 32767, 0, 0.
    box[0] = box[1] = 32767;
    box[2] = box[3] = 0;
    int first = block_first(block), count = block_length(block);
    // For index 319 block_first gives 319 % 80 = 79, so the start is set to 0 here; block_length
    // already gives 4.
    if (block == kSymbolBlock) first = 0;
    for (int e = first; e < first + count && e < param.segmentCount; ++e) {
        int16_t b[4];
        GetSegmentBoundBox(param, param.segments[e].stroke, param.segments[e].piece, 1, b);
        box[0] = std::min(box[0], b[0]);
        box[1] = std::min(box[1], b[1]);
        box[2] = std::max(box[2], b[2]);
        box[3] = std::max(box[3], b[3]);
    }
}

}  // namespace

// Each character gets a half-open range of units in positions, which needs two slots for each of
// up to 80 characters; text needs kMaxReadingUnits + 1 units for the closing 0. Once text is full,
// the remaining characters get empty ranges. The index is not checked and must name an existing
// candidate.
int ReadingText(const WordSegParam& param, int index, uint16_t* text, int16_t* positions, int* characters) {
    const WordCandidate& c = param.candidates[index];
    const int n = std::clamp<int>(c.blockCount, 0, kSegColumns);
    int L = 0;
    for (int j = 0; j < n; ++j) {
        positions[2 * j] = static_cast<int16_t>(L);
        if (L < kMaxReadingUnits) {
            const uint16_t code = character_code(param, c, j);
            // The table is asked first because its codes, 256 to 1055, are also above 255 and
            // would otherwise be split into two bytes. Other large codes go out high byte first,
            // so 0xB0A1 becomes 0xB0, 0xA1.
            if (const char* multi = isMultiEng(param, code)) {
                for (int k = 0; k < 5 && multi[k] != 0 && L < kMaxReadingUnits; ++k)
                    text[L++] = static_cast<uint8_t>(multi[k]);
            } else if (code > 255) {
                text[L++] = code >> 8;
                if (L < kMaxReadingUnits) text[L++] = code & 0xFF;
            } else {
                text[L++] = code;
            }
        }
        positions[2 * j + 1] = static_cast<int16_t>(L);
    }
    text[L] = 0;
    if (characters) *characters = n;
    return L;
}

const char* isMultiEng(const WordSegParam& param, int code) {
    if (code < 256 || code > 255 + kMultiLetterEntries) return nullptr;
    return param.multiLetterStrings[code - 256];
}

int isStrInResult(const uint16_t* text, const int16_t* list, int entryCount) {
    int i = 0;
    for (int e = 0; e < entryCount; ++e) {
        int k = 0;
        while (list[i + k] == static_cast<int16_t>(text[k]) && text[k] != 0)
            ++k;
        // Both strings must end together, so "ca" does not match a stored "cat".
        if (text[k] == 0 && list[i + k] == 0) return 1;
        while (list[i] != 0)
            ++i;
        i += 2;  // the 0 and the separator
    }
    return 0;
}

// writePos must be the index of the closing -1, or 0 for an empty list, since the next entry's
// separator overwrites that mark. Adding "a" to an empty list writes 'a', 0, -1 and returns 2;
// adding "b" then puts -2 at 2, 'b' at 3, 0 at 4, -1 at 5 and returns 5. A duplicate changes
// neither the list nor the count.
int InsertStr2Result(int, const uint16_t* text, const int16_t*, int16_t* list, int16_t* entryCount,
                     int writePos) {
    if (isStrInResult(text, list, *entryCount)) return writePos;
    int w = writePos;
    if (*entryCount > 0) list[w++] = -2;
    for (int k = 0; text[k] != 0; ++k)
        list[w++] = static_cast<int16_t>(text[k]);
    list[w++] = 0;
    list[w] = -1;
    ++*entryCount;
    return w;
}

// Writes five values per text unit (left, top, right, bottom, code) and a final -1, so out needs 5
// * L + 1 slots for L units. Deferred strokes are first tied to at most one letter each, and their
// boxes are then joined to that letter's box.
int InsertStr2Result_Pellam(WordSegParam& param, int n, const uint16_t* text, const int16_t* positions,
                            int16_t* out, const int16_t* blocks) {
    int attached[kDeferSlots];
    std::fill(attached, attached + kDeferSlots, -1);
    for (int r = 0; r < param.deferCount && r < kMaxDeferRecords; ++r) {
        const DeferStroke& d = param.deferStrokes[r];
        // Only strokes without a segment entry of their own need this, because block_box cannot
        // see them.
        if (d.taken != 1) continue;
        for (int t = 0; t < d.targetCount && t < kDeferTargets && attached[r] < 0; ++t) {
            const int p = d.targets[t].order;
            for (int j = 0; j < n && attached[r] < 0; ++j) {
                const int b = blocks[j], first = block_first(b), len = block_length(b);
                const int end = positions[2 * j + 1];
                // The target segment must lie in the letter's block and the character's last unit
                // must be the confirmed code; the test on end keeps an empty range from reading
                // its neighbour's unit.
                if (p >= first && p < first + len && end > positions[2 * j] &&
                    text[end - 1] == static_cast<uint16_t>(d.targets[t].code))
                    attached[r] = j;
            }
        }
    }
    int w = 0;
    for (int j = 0; j < n; ++j) {
        int16_t box[4];
        block_box(param, blocks[j], box);
        for (int r = 0; r < kDeferSlots; ++r) {
            int16_t b[4];
            if (attached[r] != j || !GetBoundBoxZorvik(param.handle, param.deferStrokes[r].stroke, 1, b))
                continue;
            box[0] = std::min(box[0], b[0]);
            box[1] = std::min(box[1], b[1]);
            box[2] = std::max(box[2], b[2]);
            box[3] = std::max(box[3], b[3]);
        }
        // One record per letter, each with its character's box.
        for (int u = positions[2 * j]; u < positions[2 * j + 1]; ++u) {
            for (int k = 0; k < 4; ++k)
                out[w++] = box[k];
            out[w++] = static_cast<int16_t>(text[u]);
        }
    }
    out[w] = -1;
    return 1;
}

int16_t DumpResult(WordSegParam& param, int16_t* out, int16_t sentenceMode) {
    uint16_t text[kMaxReadingUnits + 1];
    int16_t positions[2 * kSegColumns];
    int characters = 0;
    if (kEnglishBuild && sentenceMode != 0) {
        if (param.candidateCount <= 0) {
            out[0] = 0;
            out[1] = -1;
            return 1;
        }
        const int L = ReadingText(param, 0, text, positions, &characters);
        apostrophe_rule(param, param.candidates[0], characters, text, L);
        out[0] = static_cast<int16_t>(L);
        return static_cast<int16_t>(
            InsertStr2Result_Pellam(param, characters, text, positions, out + 1, param.candidates[0].blocks));
    }

    out[0] = -1;
    int16_t count = 0;
    int w = 0;
    const int readings = std::min<int>(param.candidateCount, kListReadings);
    // The count is tested before each insertion, so the list can reach 11 entries but no more.
    for (int i = 0; i < readings && count <= kListReadings; ++i) {
        const int L = ReadingText(param, i, text, positions, &characters);
        apostrophe_rule(param, param.candidates[i], characters, text, L);
        w = InsertStr2Result(characters, text, positions, out, &count, w);
        if (count > kListReadings || characters != 1) continue;
        static const struct {
            uint16_t code;
            const char* alternatives;
        } kAlike[] = {{'0', "Oo"}, {'O', "o0"}, {'o', "O0"}, {'1', "l"}, {'l', "1"}};
        const uint16_t c = character_code(param, param.candidates[i], 0);
        char swapped[2] = {0, 0};
        const char* alts = nullptr;
        for (const auto& a : kAlike)
            if (a.code == c) alts = a.alternatives;
        // strchr also finds the string's closing 0, hence the test on c. Flipping 0x20 swaps the
        // case: 'C' (0x43) becomes 'c' (0x63).
        if (alts == nullptr && c < 128 && std::strchr("CKPSUVWXZckpsuvwxz", static_cast<char>(c)) && c != 0) {
            swapped[0] = static_cast<char>(c ^ 0x20);
            alts = swapped;
        }
        for (const char* a = alts; a && *a && count <= kListReadings; ++a) {
            const uint16_t one[2] = {static_cast<uint8_t>(*a), 0};
            // Alternatives pass the same duplicate check: after '0' has added "O" and "o", a later
            // reading 'o' adds nothing.
            w = InsertStr2Result(1, one, nullptr, out, &count, w);
        }
    }
    // When entries exist, w is the index of the closing -1 and one more 0 follows it; an empty
    // list is a single 0.
    if (count == 0)
        out[0] = 0;
    else
        out[w + 1] = 0;
    if (kEnglishBuild) return 1;
    return param.candidateCount > 0 ? 1 : 0;
}

int16_t DumpResult1(WordSegParam& param, int16_t* out, int16_t capacity) {
    if (param.candidateCount <= 0) {
        out[0] = 0;
        return -1;
    }
    uint16_t text[kMaxReadingUnits + 1];
    int16_t positions[2 * kSegColumns];
    int characters = 0;
    const int L = ReadingText(param, 0, text, positions, &characters);
    apostrophe_rule(param, param.candidates[0], characters, text, L);
    // Two slots go to the leading count and the closing 0, so a capacity of 10 leaves room for 8
    // units. Both are written even for smaller capacities, so out must hold at least 2 values.
    const int c = std::max(0, std::min(L, capacity - 2));
    out[0] = static_cast<int16_t>(c);
    for (int k = 0; k < c; ++k)
        out[1 + k] = static_cast<int16_t>(text[k]);
    out[1 + c] = 0;
    // A lower attribute gives a higher result: 200 gives 56, both 0 and 1 give 255, and 256, a
    // string from no dictionary, gives 0.
    return static_cast<int16_t>(std::min(256 - param.candidates[0].source, 255));
}

// Modes other than 1 return 0 and leave out untouched.
int16_t DumpResultEng(WordSegParam& param, int16_t mode, int16_t* out, int16_t capacity) {
    return mode == 1 ? DumpResult1(param, out, capacity) : 0;
}

HWR_NAMESPACE_END
