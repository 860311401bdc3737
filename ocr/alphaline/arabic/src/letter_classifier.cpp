// Letter classification by positional form and dot pattern, the ligature model and ligature expansion.
#include "alphaline_arabic/letter_classifier.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/glyph_features.h"
#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/arabic_records.h"

namespace alphaline::arabic {

namespace {

// A class list chosen by the value of bits as a whole, not by testing single bits. Unused entries
// are zero.
struct Subset {
    std::uint32_t bits;
    std::uint16_t count;
    std::uint16_t classes[116];
};

constexpr Subset kSubsets[] = {
    {1, 116, {0,   1,   2,   3,   4,   5,   6,   7,   10,  11,  12,  13,  14,  15,  16,  17,  18,
              19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,
              36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,
              53,  54,  55,  56,  57,  58,  59,  60,  61,  65,  66,  67,  70,  72,  73,  77,  78,
              79,  80,  81,  86,  88,  91,  92,  93,  94,  95,  96,  109, 129, 137, 141, 145, 153,
              161, 169, 189, 193, 201, 205, 207, 219, 221, 222, 223, 224, 225, 226, 227, 228, 229,
              230, 237, 103, 111, 115, 133, 149, 157, 173, 177, 181, 209, 215, 217}},
    {2, 18, {131, 147, 155, 163, 171, 187, 191, 195, 203, 119, 123, 135, 151, 159, 175, 179, 183, 205}},
    {4, 22, {132, 148, 156, 164, 172, 188, 192, 196, 204, 114, 120,
             124, 136, 152, 160, 176, 180, 184, 200, 212, 142, 205}},
    {8, 25, {110, 130, 138, 142, 146, 154, 162, 170, 190, 194, 202, 206, 208,
             220, 102, 116, 134, 150, 158, 174, 178, 182, 210, 216, 218}},
    {16, 37, {8,   9,   64,  68,  76,  82,  83,  90,  97,  99,  101, 103, 105, 111, 115, 117, 121, 125, 133,
              139, 143, 149, 157, 165, 173, 177, 181, 185, 197, 209, 213, 215, 217, 238, 239, 240, 219}},
    {32, 14, {107, 113, 119, 123, 127, 135, 151, 159, 167, 175, 179, 183, 199, 211}},
    {64, 14, {108, 114, 120, 124, 128, 136, 152, 160, 168, 176, 180, 184, 200, 212}},
    {128, 26, {98,  100, 102, 104, 106, 112, 116, 118, 122, 126, 134, 140, 144,
               150, 158, 166, 174, 178, 182, 186, 198, 210, 214, 216, 218, 220}},
    {4096, 16, {62, 69, 71, 74, 84, 85, 87, 89, 75, 76, 63, 94, 95, 96, 221, 237}},
    {16384, 13, {62, 69, 71, 74, 84, 85, 87, 89, 94, 95, 96, 221, 237}},
};

// Checks each count against its list at compile time. A count too small leaves a class other than
// zero behind the end, and one too large ends on zero padding. Class 0 may therefore not stand
// last in a list.
constexpr bool subsetsComplete() {
    for (const Subset& s : kSubsets) {
        if (s.count < 116 && s.classes[s.count] != 0) return false;
        if (s.classes[s.count - 1] == 0) return false;
    }
    return true;
}
static_assert(subsetsComplete());

// Indexed by ligature class and parallel to kLigatureLetters, so an entry added or moved here must
// be added or moved there too.
constexpr std::uint16_t kLigatureCodes[kLigatureClassCount] = {
    0xFC08, 0xFC09, 0xFC0A, 0xFC0E, 0xFC10, 0xFC12, 0xFC31, 0xFC32, 0xFC3F, 0xFC40, 0xFC41, 0xFC42,
    0xFC43, 0xFC44, 0xFC4E, 0xFC4F, 0xFC50, 0xFC58, 0xFC59, 0xFC6A, 0xFC6D, 0xFC6E, 0xFC6F, 0xFC70,
    0xFC73, 0xFC74, 0xFC75, 0xFC8E, 0xFC8F, 0xFC91, 0xFC94, 0xFC95, 0xFC9C, 0xFC9D, 0xFC9E, 0xFC9F,
    0xFCA1, 0xFCA2, 0xFCA3, 0xFCA4, 0xFCA6, 0xFCA8, 0xFCAA, 0xFCAC, 0xFCB0, 0xFCC9, 0xFCCA, 0xFCCB,
    0xFCCC, 0xFCCD, 0xFCCE, 0xFCCF, 0xFCD0, 0xFCD1, 0xFCD2, 0xFCD3, 0xFCD4, 0xFCD5, 0xFCD8, 0xFCDA,
    0xFCDB, 0xFCDC, 0xFCDD, 0xFD30, 0xFD88, 0xFC8B, 0xFCA0, 0xFCA5, 0xFCD6, 0xFDC8,
};

// The compatibility decomposition of each ligature class's code (U+FDC8: lam, meem, jeem).
constexpr std::uint16_t kLigatureLetters[kLigatureClassCount][4] = {
    {0x0628, 0x0645}, {0x0628, 0x0649}, {0x0628, 0x064A}, {0x062A, 0x0645}, {0x062A, 0x064A},
    {0x062B, 0x0645}, {0x0641, 0x0649}, {0x0641, 0x064A}, {0x0644, 0x062C}, {0x0644, 0x062D},
    {0x0644, 0x062E}, {0x0644, 0x0645}, {0x0644, 0x0649}, {0x0644, 0x064A}, {0x0646, 0x0645},
    {0x0646, 0x0649}, {0x0646, 0x064A}, {0x064A, 0x0645}, {0x064A, 0x0649}, {0x0628, 0x0631},
    {0x0628, 0x0646}, {0x0628, 0x0649}, {0x0628, 0x064A}, {0x062A, 0x0631}, {0x062A, 0x0646},
    {0x062A, 0x0649}, {0x062A, 0x064A}, {0x0646, 0x0649}, {0x0646, 0x064A}, {0x064A, 0x0631},
    {0x064A, 0x0646}, {0x064A, 0x0649}, {0x0628, 0x062C}, {0x0628, 0x062D}, {0x0628, 0x062E},
    {0x0628, 0x0645}, {0x062A, 0x062C}, {0x062A, 0x062D}, {0x062A, 0x062E}, {0x062A, 0x0645},
    {0x062B, 0x0645}, {0x062C, 0x0645}, {0x062D, 0x0645}, {0x062E, 0x0645}, {0x0633, 0x0645},
    {0x0644, 0x062C}, {0x0644, 0x062D}, {0x0644, 0x062E}, {0x0644, 0x0645}, {0x0644, 0x0647},
    {0x0645, 0x062C}, {0x0645, 0x062D}, {0x0645, 0x062E}, {0x0645, 0x0645}, {0x0646, 0x062C},
    {0x0646, 0x062D}, {0x0646, 0x062E}, {0x0646, 0x0645}, {0x0647, 0x0645}, {0x064A, 0x062C},
    {0x064A, 0x062D}, {0x064A, 0x062E}, {0x064A, 0x0645}, {0x0634, 0x0645}, {0x0644, 0x0645, 0x062D},
    {0x0646, 0x0632}, {0x0628, 0x0647}, {0x062A, 0x0647}, {0x0646, 0x0647}, {0x0644, 0x0645, 0x062C},
};

// Candidates for the ligature model, given as indices into kLigatureCodes.
struct LigatureList {
    std::uint8_t count;
    std::uint8_t classes[kLongestLigatureList];
};
constexpr LigatureList kIsolatedWithMarks = {16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 13, 14, 15, 16, 17, 18}};
// Ligatures of letters without dots: lam with hah, with meem and with alef maksura.
constexpr LigatureList kIsolatedPlain = {3, {9, 11, 12}};
constexpr LigatureList kInitialWithMarks = {28, {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 43, 45, 47, 50,
                                                 52, 54, 55, 56, 57, 59, 60, 61, 62, 63, 66, 67, 68, 69}};
// Class 43, khah with meem, stands in both initial lists and so is tried with or without a
// detected mark.
constexpr LigatureList kInitialPlain = {10, {42, 44, 46, 48, 49, 51, 53, 58, 64, 43}};
constexpr LigatureList kFinalList = {14, {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 65}};

// Marks do not matter for the final form. The medial form has no list, and callers read null as no
// candidates.
const LigatureList* ligatureListOf(std::uint8_t joinForm, bool marks) {
    switch (joinForm) {
        case kIsolated:
            return marks ? &kIsolatedWithMarks : &kIsolatedPlain;
        case kInitial:
            return marks ? &kInitialWithMarks : &kInitialPlain;
        case kFinal:
            return &kFinalList;
        default:
            return nullptr;
    }
}

// Leaves one candidate, the space character 32, at the small distance 1, so later steps find a
// complete result.
void becomeGap(ComponentRecord* r) {
    r->space = 1;
    r->candidateCount = 1;
    r->candidates[0] = 32;
    r->distances[0] = 1;
    r->resultFlags = 1;
}

}  // namespace

// Scales the bitmap to the fixed grid, turns it into features and ranks the given classes with the
// model's prototypes. Returns the number of candidates, 0 when the tables or the model's context
// are absent, or one of the two failure codes.
int TableMatcher::match(int model, const std::uint8_t* bitmap, int width, int height,
                        const std::uint16_t* classes, int count, CandidateBlock* block) {
    if (!tables_ || !contexts_[model]) return 0;
    std::uint8_t grid[kGridSize * kGridSize];
    if (!NormalizeGlyph64(width, height, bitmap, grid)) return kNotNormalised;
    std::uint8_t features[kFeatureLength];
    ExtractGlyphFeatures(grid, width, height, features);
    ClassifierContext* c = contexts_[model];
    if (MatchPrototypes(c, features, classes, count, tables_->sets[model]) < 0) return kMatchOutOfMemory;
    block->count = c->candidateCount;
    for (int i = 0; i < block->count; ++i) {
        block->classes[i] = c->candidates[i].classNumber;
        // Just the low 16 bits of the score are kept as the distance.
        block->distances[i] = static_cast<std::uint16_t>(c->candidates[i].score & 0xFFFF);
    }
    block->resultFlags = 1;
    return block->count;
}

std::uint16_t LigatureClassCode(int ligatureClass) {
    return ligatureClass >= 0 && ligatureClass < kLigatureClassCount ? kLigatureCodes[ligatureClass] : 0;
}

// The returned row ends with a zero, as none has more than three letters in its four places.
// Unknown codes give null.
const std::uint16_t* LigatureLetters(std::uint16_t code) {
    for (int k = 0; k < kLigatureClassCount; ++k)
        if (kLigatureCodes[k] == code) return kLigatureLetters[k];
    return nullptr;
}

// The buffer must have room for kLongestLigatureList entries. A result of 0 means that the form
// has no ligatures.
int LigatureListClasses(std::uint8_t joinForm, bool marks, std::uint16_t* classes) {
    const LigatureList* list = ligatureListOf(joinForm, marks);
    if (!list) return 0;
    for (int i = 0; i < list->count; ++i)
        classes[i] = list->classes[i];
    return list->count;
}

std::uint16_t LetterFormClass(std::uint16_t letter, std::uint8_t form) {
    // The first class of the letter's forms, and how many it has (1, 2 or 4: isolated, final, initial,
    // medial).
    int first = -1, forms = 0;
    // Counting from the first hit works because the forms of a letter occupy consecutive classes.
    for (int k = kFirstFormClass; k < kFirstLigatureClass; ++k)
        if (ArabicClassToCode(static_cast<std::uint16_t>(k)) == letter) {
            if (first < 0) first = k;
            ++forms;
        }
    if (first < 0) return 0;
    // Rows are the joining form and columns the number of forms. A letter with four forms yields
    // first + 2 in row 1 and first + 3 in row 2. One with two forms has no separate shapes there
    // and yields first and first + 1.
    static constexpr int kOffset[4][3] = {{0, 0, 0}, {0, 0, 2}, {0, 1, 3}, {0, 1, 1}};  // by form: 1, 2, 4
    const int column = forms >= 4 ? 2 : forms - 1;
    return static_cast<std::uint16_t>(first + kOffset[form & 3][column]);
}

// Averages heights and then widths, each in two passes, so that specks and merged components found
// by the first pass drop out of the second. Both outputs are written even when the result is
// false.
bool EstimateGlyphSize(const ComponentRecord* line, std::uint16_t* width, std::uint16_t* height) {
    std::uint16_t sum = 0, count = 0;
    for (const ComponentRecord* r = line->firstChild; r; r = r->next)
        if (!IsGapMarker(r) && Height(r) >= 5) {
            sum = static_cast<std::uint16_t>(sum + Height(r));
            ++count;
        }
    // First guess from components at least five rows high. The second pass keeps heights between
    // half and three times this value, so 40 admits 21 to 119.
    const int H1 = count ? sum / count : 1;
    sum = count = 0;
    for (const ComponentRecord* r = line->firstChild; r; r = r->next)
        if (!IsGapMarker(r) && H1 / 2 < Height(r) && Height(r) < 3 * H1) {
            sum = static_cast<std::uint16_t>(sum + Height(r));
            ++count;
        }
    const int H = count ? sum / count : H1;
    sum = count = 0;
    // A second sum without an upper limit serves the verdict at the end, where very wide
    // components must count.
    std::uint16_t wideSum = 0, wideCount = 0;
    for (const ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (IsGapMarker(r)) continue;
        const int w = Width(r);
        if (H / 4 < w && w < 2 * H) {
            sum = static_cast<std::uint16_t>(sum + w);
            ++count;
        }
        if (w > H / 4) {
            wideSum = static_cast<std::uint16_t>(wideSum + w);
            ++wideCount;
        }
    }
    // When no width fits, three quarters of the height stands in, here and for the final value.
    const int W1 = count ? sum / count : 3 * H / 4;
    sum = count = 0;
    for (const ComponentRecord* r = line->firstChild; r; r = r->next) {
        const int w = Width(r);
        if (2 * W1 / 3 < w && w < std::min(2 * W1, 5 * H1 / 3)) {
            sum = static_cast<std::uint16_t>(sum + w);
            ++count;
        }
    }
    *height = static_cast<std::uint16_t>(H);
    *width = static_cast<std::uint16_t>(count ? sum / count : 3 * H / 4);
    if (!line->firstChild) return false;
    // True when the mean of these widths exceeds 1.3 times the first height estimate: for 40 rows,
    // more than 52 columns.
    return wideCount >= 1 && 13 * H1 < 10 * (wideSum / wideCount);
}

// The list must hold up to 116 entries. Classes outside the character set are skipped, and an
// unknown subset value gives 0.
int SelectCandidateClasses(std::uint32_t subsetBits, std::uint16_t* list, std::uint8_t charset) {
    for (const Subset& s : kSubsets) {
        if (s.bits != subsetBits) continue;
        int n = 0;
        for (int i = 0; i < s.count; ++i)
            if (ArabicClassMask(s.classes[i]) & charset) list[n++] = s.classes[i];
        return n;
    }
    return 0;
}

std::uint32_t CandidateSubsetOf(const ComponentRecord* r, int typicalWidth, int typicalHeight) {
    const ArabicFields& a = Ar(r);
    const bool marks = a.markCount != 0;
    switch (a.joinForm) {
        case kInitial:
            return marks ? 32 : 2;
        case kMedial:
            return marks ? 64 : 4;
        case kIsolated:
            // An isolated component of at most half the typical height gets the small-shape lists
            // whether or not it has marks. With typical size 30 by 40, a height of 20 and width of
            // 16 gives 4096, and a width of 15 gives 16384.
            if (2 * Height(r) <= typicalHeight) return 2 * Width(r) > typicalWidth ? 4096 : 16384;
            return marks ? 16 : 1;
        default:
            return marks ? 128 : 8;
    }
}

// Returns the number of candidates, 0 for a gap marker and a negative value on failure. In the
// last two cases the record ends up with the space result, so each classified record has a first
// candidate.
int ClassifyComponent(ArabicMatcher* matcher, ComponentRecord* r, int typicalWidth, int typicalHeight,
                      std::uint8_t charset) {
    if (IsGapMarker(r)) {
        becomeGap(r);
        return 0;
    }
    std::uint16_t list[116];
    const int n = SelectCandidateClasses(CandidateSubsetOf(r, typicalWidth, typicalHeight), list, charset);
    CandidateBlock block;
    int found = -1;
    if (r->bitmap && n > 0) {
        found = matcher->match(kLetterModel, r->bitmap, Width(r), Height(r), list, n, &block);
        // No candidates counts as a failure, which keeps 0 free for gap markers.
        if (found == 0) found = -1;
    }
    if (found < 0) {
        becomeGap(r);
        return found;
    }
    r->resultFlags = 1;
    r->candidateCount = block.count;
    // The arrays are copied whole; the entries behind candidateCount carry no meaning.
    std::memcpy(r->candidates, block.classes, sizeof r->candidates);
    std::memcpy(r->distances, block.distances, sizeof r->distances);
    return block.count;
}

bool ClassifyAllComponents(ArabicMatcher* matcher, ComponentRecord* line, int typicalWidth, int typicalHeight,
                           std::uint8_t charset) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next)
        if (!r->joined) ClassifyComponent(matcher, r, typicalWidth, typicalHeight, charset);
    return true;
}

bool ReclassifyWithLigatureModel(ArabicMatcher* matcher, ComponentRecord* line) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        ArabicFields& a = Ar(r);
        // Smaller distances are better, so a letter result up to 1900 is good enough to stand.
        // Medial bodies are left out because they have no ligature list.
        if (!IsBody(r) || a.recheck == 0 || a.joinForm == kMedial || r->distances[0] < 1901) {
            a.recheck = 0;
            continue;
        }
        std::uint16_t classes[kLongestLigatureList];
        const int count = LigatureListClasses(a.joinForm, a.markCount != 0, classes);
        if (count == 0 || !r->bitmap) continue;
        CandidateBlock block;
        const int n = matcher->match(kLigatureModel, r->bitmap, Width(r), Height(r), classes, count, &block);
        // Running out of memory stops the pass; other failures leave the letter result as it was.
        if (n == kMatchOutOfMemory) return false;
        if (n <= 0) continue;
        const int old = r->distances[0], now = block.distances[0];
        // The ligature must win clearly, and by more when its own distance is weaker. From 2400,
        // 1699 is accepted and 1700 is not; from 3200, 2199 is accepted because it is 1001 better
        // and under 2300.
        if ((old - now >= 701 && now < 1800) || (old - now >= 1001 && now <= 2299)) {
            for (int i = 0; i < n; ++i) {
                // These candidates are character codes, not class numbers. ResolveBehYehReh and
                // ExpandLigatures recognise ligatures by that and must run after this step.
                r->candidates[i] = LigatureClassCode(block.classes[i]);
                r->distances[i] = block.distances[i];
            }
            // The count can only grow, so letter candidates behind the ligatures remain as weaker
            // choices.
            if (n > r->candidateCount) r->candidateCount = static_cast<std::uint16_t>(n);
        } else {
            a.recheck = 0;
        }
    }
    return true;
}

// Decides between yeh with reh (0xFC91) and beh with reh (0xFC6A), which differ in their dots. It
// must precede ExpandLigatures, which replaces the codes.
void ResolveBehYehReh(ComponentRecord* line) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        const ArabicFields& a = Ar(r);
        if (r->candidateCount < 2 || r->candidates[0] != 0xFC91 || r->candidates[1] != 0xFC6A) continue;
        const ComponentRecord* m = a.nextMark;
        // One mark narrower than 1.3 times its height is taken as the single dot of beh. A mark 12
        // wide and 10 high swaps the two candidates; at 13 wide the order stays.
        if (a.markCount != 1 || !m || Width(m) * 10 >= Height(m) * 13) continue;
        std::swap(r->candidates[0], r->candidates[1]);
        std::swap(r->distances[0], r->distances[1]);
    }
}

bool ExpandLigatures(ComponentPool* pool, ComponentRecord* line) {
    // Final forms of alef with madda, with hamza above, with hamza below, and plain. Two
    // neighbouring lam-alef classes share each entry, so offsets 4 and 5 both give 0xFE88.
    static constexpr std::uint16_t kAlefForms[4] = {0xFE82, 0xFE84, 0xFE88, 0xFE8E};
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r) || r->candidateCount == 0) continue;
        const std::uint16_t first = r->candidates[0];
        // Adds a one-letter record in front of `right` with the ligature's whole box and distance.
        // The list runs from left to right while Arabic is read from right to left, so letters
        // read later stand earlier. New records lie before r, and the outer loop does not visit
        // them.
        auto letterBefore = [&](ComponentRecord* right, std::uint16_t classNumber) -> ComponentRecord* {
            ComponentRecord* made = RequestCharacter(pool, line, right->previous, right, r->box());
            if (!made) return nullptr;
            Ar(made).kind = 1;
            made->candidateCount = 1;
            made->candidates[0] = classNumber;
            made->distances[0] = r->distances[0];
            made->resultFlags = 1;
            return made;
        };
        if (first >= kFirstLigatureClass && first < kFirstLigatureClass + 8) {
            const std::uint16_t alef = kAlefForms[(first - kFirstLigatureClass) / 2];
            if (!letterBefore(r, ArabicCodeToClass(alef))) return false;
            r->candidateCount = 1;
            // The record itself becomes the initial lam, which is read first and so stays to the
            // right of the alef.
            r->candidates[0] = ArabicCodeToClass(0xFEDF);
            continue;
        }
        // 0xFC08 is the lowest code in the ligature table; smaller values are ordinary class
        // numbers.
        const std::uint16_t* letters = first >= 0xFC08 ? LigatureLetters(first) : nullptr;
        if (!letters) continue;
        int n = 0;
        while (n < 3 && letters[n])
            ++n;
        const std::uint8_t form = Ar(r).joinForm;
        // The outer letters take over how the ligature joins its neighbours, and the inner sides
        // are always joined. An isolated lam, meem, jeem becomes initial, medial, final; as an
        // initial ligature it becomes initial, medial, medial.
        auto formAt = [&](int i) -> std::uint8_t {
            const bool last = i == n - 1;
            if (form == kInitial) return i == 0 ? kInitial : kMedial;
            if (form == kFinal) return last ? kFinal : kMedial;
            return i == 0 ? kInitial : last ? kFinal : kMedial;
        };
        const std::uint16_t distance = r->distances[0];
        r->candidateCount = 1;
        r->candidates[0] = LetterFormClass(letters[0], formAt(0));
        r->distances[0] = distance;
        ComponentRecord* right = r;
        // Each further letter goes in front of the one just made, so lam, meem, jeem end up in the
        // list as jeem, meem, lam. When the pool fails, the letters made so far remain in the
        // line.
        for (int i = 1; i < n; ++i) {
            right = letterBefore(right, LetterFormClass(letters[i], formAt(i)));
            if (!right) return false;
        }
    }
    return true;
}

}  // namespace alphaline::arabic
