// The nearest-prototype glyph classifier and the class tables of a build.
#include "alphaline/classifier.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "alphaline/components.h"
#include "alphaline/glyph_features.h"
#include "alphaline/line_geometry.h"

namespace alphaline {

namespace {

// The 14 classes of the alphanumeric second table set, in the 62-class numbering: 0-9, then A-D.
constexpr std::uint16_t kSecondSetClasses[14] = {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 26, 27, 28, 29};
// These numbers follow the 98-class order: 62 is the backquote, 74 the hyphen, 87 the comma, 89
// the full stop. They apply only where a profile brings no subset of its own.
constexpr std::uint16_t kSmallMarkClasses[] = {62, 69, 71, 74, 84, 85, 87, 89, 94};
constexpr std::uint16_t kLowWideClasses[] = {62, 69, 71, 74, 84, 85, 87, 75, 76, 63, 94};
constexpr std::uint16_t kClassJ = 35, kClassA = 0, kClassO = 14;

// Returns null if either allocation fails, with nothing left allocated. The zeroed memory means
// candidateCount starts at 0.
ClassifierContext* makeContext(std::uint32_t classes, std::uint8_t shift) {
    auto* c = static_cast<ClassifierContext*>(std::calloc(1, sizeof(ClassifierContext)));
    if (!c) return nullptr;
    c->classCount = classes;
    c->featureLength = kFeatureLength;
    c->projectedLength = kProjectedLength;
    c->candidateLimit = kCandidateLimit;
    c->projectionShift = shift;
    c->candidates = static_cast<ClassCandidate*>(std::calloc(kCandidateLimit, sizeof(ClassCandidate)));
    if (!c->candidates) {
        std::free(c);
        return nullptr;
    }
    return c;
}

void freeContext(ClassifierContext* c) {
    if (!c) return;
    std::free(c->candidates);
    std::free(c);
}

// The single candidate is the character code 32, not a class number, which is why
// MapClassesToCodes must pass spaces by.
void makeSpace(ComponentRecord* c) {
    c->candidateCount = 1;
    c->candidates[0] = 32;
    c->distances[0] = 1;
    c->resultFlags = 1;
}

}  // namespace

// Compares a glyph of w by h with the reference size W by H and sets at most one flag. With W = 30
// and H = 40, a 10 x 12 glyph is small, 20 x 6 is low and wide, and 5 x 30 is tall and narrow
// because 3 * 5 < 30. Exactly half the reference height still counts as low.
std::uint16_t SizeClassFlags(int w, int h, int W, int H) {
    std::uint16_t ww = static_cast<std::uint16_t>(w), hh = static_cast<std::uint16_t>(h);
    if (2 * hh <= H && 2 * ww <= W) return kSmallGlyph;
    if (2 * hh <= H && 2 * ww > W) return kLowWideGlyph;
    if (2 * hh > H && 2 * ww < W && 3 * ww < hh) return kTallNarrowGlyph;
    return 0;
}

// On failure no context stays allocated. With a secondClassCount of 0, classifier[1] is not
// written, so it must already be null for FreeClassifierContexts, which releases both.
bool CreateClassifierContexts(LineRecognitionContext* context) {
    const Profile& p = *context->profile;
    context->classifier[0] = makeContext(p.classCount, p.shift0);
    if (!context->classifier[0]) return false;
    if (p.secondClassCount == 0) return true;  // one context, one table set
    context->classifier[1] = makeContext(p.secondClassCount, p.shift1);
    if (!context->classifier[1]) {
        freeContext(context->classifier[0]);
        context->classifier[0] = nullptr;
        return false;
    }
    return true;
}

// The pointers keep their old values afterwards, so the contexts must be created again before any
// further use or release.
bool FreeClassifierContexts(LineRecognitionContext* context) {
    freeContext(context->classifier[0]);
    freeContext(context->classifier[1]);
    return true;
}

// Each output is the dot product of the feature bytes with one projection row, scaled down by the
// context's shift, less that row's mean. A sum of 6400 with shift 6 and mean 30 gives 100 - 30 =
// 70. Context and table set must belong together, since the shift comes from one and the rows from
// the other.
void ProjectFeatures(std::int16_t* projected, const ClassifierContext* context, const std::uint8_t* f,
                     const ClassifierTableSet& set) {
    for (int i = 0; i < kProjectedLength; ++i) {
        const std::int16_t* row = set.projection + i * kFeatureLength;
        std::int32_t acc = 0;
        for (int j = 0; j < kFeatureLength; ++j)
            acc += static_cast<std::int32_t>(f[j]) * row[j];
        // The subtraction is done in 64 bits so that it cannot overflow before the clamp to the
        // 16-bit range.
        std::int64_t v = static_cast<std::int64_t>(acc >> context->projectionShift) - set.mean[i];
        if (v < -32767) v = -32767;
        if (v > 32767) v = 32767;
        projected[i] = static_cast<std::int16_t>(v);
    }
}

// Finds the smallest sum of absolute differences between the projected vector and n prototypes.
// Prototype bytes are indexes into set.values, not the values themselves. If no prototype comes in
// under the bound, or n is 0, the bound itself is returned.
std::uint32_t PrototypeDistance(const std::int16_t* p, const std::uint8_t* prototypes, int n, int dims,
                                const ClassifierTableSet& set, std::uint32_t bound) {
    constexpr int kBlock = 16;
    std::uint32_t best = bound;
    for (int k = 0; k < n; ++k) {
        const std::uint8_t* q = prototypes + k * dims;
        std::uint32_t d = 0;
        // The sum can only grow, so a prototype is dropped once it reaches the best so far. This
        // is tested once per 16 dimensions: with a best of 500 and a sum of 520 after 32
        // dimensions, the rest is not read.
        for (int i = 0; i < dims && d < best; i += kBlock)
            for (int j = i; j < std::min(i + kBlock, dims); ++j) {
                int diff = p[j] - set.values[q[j]];
                d += static_cast<std::uint32_t>(diff < 0 ? -diff : diff);
            }
        if (d < best) best = d;
    }
    return best;
}

// Keeps the list in ascending order of score, with equal scores in order of arrival. With scores
// 10, 20, 30 and a limit of 3, a new 20 goes into the third place and the 30 drops out. The same
// class is not looked for, so inserting it twice stores it twice.
void InsertCandidate(std::uint8_t* count, ClassCandidate* list, std::uint16_t classNumber,
                     std::uint32_t score, int limit) {
    int n = *count;
    // No better than the last entry: it is appended if there is room and otherwise discarded.
    if (n == 0 || list[n - 1].score <= score) {
        if (n < limit) {
            list[n] = ClassCandidate{classNumber, score};
            *count = static_cast<std::uint8_t>(n + 1);
        }
        return;
    }
    int p = 0;
    while (p < n && list[p].score <= score)
        ++p;
    // A full list does not grow; the shift below then overwrites its worst entry.
    if (n < limit) ++n;
    for (int i = n - 1; i > p; --i)
        list[i] = list[i - 1];
    list[p] = ClassCandidate{classNumber, score};
    *count = static_cast<std::uint8_t>(n);
}

// Scores the n listed classes against the set and leaves the ranking in the context. Returns the
// number of candidates kept, 0 for an empty list or -1 when memory runs out.
int MatchPrototypes(ClassifierContext* context, const std::uint8_t* vector, const std::uint16_t* classes,
                    int n, const ClassifierTableSet& set) {
    auto* projected = static_cast<std::int16_t*>(std::malloc(sizeof(std::int16_t) * kProjectedLength));
    if (!projected) return -1;
    ProjectFeatures(projected, context, vector, set);
    // Cleared before the early return so that an empty list cannot leave the previous glyph's
    // candidates behind.
    context->candidateCount = 0;
    if (n < 1) {
        std::free(projected);
        return 0;
    }
    // Offsets of each class's prototypes, for every class of the set (a build may have more classes than
    // the template's).
    const int classCount = set.classCount > 0 ? set.classCount : 0;
    auto* offsets = static_cast<std::uint32_t*>(
        std::malloc(sizeof(std::uint32_t) * (static_cast<std::size_t>(classCount) + 1)));
    if (!offsets) {
        std::free(projected);
        return -1;
    }
    // Running totals, because the prototypes of all classes lie end to end. Counts of 3, 0 and 5
    // give offsets 0, 3, 3, 8, so class 2 starts at the fourth prototype.
    offsets[0] = 0;
    for (int k = 0; k < classCount; ++k)
        offsets[k + 1] = offsets[k] + set.prototypeCounts[k];
    for (int i = 0; i < n; ++i) {
        std::uint16_t k = classes[i];
        if (k >= classCount) continue;
        std::uint32_t d = PrototypeDistance(
            projected, set.prototypes + static_cast<std::size_t>(offsets[k]) * kProjectedLength,
            set.prototypeCounts[k], static_cast<int>(context->projectedLength), set);
        // Dropping six bits turns a distance of 6400 into 100. Distances less than 64 apart can
        // therefore tie, and the order of the class list then decides.
        InsertCandidate(&context->candidateCount, context->candidates, k, d >> 6,
                        static_cast<int>(context->candidateLimit));
    }
    std::free(offsets);
    std::free(projected);
    return context->candidateCount;
}

int SelectCandidateClasses(const Profile& profile, const GlyphDescriptor& d, std::uint16_t* list,
                           std::uint8_t mask) {
    return SelectCandidateClasses(profile, d, list, nullptr, mask);
}

// Writes the class numbers worth matching to list and returns how many. A classMask, when given,
// replaces the profile's kindMask and is tested with all 16 bits, while kindMask sees only the low
// 8. The list needs room for every class plus those appended outside the mask test.
int SelectCandidateClasses(const Profile& profile, const GlyphDescriptor& d, std::uint16_t* list,
                           const std::uint16_t* classMask, std::uint16_t wideMask) {
    int n = 0;
    const std::uint8_t mask = static_cast<std::uint8_t>(wideMask);
    auto meets = [&](std::uint16_t k) {
        return classMask ? (classMask[k] & wideMask) != 0 : (profile.kindMask[k] & mask) != 0;
    };
    if (profile.alphanumeric) {
        // These are positions 0 to 13 in the second table set, not class numbers; ClassifyGlyph
        // translates them after matching.
        if (mask & 0x10) {
            for (std::uint16_t k = 0; k < 14; ++k)
                list[n++] = k;
            return n;
        }
        if (d.sizeFlags == kTallNarrowGlyph) {
            for (std::uint16_t k = 0; k < profile.classCount; ++k)
                if (meets(k) && (profile.shapeFlags[k] & 0x40)) list[n++] = k;
            // J has no 0x40 shape flag, so the loop above misses it and it is added by hand
            // whenever letters are allowed.
            if (mask & 1) list[n++] = kClassJ;
            return n;
        }
        for (std::uint16_t k = 0; k < profile.classCount; ++k)
            if (meets(k)) list[n++] = k;
        return n;
    }
    // A language that writes a small raised "o" or "a" for an accented vowel matches small and low glyphs
    // against them too, whatever the mask.
    const bool roundVowels = profile.roundVowelBit && (wideMask & profile.roundVowelBit);
    auto addRoundVowels = [&]() {
        list[n++] = kClassO;
        list[n++] = kClassA;
    };
    if (d.sizeFlags & kSmallGlyph) {
        if (profile.smallSubset) {
            for (int i = 0; i < profile.smallSubsetCount; ++i)
                if (meets(profile.smallSubset[i])) list[n++] = profile.smallSubset[i];
        } else {
            for (std::uint16_t k : kSmallMarkClasses)
                if (meets(k)) list[n++] = k;
        }
        if (roundVowels) addRoundVowels();
    } else if (d.sizeFlags & kLowWideGlyph) {
        if (profile.lowWideSubset) {
            for (int i = 0; i < profile.lowWideSubsetCount; ++i)
                if (meets(profile.lowWideSubset[i])) list[n++] = profile.lowWideSubset[i];
        } else {
            for (std::uint16_t k : kLowWideClasses)
                if (meets(k)) list[n++] = k;
        }
        // The vowels are tried only for glyphs less than one and a half times as wide as high: 14
        // x 10 passes (28 < 30), 15 x 10 does not.
        if (roundVowels && 2 * d.width < 3 * d.height) addRoundVowels();
    } else if (d.sizeFlags & kTallNarrowGlyph) {
        for (std::uint16_t k = 0; k < profile.classCount; ++k)
            if (meets(k) && (profile.shapeFlags[k] & 0x40)) list[n++] = k;
        // The listed values are those with bit 1 set and no bit above 4, so any higher bit keeps J
        // out here, unlike in the alphanumeric branch.
        if (wideMask == 1 || wideMask == 3 || wideMask == 5 || wideMask == 7) list[n++] = kClassJ;
    } else {
        for (std::uint16_t k = 0; k < profile.classCount; ++k)
            if (meets(k)) list[n++] = k;
    }
    return n;
}

// Tries the profile's own classifier first, then the state's reader, then prototype matching; the
// first one present gives the final answer with no fallback to the next. In the latter two, a
// result below 1 becomes -1. The reader's answer skips the rescoring at the end.
int ClassifyGlyph(LineRecognitionContext* context, const GlyphDescriptor& d, CandidateBlock* block,
                  std::uint8_t mask) {
    const Profile& profile = *context->profile;
    if (profile.classifyGlyph) return profile.classifyGlyph(context, d, block);
    if (context->state && context->state->reader) {
        *block = CandidateBlock{};
        int n = context->state->reader->read(d.bitmap, d.width, d.height, block);
        if (n < 1) return -1;
        block->count = static_cast<std::uint16_t>(n > kCandidateLimit ? kCandidateLimit : n);
        return block->count;
    }
    const ClassifierTables* tables = context->state ? context->state->tables : nullptr;
    if (!tables) return -1;
    std::uint8_t grid[kGridSize * kGridSize];
    if (!NormalizeGlyph64(d.width, d.height, d.bitmap, grid)) return -1;
    std::uint8_t vector[kFeatureLength];
    ExtractGlyphFeatures(grid, d.width, d.height, vector);
    std::uint16_t list[kMaxClasses + 1];
    // A class mask in the context takes over the selection together with callerMask, but the mask
    // argument still chooses the table set below.
    int n = context->classMask
                ? SelectCandidateClasses(profile, d, list, context->classMask, context->callerMask)
                : SelectCandidateClasses(profile, d, list, mask);
    bool second = profile.alphanumeric && (mask & 0x10);
    ClassifierContext* c = context->classifier[second ? 1 : 0];
    int found = MatchPrototypes(c, vector, list, n, tables->sets[second ? 1 : 0]);
    if (found < 1) return -1;
    block->count = c->candidateCount;
    for (int i = 0; i < block->count; ++i) {
        std::uint16_t k = c->candidates[i].classNumber;
        // Position 10 of the second set, for example, becomes class 26, the letter A.
        block->classes[i] = second ? kSecondSetClasses[k] : k;
        // Saturates rather than wraps, since a wrapped score would make a very poor match look
        // like a close one.
        block->distances[i] =
            static_cast<std::uint16_t>(c->candidates[i].score > 0xFFFF ? 0xFFFF : c->candidates[i].score);
    }
    block->resultFlags = 1;
    // At most one rescoring route runs, in this order of precedence. The general one is left out
    // for the second table set.
    if (profile.greekZoneChecks) {
        PromotePiToSecond(profile, block);
        RescoreGreekCandidates(profile, grid, d, block);
    } else if (profile.vietnameseRescoring) {
        RescoreVietnameseCandidates(grid, d, block);
    } else if (profile.westernRescoring) {
        RescoreWesternCandidates(grid, d, block);
    } else if (profile.secondGeneration) {
        RescoreSecondCandidates(grid, d, block);
    } else if (!second) {
        RescoreCandidates(grid, d, block, 0);
    }
    return block->count;
}

// Classifies one component and stores the ranking in it. Returns the candidate count, 0 for a
// component that is already a space, or -1 on failure. A failure also turns the component into a
// space, so later calls no longer try to classify it.
int ClassifyComponent(LineRecognitionContext* context, ComponentRecord* c, int W, int H, std::uint8_t mask) {
    if (c->space) {
        makeSpace(c);
        return 0;
    }
    int w = static_cast<std::uint16_t>(c->xMax - c->xMin + 1);
    int dh = c->yMax - c->yMin;
    // Both edges belong to the box, hence the + 1, and the absolute value makes the height
    // independent of the direction of the y axis.
    int h = static_cast<std::uint16_t>((dh < 0 ? -dh : dh) + 1);
    GlyphDescriptor d{static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                      SizeClassFlags(w, h, W, H), c->bitmap};
    CandidateBlock block;
    if (!c->bitmap || ClassifyGlyph(context, d, &block, mask) < 0) {
        c->space = 1;
        makeSpace(c);
        return -1;
    }
    c->resultFlags = block.resultFlags;
    c->candidateCount = block.count;
    // Copies the whole fixed-size array; only the first candidateCount entries carry meaning.
    std::memcpy(c->candidates, block.classes, sizeof c->candidates);
    for (int i = 0; i < block.count; ++i)
        c->distances[i] = block.distances[i];
    return block.count;
}

bool ClassifyAllComponents(LineRecognitionContext* context, ComponentRecord* group, int W, int H,
                           std::uint8_t mask) {
    for (ComponentRecord* c = group->firstChild; c; c = c->next)
        if (!c->skip) ClassifyComponent(context, c, W, H, mask);
    return true;
}

// The same steps as ClassifyComponent for a bare bitmap, with box holding x from 0 to 2 and y from
// 1 to 3. On failure out is left untouched.
bool ClassifyGlyphImage(LineRecognitionContext* context, const std::uint8_t* bitmap,
                        const std::int16_t box[4], CandidateBlock* out, int W, int H, std::uint8_t mask) {
    int w = static_cast<std::uint16_t>(box[2] - box[0] + 1);
    int dh = box[1] - box[3];
    int h = static_cast<std::uint16_t>((dh < 0 ? -dh : dh) + 1);
    GlyphDescriptor d{static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                      SizeClassFlags(w, h, W, H), bitmap};
    CandidateBlock block;
    if (ClassifyGlyph(context, d, &block, mask) < 0) return false;
    out->count = block.count;
    out->resultFlags = block.resultFlags;
    std::memcpy(out->classes, block.classes, sizeof out->classes);
    for (int i = 0; i < block.count; ++i)
        out->distances[i] = block.distances[i];
    return true;
}

// Replaces class numbers by character codes in place, so it must run exactly once: on a second
// pass the code 48 of the digit 0 would be read as class 48 and become W.
void MapClassesToCodes(const Profile& profile, ComponentRecord* group) {
    for (ComponentRecord* g = group; g; g = g->next)
        for (ComponentRecord* c = g->firstChild; c; c = c->next) {
            // A space already holds code 32, which would otherwise be taken for class 32, the
            // letter G.
            if (c->space || c->candidateCount == 0) continue;
            for (int i = 0; i < c->candidateCount && i < kCandidateLimit; ++i)
                if (c->candidates[i] < profile.classCount)
                    c->candidates[i] = profile.classToCode[c->candidates[i]];
        }
}

// Turns the groups into a list of alternates per class. For the group o, O, 0, which is classes
// 14, 40 and 52, class 14 gets the alternates 40 and 52 and a count of 2. A class that stood in
// two groups would keep only the later one.
void BuildConfusionGroups(const Profile& profile, std::uint16_t (*alternates)[10], std::uint8_t* counts,
                          int n) {
    std::memset(counts, 0, static_cast<std::size_t>(n));
    for (int g = 0; g < profile.confusionGroupCount; ++g) {
        int s = profile.confusionSizes[g];
        for (int j = 0; j < s; ++j) {
            std::uint16_t m = profile.confusionMembers[g][j];
            if (m >= n) continue;
            counts[m] = static_cast<std::uint8_t>(s - 1);
            int slot = 0;
            for (int o = 0; o < s; ++o)
                if (o != j) alternates[m][slot++] = profile.confusionMembers[g][o];
        }
    }
}

bool InitClassTables(const Profile& profile, LineRecognizerState* state) {
    BuildConfusionGroups(profile, state->alternates, state->alternateCounts, profile.classCount);
    // Lower case is 1 + 2, upper case 1 + 4, so bit 1 alone tests for a letter; digits and symbols
    // have a bit each.
    for (int k = 0; k < profile.classCount; ++k)
        state->classType[k] = k < 26 ? 3 : k < 52 ? 5 : k < 62 ? 8 : 16;
    return true;
}

// Gives the distance of the first candidate that is not a look-alike of the top one, as a
// percentage of the top distance. With o at 40, O at 42 and e at 60, O is passed over and the
// result is 150. Without such a rival it returns 255, which is not a ceiling, as real ratios can
// exceed it.
std::uint16_t ConfusionMargin(const std::uint16_t* classes, const std::uint16_t* distances, int count,
                              const std::uint16_t (*alternates)[10], const std::uint8_t* counts) {
    if (count < 2) return 255;
    std::uint16_t t = classes[0];
    // A top distance of 0 counts as 1.
    std::uint32_t top = distances[0] ? distances[0] : 1;
    for (int k = 1; k < count; ++k) {
        bool alternate = false;
        if (t < kMaxClasses)
            for (int a = 0; a < counts[t]; ++a)
                if (alternates[t][a] == classes[k]) alternate = true;
        if (!alternate) {
            std::uint32_t r = static_cast<std::uint32_t>(distances[k]) * 100 / top;
            return static_cast<std::uint16_t>(r > 0xFFFF ? 0xFFFF : r);
        }
    }
    return 255;
}

// Takes the distance of the best-ranked candidate that fits the zone, or twice the top distance if
// none does: with 30 and 50, a fit in second place gives 50, no fit gives 60. The first distance
// must be valid.
std::uint16_t FittingCandidateScore(const Profile& profile, const std::uint16_t* classes,
                                    const std::uint16_t* distances, int count, std::uint16_t zoneFlags) {
    for (int k = 0; k < count; ++k)
        if (ClassFitsZoneFlags(profile, classes[k], zoneFlags)) return distances[k];
    return static_cast<std::uint16_t>(2 * distances[0]);
}

// Copies columns c0 to c1, trimmed to the rows with ink (byte 0), into a new buffer that the
// caller must release with std::free. box[3] and box[1] move to the first and last inked rows:
// with box[3] at 100 and ink in rows 3 to 12 they become 103 and 112. The x entries stay as they
// are. A null return means no memory, with the box already changed.
std::uint8_t* CropColumnsToInk(const std::uint8_t* bitmap, std::int16_t box[4], int rowLength, int height,
                               int c0, int c1) {
    auto rowHasInk = [&](int r) {
        for (int x = c0; x <= c1; ++x)
            if (bitmap[static_cast<std::size_t>(r) * rowLength + x] == 0) return true;
        return false;
    };
    // Saved first because the upward scan overwrites box[3], while both new edges count from the
    // old value.
    const std::int16_t bottom = box[3];
    int first = 0;
    for (int r = 0; r < height; ++r)
        if (rowHasInk(r)) {
            first = r;
            box[3] = static_cast<std::int16_t>(bottom + r);
            break;
        }
    for (int r = height - 1; r >= 0; --r)
        if (rowHasInk(r)) {
            box[1] = static_cast<std::int16_t>(bottom + r);
            break;
        }
    int w = c1 - c0 + 1;
    int dh = box[1] - box[3];
    int h = (dh < 0 ? -dh : dh) + 1;
    auto* out = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
    if (!out) return nullptr;
    for (int r = 0; r < h; ++r) {
        int source = first + r;
        // Reached only when the columns hold no ink, so the box was not trimmed, and it spans more
        // rows than the bitmap; the surplus becomes background.
        if (source >= height) {
            std::memset(out + static_cast<std::size_t>(r) * w, 0xFF, w);
            continue;
        }
        std::memcpy(out + static_cast<std::size_t>(r) * w,
                    bitmap + static_cast<std::size_t>(source) * rowLength + c0, w);
    }
    return out;
}

// Gives 0xFF for a code outside the table as well as for one without a class, so callers need a
// single test.
std::uint16_t ClassOfCode(const Profile& profile, std::uint16_t code) {
    return code < profile.codeToClassSize ? profile.codeToClass[code] : 0xFF;
}

}  // namespace alphaline
