// The glyph classifier: size classes and class subsets, the integer nearest-prototype match over a table
// set, the class tables every pass reads, and the services built on candidates.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline {

enum SizeClass : std::uint16_t { kSmallGlyph = 0x400, kLowWideGlyph = 0x100, kTallNarrowGlyph = 0x200 };

struct GlyphDescriptor {
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t sizeFlags;
    const std::uint8_t* bitmap;
};

std::uint16_t SizeClassFlags(int w, int h, int W, int H);

bool CreateClassifierContexts(LineRecognitionContext* context);
bool FreeClassifierContexts(LineRecognitionContext* context);

void ProjectFeatures(std::int16_t* projected, const ClassifierContext* context, const std::uint8_t* vector,
                     const ClassifierTableSet& set);
// The least city-block distance of `projected` to `count` prototypes, when it lies below `bound`; otherwise
// a value at or above `bound` (a prototype stops being summed once its distance reaches the best so far).
std::uint32_t PrototypeDistance(const std::int16_t* projected, const std::uint8_t* prototypes, int count,
                                int dims, const ClassifierTableSet& set, std::uint32_t bound = 0xFFFFFFFFu);
void InsertCandidate(std::uint8_t* count, ClassCandidate* list, std::uint16_t classNumber,
                     std::uint32_t score, int limit);
int MatchPrototypes(ClassifierContext* context, const std::uint8_t* vector, const std::uint16_t* classes,
                    int n, const ClassifierTableSet& set);
int SelectCandidateClasses(const Profile& profile, const GlyphDescriptor& descriptor, std::uint16_t* list,
                           std::uint8_t mask);
// The same over a 16-bit class mask table and caller mask (second-generation builds).
int SelectCandidateClasses(const Profile& profile, const GlyphDescriptor& descriptor, std::uint16_t* list,
                           const std::uint16_t* classMask, std::uint16_t mask);

int ClassifyGlyph(LineRecognitionContext* context, const GlyphDescriptor& descriptor, CandidateBlock* block,
                  std::uint8_t mask);
int ClassifyComponent(LineRecognitionContext* context, ComponentRecord* component, int W, int H,
                      std::uint8_t mask);
bool ClassifyAllComponents(LineRecognitionContext* context, ComponentRecord* group, int W, int H,
                           std::uint8_t mask);
// `box` is left, top, right, bottom.
bool ClassifyGlyphImage(LineRecognitionContext* context, const std::uint8_t* bitmap,
                        const std::int16_t box[4], CandidateBlock* block, int W, int H, std::uint8_t mask);
void MapClassesToCodes(const Profile& profile, ComponentRecord* group);

bool InitClassTables(const Profile& profile, LineRecognizerState* state);
void BuildConfusionGroups(const Profile& profile, std::uint16_t (*alternates)[10], std::uint8_t* counts,
                          int n);
std::uint16_t ConfusionMargin(const std::uint16_t* classes, const std::uint16_t* distances, int count,
                              const std::uint16_t (*alternates)[10], const std::uint8_t* counts);
std::uint16_t FittingCandidateScore(const Profile& profile, const std::uint16_t* classes,
                                    const std::uint16_t* distances, int count, std::uint16_t zoneFlags);
std::uint8_t* CropColumnsToInk(const std::uint8_t* bitmap, std::int16_t box[4], int rowLength, int height,
                               int c0, int c1);

// Moves entry k of a candidate list to the front.
void PromoteCandidate(std::uint16_t* classes, std::uint16_t* distances, int k);
// The shape rules that settle close calls (c/C against e, G against C, A against R and H, Q against O, F
// against E).
void RescoreCandidates(const std::uint8_t* grid, const GlyphDescriptor& descriptor, CandidateBlock* block,
                       int strict);
// The second-generation builds' form: the c rule at 13 always, R promoted when a top row's ink reaches
// four fifths of the width, no A against H rule, and a G taken for C at a best distance of 0 keeps 0.
void RescoreSecondCandidates(const std::uint8_t* grid, const GlyphDescriptor& descriptor,
                             CandidateBlock* block);
// The Western European builds' form: R over A only when a top row's ink exceeds four fifths of the width,
// an H with a close R whose top is closed taken for R, and G against C at a lower share of lower right ink.
void RescoreWesternCandidates(const std::uint8_t* grid, const GlyphDescriptor& descriptor,
                              CandidateBlock* block);
// The Vietnamese build's form: the Western European rules, with the A against R walk over every row, the
// Q and F sums unwrapped and no join of a gap after an e's top row.
void RescoreVietnameseCandidates(const std::uint8_t* grid, const GlyphDescriptor& descriptor,
                                 CandidateBlock* block);
// The Greek build: a best capital pi brings a small pi ranked third or later up to second place; its
// rescoring adds the dieresis rules (upsilon and iota) and alpha against omicron with tonos.
void PromotePiToSecond(const Profile& profile, CandidateBlock* block);
void RescoreGreekCandidates(const Profile& profile, const std::uint8_t* grid,
                            const GlyphDescriptor& descriptor, CandidateBlock* block);

// Class number of a code-page code, or 0xFF.
std::uint16_t ClassOfCode(const Profile& profile, std::uint16_t code);

}  // namespace alphaline
