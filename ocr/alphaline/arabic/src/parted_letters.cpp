// A letter the cut parted into two pieces: the union of their glyphs read again with the letter model.
#include "alphaline_arabic/parted_letters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/script_passes.h"

namespace alphaline::arabic {

namespace {

bool readsOneOf(const ComponentRecord* r, std::initializer_list<std::uint16_t> codes) {
    return ClassIsOneOf(FirstClass(r), codes);
}

// The form of a body made of `left` and `right` (right first in reading order): it joins on the right where
// the right piece does, and on the left where the left piece does.
std::uint8_t unionForm(std::uint8_t left, std::uint8_t right) {
    const bool joinsLeft = left == kMedial || left == kInitial;
    const bool joinsRight = right == kMedial || right == kFinal;
    if (joinsLeft && joinsRight) return kMedial;
    if (joinsLeft) return kInitial;
    if (joinsRight) return kFinal;
    return kIsolated;
}

// The glyph of the box `x0..x1, y0..y1` (rows upward) holding both pieces' glyphs; null when out of memory.
std::uint8_t* unionGlyph(const ComponentRecord* a, const ComponentRecord* b, int x0, int x1, int y0, int y1) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    auto* glyph = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
    if (!glyph) return nullptr;
    std::memset(glyph, 0xFF, static_cast<std::size_t>(w) * h);
    for (const ComponentRecord* r : {a, b}) {
        const int rw = Width(r), rh = Height(r);
        for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x)
                if (r->bitmap[static_cast<std::size_t>(y) * rw + x] == 0)
                    glyph[static_cast<std::size_t>(y + r->yMin - y0) * w + (x + r->xMin - x0)] = 0;
    }
    return glyph;
}

}  // namespace

int ClassifyGlyph(ArabicMatcher* matcher, const std::uint8_t* bitmap, int width, int height,
                  std::uint8_t form, bool marks, int typicalWidth, int typicalHeight, std::uint8_t charset,
                  CandidateBlock* block) {
    ArabicRecord probe{};
    probe.base.xMin = 0;
    probe.base.xMax = static_cast<std::int16_t>(width - 1);
    probe.base.yMin = 0;
    probe.base.yMax = static_cast<std::int16_t>(height - 1);
    probe.fields.kind = 1;
    probe.fields.joinForm = form;
    probe.fields.markCount = marks ? 1 : 0;
    std::uint16_t list[116];
    const int n =
        SelectCandidateClasses(CandidateSubsetOf(&probe.base, typicalWidth, typicalHeight), list, charset);
    if (n <= 0) return 0;
    return matcher->match(kLetterModel, bitmap, width, height, list, n, block);
}

bool ReadPartedLetters(ArabicMatcher* matcher, ComponentPool* pool, ComponentRecord* line, LabelMap& labels,
                       int typicalWidth, int typicalHeight, std::uint8_t charset) {
    for (ComponentRecord* L = line->firstChild; L; L = L->next) {
        ComponentRecord* R = L->next;
        if (!R || !IsBody(L) || !IsBody(R) || !L->bitmap || !R->bitmap) continue;
        const ArabicFields& l = Ar(L);
        const ArabicFields& r = Ar(R);
        if (l.markCount || r.markCount || l.pieceCount != 1 || r.pieceCount != 1) continue;
        if (!readsOneOf(R, {0xFEE3, 0xFEE4}) || !readsOneOf(L, {0xFEE0, 0xFEDE})) continue;
        if (R->xMin > L->xMax + 1) continue;
        const int x0 = std::min(L->xMin, R->xMin), x1 = std::max(L->xMax, R->xMax);
        const int y0 = std::min(L->yMin, R->yMin), y1 = std::max(L->yMax, R->yMax);
        std::uint8_t* glyph = unionGlyph(L, R, x0, x1, y0, y1);
        if (!glyph) return false;
        const std::uint8_t form = unionForm(l.joinForm, r.joinForm);
        CandidateBlock block;
        const int n = ClassifyGlyph(matcher, glyph, x1 - x0 + 1, y1 - y0 + 1, form, false, typicalWidth,
                                    typicalHeight, charset, &block);
        if (n == kMatchOutOfMemory) {
            std::free(glyph);
            return false;
        }
        const bool tah = n > 0 && ClassIsOneOf(block.classes[0], {0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4, 0xFEC5,
                                                                  0xFEC6, 0xFEC7, 0xFEC8});
        // A true meem and lam read their pieces nearer than their union reads a tah (the dev pages' Naskh
        // ملف: the meem at 960 to 1070, the union at 1390 to 1520).
        if (!tah || block.distances[0] >= std::min(L->distances[0], R->distances[0])) {
            std::free(glyph);
            continue;
        }
        // The loop's fields and the stem's rise: the pieces' shape fields joined (the union is not
        // described again).
        const ArabicFields right = r;
        MergeBodies(pool, line, labels, L, R);
        std::free(L->bitmap);
        L->bitmap = glyph;
        L->xMin = static_cast<std::int16_t>(x0);
        L->xMax = static_cast<std::int16_t>(x1);
        L->yMin = static_cast<std::int16_t>(y0);
        L->yMax = static_cast<std::int16_t>(y1);
        ArabicFields& merged = Ar(L);
        merged.joinForm = form;
        merged.pieceCount = 1;
        merged.strokeFlags = static_cast<std::uint8_t>(merged.strokeFlags | right.strokeFlags);
        merged.loopHint = right.loopHint;
        merged.rowLoopHit = right.rowLoopHit;
        merged.columnLoopHit = static_cast<std::uint8_t>(merged.columnLoopHit | right.columnLoopHit);
        merged.twoRunRowShare = std::max(merged.twoRunRowShare, right.twoRunRowShare);
        merged.twoRunColumnShare = std::max(merged.twoRunColumnShare, right.twoRunColumnShare);
        merged.hookFlag = 0;
        merged.letterBox[0] = std::min(merged.letterBox[0], right.letterBox[0]);
        merged.letterBox[1] = std::max(merged.letterBox[1], right.letterBox[1]);
        merged.letterBox[2] = std::max(merged.letterBox[2], right.letterBox[2]);
        merged.letterBox[3] = std::min(merged.letterBox[3], right.letterBox[3]);
        L->candidateCount = block.count;
        std::memcpy(L->candidates, block.classes, sizeof L->candidates);
        std::memcpy(L->distances, block.distances, sizeof L->distances);
    }
    return true;
}

}  // namespace alphaline::arabic
