// Close calls outside listed words matched again against the second table set; the new reading replaces
// the old one only for classes that are often misread, or in favour of classes that read poorly at first.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_features.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline/word_passes.h"

namespace alphaline {

namespace {

// A missing set or a class number beyond the table counts as not in the set, so callers need no
// checks of their own.
bool inSet(const std::uint8_t* set, std::uint16_t k) {
    return set && k < kMaxClasses && set[k];
}

bool readsLetter(const LineRecognizerState& s, const ComponentRecord* r) {
    return r && !r->space && r->candidateCount && r->candidates[0] < kMaxClasses &&
           (s.classType[r->candidates[0]] & 1);
}

}  // namespace

// Returns 0 only when a matcher or reader fails; glyphs replaced before that keep their new
// readings. The alphanumeric build, or a context without a state, gets 1 with nothing changed.
int ReclassifyAmbiguousGlyphs(LineRecognitionContext* context, ComponentRecord* G, ComponentPool* pool, int,
                              int, int italic, std::uint8_t charset, std::uint16_t subLanguage) {
    const Profile& p = *context->profile;
    const LineRecognizerState* state = context->state;
    if (p.alphanumeric || !state) return 1;
    const PassTables* t = p.passes;
    const std::uint16_t slash = ClassOfCode(p, '/'), apostrophe = ClassOfCode(p, '\'');
    ComponentRecord* wordStart = G->firstChild;
    bool listed = false;
    char text[32];
    for (ComponentRecord* c = G->firstChild; c;) {
        // Read now because c may be deleted at the end of the round.
        ComponentRecord* next = c->next;
        // The word is looked up once, at its first glyph; `listed` then holds for its glyphs until
        // the walk reaches `after`.
        if (c == wordStart) {
            ComponentRecord *first = nullptr, *after = nullptr;
            ExtractNextWord(context, c, &first, &after, text, static_cast<std::uint8_t>(italic));
            listed = first && text[0] && IsListedWord(context, text, subLanguage);
            wordStart = after;
        }
        if (c->space || c->candidateCount == 0 || !c->bitmap) {
            c = next;
            continue;
        }
        const std::uint16_t top = c->candidates[0];
        const bool symbol = top < p.classCount && state->classType[top] == 16;
        // A glyph whose margin reaches the threshold is left alone. A margin of 110 keeps a letter
        // in a listed word but sends one in an unlisted word to the second matching; symbols other
        // than the slash get no such credit.
        const std::uint16_t threshold = listed ? (symbol && top != slash ? 120 : 100) : 120;
        if (ConfusionMargin(c->candidates, c->distances, c->candidateCount, state->alternates,
                            state->alternateCounts) >= threshold) {
            c = next;
            continue;
        }
        std::uint16_t list[kMaxClasses];
        int n = 0;
        auto keep = [&](std::uint16_t k) {
            if (c->zoneState > 1 && !ClassFitsZoneFlags(p, k, c->zoneFlags)) return false;
            if (k == apostrophe) {
                // An apostrophe must start at least a quarter of a letter's height above that
                // letter's bottom: beside a letter with yMin 10 and height 20 it needs yMin 15.
                // The next glyph is asked first, the previous one only if the next is no letter.
                for (const ComponentRecord* nb : {c->next, c->previous})
                    if (readsLetter(*state, nb)) {
                        if ((c->yMin - nb->yMin) * 4 < nb->height()) return false;
                        break;
                    }
            }
            return true;
        };
        const int last = c->candidateCount - 1;
        // When the last candidate is within 1.2 times the best, the list says little and all
        // classes of the charset compete: 1000 against 1200 opens it, 1201 does not. A single
        // candidate passes this test too.
        if (c->distances[0] * 12u >= c->distances[last] * 10u) {
            for (std::uint16_t k = 0; k < p.classCount; ++k)
                if ((p.kindMask[k] & charset) && keep(k)) list[n++] = k;
        } else {
            for (int i = 0; i < c->candidateCount; ++i)
                if (keep(c->candidates[i])) list[n++] = c->candidates[i];
        }
        // With fewer than two classes there is nothing to choose between, and the old reading
        // stays.
        if (n < 2) {
            c = next;
            continue;
        }
        const int w = c->width(), h = c->height();
        CandidateBlock block;
        if (state->reader) {
            CandidateBlock read;
            const int readCount = state->reader->read(c->bitmap, w, h, &read);
            if (readCount < 0) return 0;
            // The reader's order is kept, but only classes on the list get through, so its answer
            // obeys the same zone and apostrophe rules.
            for (int i = 0; i < readCount && i < kCandidateLimit; ++i)
                for (int j = 0; j < n; ++j)
                    if (list[j] == read.classes[i] && block.count < kCandidateLimit) {
                        block.classes[block.count] = read.classes[i];
                        block.distances[block.count++] = read.distances[i];
                        break;
                    }
        } else {
            // Without the second table set no glyph can be matched again, so the pass ends here as
            // a success.
            if (!state->tables || !context->classifier[1]) return 1;
            std::uint8_t grid[kGridSize * kGridSize];
            if (!NormalizeGlyph64(w, h, c->bitmap, grid)) {
                c = next;
                continue;
            }
            std::uint8_t vector[kFeatureLength];
            ExtractGlyphFeatures(grid, w, h, vector);
            ClassifierContext* second = context->classifier[1];
            if (MatchPrototypes(second, vector, list, n, state->tables->sets[1]) < 0) return 0;
            for (int i = 0; i < second->candidateCount; ++i) {
                block.classes[i] = second->candidates[i].classNumber;
                const std::uint32_t score = second->candidates[i].score;
                // Distances are 16-bit, so a larger score is capped: 70000 becomes 65535 instead
                // of wrapping round to a small, good-looking distance.
                block.distances[i] = static_cast<std::uint16_t>(score > 0xFFFF ? 0xFFFF : score);
            }
            block.count = second->candidateCount;
            if (block.count) {
                GlyphDescriptor d{static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, c->bitmap};
                // The strict form lets an e replace a c only within 1.1 times the best distance,
                // not 1.3. It can change the first class, so it has to run before the comparison
                // with `top`.
                RescoreCandidates(grid, d, &block, 1);
            }
        }
        // A different first class is not enough: the old class must be marked replaceable or the
        // new one preferred. Without pass tables neither holds, and the reading stays.
        if (block.count && block.classes[0] != top &&
            (inSet(t ? t->replaceable : nullptr, top) ||
             inSet(t ? t->preferredReplacement : nullptr, block.classes[0]))) {
            c->candidateCount = block.count;
            std::memcpy(c->candidates, block.classes, sizeof c->candidates);
            std::memcpy(c->distances, block.distances, sizeof c->distances);
        }
        if (c->candidateCount == 0) DeleteComponent(pool, c);
        c = next;
    }
    return 1;
}

}  // namespace alphaline
