// The Thai build's glyph classifier over its 1,109 classes: the class subsets a glyph is matched against,
// the prototype match, the confidence of a reading against its look-alikes and the fit of a class to a
// glyph's measured shape mask.
#pragma once

#include <cstdint>

#include "alphaline/classifier.h"
#include "alphaline/records.h"

namespace alphaline::thai {

// The classes a glyph is matched against, by its size flags (small, low and wide, tall and narrow, or
// none), each kept when its class-mask entry meets `charset`. `list` holds `kClassCount` + 1 entries.
int SelectCandidateClasses(const GlyphDescriptor& glyph, std::uint16_t* list, const std::uint16_t* classMask,
                           std::uint16_t charset);
// The 10 best of the listed classes by prototype distance (>> 6, 26 bits) into the context's list; their
// number, 0 for an empty list, -1 out of memory.
int MatchPrototypes(ClassifierContext* context, const std::uint8_t* features, const std::uint16_t* classes,
                    int count, const ClassifierTableSet& set);
// Normalises, describes, selects and matches a glyph with table set 0 (or the state's scripted reader);
// the candidate count, or -1 when the glyph cannot be read. Needs the line's class mask in the context.
int ClassifyGlyph(LineRecognitionContext* context, const GlyphDescriptor& glyph, CandidateBlock* block);

// The distance of the first candidate outside the best class's look-alikes (the second candidate for a
// cluster) x 100 / the best distance; 255 with fewer than two candidates, no competitor or a best distance
// of 0.
std::uint16_t ConfusionMargin(const std::uint16_t* classes, const std::uint16_t* distances, int count,
                              const std::uint16_t (*alternates)[10], const std::uint8_t* counts);
// 1 when the class's shape flags agree with a measured shape mask.
int ClassFitsShapeMask(int classNumber, std::uint16_t mask);
// The first index from `start` whose class fits the mask; `count` when none.
int FirstClassFittingMask(const std::uint16_t* classes, int count, std::uint16_t mask, int start);

// Doubtful readings (a margin below 100 in a listed word, below 120 elsewhere and for punctuation) are
// matched again with table set 1, over every allowed class when all candidates lie within 20 % of the best,
// else over their own classes, kept to the glyph's shape mask once it is measured; the new candidates are
// merged into the old list, whose length stays. 1 when any reading changed; nothing when not `enable`.
int RecheckUncertainGlyphs(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                           bool enable, const std::uint16_t* classMask, std::uint16_t charset);

}  // namespace alphaline::thai
