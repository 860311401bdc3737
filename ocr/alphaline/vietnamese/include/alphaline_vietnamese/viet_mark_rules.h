// The Vietnamese mark and tone rules: letters that differ from their rival only in a small mark (an accent
// on a dotless stem read as l, a tilde as a breve, a grave as a hook above, an acute as a circumflex, a
// dot below read as a stroke) settled by measuring the glyph bitmap.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::vietnamese {

// Every record of the line, in order: for a fixed list of first readings, a test of the glyph promotes
// its rival candidate or rewrites its first class. `H` and `W` are the line's character height and width.
// The pool and the class types are not read. True.
bool ApplyVietnameseMarkRules(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* group,
                              const std::uint8_t* classType, int H, int W, int italic,
                              const std::uint16_t* classMaskTable);

// The glyph's tests (on its bitmap; every test leaves it as it found it).
// True when the rows from the top down reach a blank row above the glyph's middle.
bool HasDetachedTopPart(const ComponentRecord* glyph);
// The mark traced from the top of the glyph: 1 grave, 2 acute, 0 or 3 no decision.
int ClassifyAccentSlant(ComponentRecord* glyph);
// 1 when the mark over the glyph is mirror-symmetric (a breve), 2 not, 0 out of memory.
int IsBreveMark(const ComponentRecord* glyph);
// 1 when the thinned glyph (one, two or three thinning steps) reads as `code`, else 2.
int ConfirmClassByThinning(LineRecognitionContext* context, const ComponentRecord* glyph, int H, int W,
                           const std::uint16_t* classMaskTable, std::uint16_t code);
// 1 an off-centre or asymmetric mark (a grave beside a circumflex), 2 a centred symmetric one.
int IsOffCentreToneMark(ComponentRecord* glyph);
// The mark traced from the top right, by mode: 1 an acute over a, 2 a lone acute, 3 the same test with the
// answers exchanged, 4 a circumflex against a tilde. 1 or 2.
int TestMarkShape(ComponentRecord* glyph, int mode);
// 1 when a row of the lower (upper) half holds no ink, 2 when none, 0 out of memory.
int HasGapInLowerHalf(const ComponentRecord* glyph);
int HasGapInUpperHalf(const ComponentRecord* glyph);

// Follows the 8-connected ink from (row, column), marking each pixel visited with 1: directions 0 right,
// 2 down, 4 left, 6 up; from each pixel the first ink neighbour from the current direction on is taken,
// the direction then turned to point back.
void TraceInkChain(ComponentRecord* glyph, int row, int column, int direction);
// Two-pass table thinning of a `width` x `height` byte image (ink below 255): each iteration reads `a`
// into `b` and `b` back into `a`, deleting the ink pixels whose neighbourhood is a deletion code of the
// pass; stops after an iteration that deleted nothing or after `iterations`.
void ThinGlyph(std::uint8_t* a, std::uint8_t* b, int width, int height, int iterations);

// A mark's box on its glyph: columns left..right, rows bottom..top (empty when top < bottom).
struct MarkBox {
    int left = 0, right = -1, bottom = 0, top = -1;
    bool empty() const { return top < bottom; }
};
// Lowers the mark's bottom to the first row from the glyph's middle up whose ink is at most a seventh of
// the width (the middle when none), and narrows its columns to the ink of the rows from there up.
void FindMarkBand(const ComponentRecord* glyph, MarkBox* box);

}  // namespace alphaline::vietnamese
