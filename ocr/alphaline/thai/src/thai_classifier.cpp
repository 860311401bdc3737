// The Thai classifier: class subsets by glyph size, the prototype match over 1,109 classes, and the
// confidence and shape-fit measures of its readings.
#include "alphaline_thai/thai_classifier.h"

#include <cstdlib>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/glyph_features.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classes.h"

namespace alphaline::thai {

namespace {

// Turns a glyph bitmap into a ranked list of class candidates and measures how clear such a list
// is. ClassifyGlyph leaves the answer to a reader if one is attached; otherwise it normalizes the
// glyph, extracts features, narrows the classes by glyph size and matches prototypes with the
// first classifier and table set. RecheckUncertainGlyphs goes through the records of a group,
// picks the doubtful ones by ConfusionMargin and matches them again with the second classifier and
// set, merging what it finds into the record. Smaller distances are better throughout.
constexpr std::uint16_t kSmallClasses[] = {62, 69, 71, 74, 84, 85, 87, 89};
constexpr std::uint16_t kLowWideClasses[] = {62, 69, 71, 74, 84, 85, 87, 75, 76, 63};
constexpr std::uint16_t kClassJ = 35;

}  // namespace

// The size flags are tried in a fixed order, small, low and wide, then tall and narrow, and the
// first one set decides. The list needs room for kClassCount + 1 entries, as ClassifyGlyph
// allocates it. Returns the number written, which is 0 when the charset shuts out every class.
int SelectCandidateClasses(const GlyphDescriptor& d, std::uint16_t* list, const std::uint16_t* classMask,
                           std::uint16_t charset) {
    int n = 0;
    auto meets = [&](int k) { return (classMask[k] & charset) != 0; };
    if (d.sizeFlags & kSmallGlyph) {
        for (std::uint16_t k : kSmallClasses)
            if (meets(k)) list[n++] = k;
    } else if (d.sizeFlags & kLowWideGlyph) {
        for (std::uint16_t k : kLowWideClasses)
            if (meets(k)) list[n++] = k;
    } else if (d.sizeFlags & kTallNarrowGlyph) {
        for (int k = 0; k < kClassCount; ++k)
            if (meets(k) && (ThaiClassShapeFlags(k) & 64)) list[n++] = static_cast<std::uint16_t>(k);
        // J has shape flags 12, without the 64 asked for above, so it is added by hand and cannot
        // appear twice. The four values are the charsets up to 7 that contain bit 1, the bit
        // BuildThaiClassMaskTable gives to letters.
        if (charset == 1 || charset == 3 || charset == 5 || charset == 7) list[n++] = kClassJ;
    } else {
        for (int k = 0; k < kClassCount; ++k)
            if (meets(k)) list[n++] = static_cast<std::uint16_t>(k);
    }
    return n;
}

int MatchPrototypes(ClassifierContext* context, const std::uint8_t* features, const std::uint16_t* classes,
                    int count, const ClassifierTableSet& set) {
    if (count >= 1) ++State().matches;
    // The namespace is spelled out to reach the shared matcher; the bare name would find this
    // wrapper. Callers in this file write thai:: for the opposite reason, to have their matches
    // counted.
    return alphaline::MatchPrototypes(context, features, classes, count, set);
}

int ClassifyGlyph(LineRecognitionContext* context, const GlyphDescriptor& d, CandidateBlock* block) {
    // A reader replaces the whole prototype path, so neither tables nor masks are needed here. The
    // block is cleared before the call, and a result below 1 becomes -1.
    if (context->state && context->state->reader) {
        *block = CandidateBlock{};
        const int n = context->state->reader->read(d.bitmap, d.width, d.height, block);
        if (n < 1) return -1;
        block->count = static_cast<std::uint16_t>(n > kCandidateLimit ? kCandidateLimit : n);
        block->resultFlags = 1;
        return block->count;
    }
    const ClassifierTables* tables = context->state ? context->state->tables : nullptr;
    if (!tables || !context->classMask || !context->classifier[0]) return -1;
    std::uint8_t grid[kGridSize * kGridSize];
    if (!NormalizeGlyph64(d.width, d.height, d.bitmap, grid)) return -1;
    std::uint8_t features[kFeatureLength];
    ExtractGlyphFeatures(grid, d.width, d.height, features);
    auto* list = static_cast<std::uint16_t*>(std::malloc(sizeof(std::uint16_t) * (kClassCount + 1)));
    if (!list) return -1;
    const int n = SelectCandidateClasses(d, list, context->classMask, context->callerMask);
    ClassifierContext* c = context->classifier[0];
    const int found = thai::MatchPrototypes(c, features, list, n, tables->sets[0]);
    // The results lie in the classifier context, not in this list, so it can go before they are
    // copied.
    std::free(list);
    if (found < 1) return -1;
    block->count = c->candidateCount;
    for (int i = 0; i < block->count; ++i) {
        block->classes[i] = c->candidates[i].classNumber;
        block->aux[i] = 0;
        block->distances[i] = static_cast<std::uint16_t>(c->candidates[i].score);
    }
    block->resultFlags = 1;
    return block->count;
}

// Gives the distance of the nearest real competitor as a percentage of the best: 50 against 60
// gives 120, and 100 means a tie. 255 stands for no competitor, though a wide gap can exceed it,
// as 50 against 150 gives 300.
std::uint16_t ConfusionMargin(const std::uint16_t* classes, const std::uint16_t* distances, int count,
                              const std::uint16_t (*alternates)[10], const std::uint8_t* counts) {
    if (count < 2) return 255;
    // A best distance of 0 leaves nothing to compare against: no competitor.
    if (distances[0] == 0) return 255;
    const std::uint16_t best = classes[0];
    int competitor = 1;
    // The alternates table is indexed by single classes, so for a cluster the second candidate is
    // the competitor as it stands. For a single class, its listed alternates are passed over
    // first.
    if (best < kSingleClassCount) {
        auto isAlternate = [&](std::uint16_t k) {
            for (int i = 0; i < counts[best]; ++i)
                if (alternates[best][i] == k) return true;
            return false;
        };
        while (competitor < count && isAlternate(classes[competitor]))
            ++competitor;
        if (competitor >= count) return 255;
    }
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(distances[competitor]) * 100 / distances[0]);
}

int ClassFitsShapeMask(int classNumber, std::uint16_t m) {
    if (m == 0) return 1;
    const std::uint16_t f = ThaiClassShapeFlags(classNumber);
    if (m & (32 | 16)) {
        // Bit 32 takes precedence: when the mask has both 32 and 16, only 32 is required. After
        // that the first of 128, 256 and 512 present in the mask decides. Mask 144 (128 + 16)
        // accepts '`' with flags 208 and refuses '-' with 562.
        if ((m & 32) ? !(f & 32) : !(f & 16)) return 0;
        if (m & 128) return (f & 128) ? 1 : 0;
        if (m & 256) return (f & 256) ? 1 : 0;
        if (m & 512) return (f & 512) ? 1 : 0;
        return 1;
    }
    if (((m & 4) && !(f & 4)) || ((m & 8) && !(f & 8)) || ((m & 2) && !(f & 2))) return 0;
    if (m & 64) return (f & 64) ? 1 : 0;
    if (m & 0x400) return (f & (4 | 8)) ? 1 : 0;
    // With 0x800 a class fits if it has bit 2, or none of 2, 4 and 8. So 'a' (2) and 'p' (11) fit,
    // while 'b' (4) does not.
    if (!(m & 0x800)) return 1;
    if (f & 2) return 1;
    if (f & 4) return 0;
    return (f & 8) ? 0 : 1;
}

// A result of count or more means that no class from start onwards fits.
int FirstClassFittingMask(const std::uint16_t* classes, int count, std::uint16_t mask, int start) {
    int i = start;
    while (i < count && !ClassFitsShapeMask(classes[i], mask))
        ++i;
    return i < count ? i : (start >= count ? start : count);
}

namespace {

// Merges (class, score) into a record's list, whose length stays: entries pushed past it drop out.
void mergeCandidate(ComponentRecord* r, std::uint16_t k, std::uint16_t score) {
    int p = r->candidateCount;
    for (int j = 0; j < r->candidateCount; ++j)
        if (r->candidates[j] == k) {
            // Reusing the old slot of k lets the shift below close its gap. With distances 40, 50,
            // 60, a new 45 for the third class moves the second one down and gives 40, 45, 50.
            if (score < r->distances[j]) p = j;
            break;
        }
    bool moved = false;
    while (p > 0 && score < r->distances[p - 1]) {
        // In a full list p starts one past the last slot; skipping that copy drops the worst entry
        // instead of writing outside the array.
        if (p < kCandidateLimit) {
            r->candidates[p] = r->candidates[p - 1];
            r->distances[p] = r->distances[p - 1];
        }
        moved = true;
        --p;
    }
    if (!moved && p >= kCandidateLimit) return;
    if (p < kCandidateLimit) {
        r->candidates[p] = k;
        r->distances[p] = score;
    }
}

}  // namespace

int RecheckUncertainGlyphs(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                           bool enable, const std::uint16_t* classMask, std::uint16_t charset) {
    if (!enable || !group) return 0;
    const ClassifierTables* tables = context->state ? context->state->tables : nullptr;
    ClassifierContext* second = context->classifier[1];
    if (!tables || !second) return 0;
    auto* list = static_cast<std::uint16_t*>(std::malloc(sizeof(std::uint16_t) * (kClassCount + 1)));
    if (!list) return 0;
    const BuildState& state = State();
    constexpr std::uint16_t kSlashClass = 91;
    int changed = 0;
    bool found = false;
    ComponentRecord* wordStart = group->firstChild;
    for (ComponentRecord* r = group->firstChild; r;) {
        ComponentRecord* next = r->next;
        if (r == wordStart) {
            std::uint16_t word[kLongestWord + 1];
            ComponentRecord* first = nullptr;
            // Moves wordStart on to the following word, so the lexicon is asked once per word.
            // This has to come before the skips below, or a skipped first record would leave
            // wordStart behind.
            ExtractNextWord(r, &first, &wordStart, word, true);
            found = first && LookupLexiconWordWide(word) == 0;
        }
        if (r->space || r->candidateCount == 0) {
            r = next;
            continue;
        }
        const std::uint16_t best = r->candidates[0];
        // In a list sorted by distance the margin is at least 100, so glyphs of a word found in
        // the lexicon stay as read, apart from punctuation other than the slash. With 120,
        // distances 50 and 58 (margin 116) lead to another match.
        const int threshold = found && !(ThaiClassType(best) == 16 && best != kSlashClass) ? 100 : 120;
        if (ConfusionMargin(r->candidates, r->distances, r->candidateCount, state.alternates,
                            state.alternateCounts) >= threshold) {
            r = next;
            continue;
        }
        int n = 0;
        // When even the last candidate is within 1.2 times the best distance, as with 50 and 60,
        // the list says little and the whole charset is tried again. Otherwise the record's own
        // candidates compete.
        const bool close = r->distances[0] * 12 >= r->distances[r->candidateCount - 1] * 10;
        auto admit = [&](std::uint16_t k) {
            if (r->zoneState >= 2 && !ClassFitsShapeMask(k, r->zoneFlags)) return;
            list[n++] = k;
        };
        if (close) {
            for (int k = 0; k < kClassCount; ++k)
                if (classMask[k] & charset) admit(static_cast<std::uint16_t>(k));
        } else {
            for (int i = 0; i < r->candidateCount; ++i)
                admit(r->candidates[i]);
        }
        const int w = r->xMax + 1 - r->xMin, dh = r->yMax - r->yMin, h = (dh < 0 ? -dh : dh) + 1;
        std::uint8_t grid[kGridSize * kGridSize];
        // With fewer than two classes there is nothing to decide between, so the reading stays.
        if (n < 2 || !r->bitmap || !NormalizeGlyph64(w, h, r->bitmap, grid)) {
            r = next;
            continue;
        }
        std::uint8_t features[kFeatureLength];
        ExtractGlyphFeatures(grid, w, h, features);
        const int matched = thai::MatchPrototypes(second, features, list, n, tables->sets[1]);
        // A negative result ends the pass for the remaining records too, but merges already made
        // stay and are still reported.
        if (matched < 0) break;
        // A second match that agrees on the best class leaves the record untouched. If it
        // disagrees, all its candidates are merged and the change is reported, even if the old
        // best class stays in front.
        if (matched > 0 && second->candidates[0].classNumber != best) {
            for (int i = 0; i < matched; ++i)
                mergeCandidate(r, second->candidates[i].classNumber,
                               static_cast<std::uint16_t>(second->candidates[i].score));
            changed = 1;
        }
        if (r->candidateCount == 0) DeleteComponent(pool, r);
        r = next;
    }
    std::free(list);
    return changed;
}

}  // namespace alphaline::thai
