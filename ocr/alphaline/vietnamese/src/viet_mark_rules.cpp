// The Vietnamese mark and tone rules: the table of first readings and their rivals, each settled by a
// shape test of the glyph, and the thinning that lets a hook above be told from a grave.
#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_mark_rules.h"

namespace alphaline::vietnamese {

namespace {

// Neighbourhood codes whose centre pixel each pass of the thinning deletes.
constexpr std::uint8_t kFirstPassDeletes[] = {3,   6,   7,   9,   11,  15,  18,  19,  20,  22,  23,
                                              31,  40,  41,  43,  47,  63,  80,  84,  96,  104, 105,
                                              107, 111, 112, 116, 144, 146, 147, 148, 150, 151, 159,
                                              191, 192, 208, 212, 224, 232, 233, 235, 239, 240, 244};
constexpr std::uint8_t kSecondPassDeletes[] = {3,   6,   7,   9,   10,  11,  14,  15,  20,  22,  23,
                                               40,  41,  42,  43,  46,  47,  72,  73,  96,  104, 105,
                                               144, 148, 150, 151, 192, 200, 201, 208, 212, 214, 215,
                                               224, 232, 233, 240, 244, 246, 247, 248, 249, 252, 253};

struct DeletionTable {
    bool deletes[256] = {};
    template <std::size_t N>
    explicit DeletionTable(const std::uint8_t (&codes)[N]) {
        for (std::uint8_t c : codes)
            deletes[c] = true;
    }
};

// One pass from `in` to `out`; the number of pixels deleted.
int thinPass(const std::uint8_t* in, std::uint8_t* out, int w, int h, const DeletionTable& table) {
    auto ink = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && in[y * w + x] < 255; };
    int deleted = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t v = in[y * w + x];
            if (v == 255) {
                out[y * w + x] = 255;
                continue;
            }
            // Row 0 is the bottom: "up" is the next row.
            const int code = ink(x + 1, y + 1) * 1 | ink(x, y + 1) * 2 | ink(x - 1, y + 1) * 4 |
                             ink(x + 1, y) * 8 | ink(x - 1, y) * 16 | ink(x + 1, y - 1) * 32 |
                             ink(x, y - 1) * 64 | ink(x - 1, y - 1) * 128;
            if (table.deletes[code]) {
                out[y * w + x] = 255;
                ++deleted;
            } else {
                out[y * w + x] = v;
            }
        }
    return deleted;
}

bool is(const ComponentRecord* c, char16_t code) {
    return c->candidates[0] == VietCodeToClass(code);
}

// The first of candidates 2..`last` (1-based, as far as the record has them) that reads as `code`: its
// index, or -1.
int alternative(const ComponentRecord* c, char16_t code, int last = 4) {
    const std::uint16_t k = VietCodeToClass(code);
    for (int i = 1; i < last && i < c->candidateCount; ++i)
        if (c->candidates[i] == k) return i;
    return -1;
}

int gapTo(const ComponentRecord* c, int i) {
    return static_cast<int>(c->distances[i]) - static_cast<int>(c->distances[0]);
}

void promote(ComponentRecord* c, int i) {
    PromoteCandidate(c->candidates, c->distances, i);
}

void becomes(ComponentRecord* c, char16_t code) {
    c->candidates[0] = VietCodeToClass(code);
}

// The accent over a dotless stem read as l or i.
void accentOnStem(ComponentRecord* c, bool detachedFirst) {
    if (detachedFirst && !HasDetachedTopPart(c)) return;
    const int slant = ClassifyAccentSlant(c);
    if (slant == 2)
        becomes(c, 0xED);
    else if (slant == 1)
        becomes(c, 0xEC);
    else if (detachedFirst)
        becomes(c, 'i');
}

// Group A: the first rule whose reading matches and whose rival is present runs its test; it ends the
// group whether it acts or not.
void groupA(LineRecognitionContext* context, ComponentRecord* c, int H, int W, bool upright,
            const std::uint16_t* masks) {
    if (is(c, 'l')) {
        if (upright) accentOnStem(c, true);
        return;
    }
    if (is(c, 'i')) {
        if (upright) accentOnStem(c, false);
        return;
    }
    int k;
    if (is(c, 0xE3) && (k = alternative(c, 0x103, 3)) >= 0) {
        if (IsBreveMark(c) == 1) promote(c, k);
        return;
    }
    if (is(c, 0x1EA9) && (k = alternative(c, 0x1EA7)) >= 0) {
        if (ConfirmClassByThinning(context, c, H, W, masks, 0x1EA7) == 1) promote(c, k);
        return;
    }
    if (is(c, 0x1EC3) && (k = alternative(c, 0x1EC1)) >= 0) {
        if (gapTo(c, k) < 150 && ConfirmClassByThinning(context, c, H, W, masks, 0x1EC1) == 1) promote(c, k);
        return;
    }
    if (is(c, 0x1EC5) && (k = alternative(c, 0x1EC1)) >= 0) {
        if (gapTo(c, k) < 500 && upright && IsOffCentreToneMark(c) == 1) promote(c, k);
        return;
    }
    if (is(c, 0x1ED5) && (k = alternative(c, 0x1ED3)) >= 0) {
        if ((gapTo(c, k) < 150 || c->distances[k] <= 1299) &&
            ConfirmClassByThinning(context, c, H, W, masks, 0x1ED3) == 1)
            promote(c, k);
        return;
    }
    if ((is(c, 0xE3) || is(c, 0xE2)) && (k = alternative(c, 0xE1)) >= 0) {
        if (gapTo(c, k) < 150 && TestMarkShape(c, 1) == 1) promote(c, k);
        return;
    }
    if (is(c, 0x1EA5) && (k = alternative(c, 0xE1)) >= 0) {
        if (gapTo(c, k) < 200 && TestMarkShape(c, 2) == 1) promote(c, k);
        return;
    }
    if (is(c, 0xE9) && (k = alternative(c, 0x1EBF)) >= 0) {
        if (gapTo(c, k) < 200 && upright && TestMarkShape(c, 3) == 1) promote(c, k);
    }
}

}  // namespace

void ThinGlyph(std::uint8_t* a, std::uint8_t* b, int width, int height, int iterations) {
    static const DeletionTable first(kFirstPassDeletes), second(kSecondPassDeletes);
    for (int i = 0; i < iterations; ++i) {
        const int deleted = thinPass(a, b, width, height, first) + thinPass(b, a, width, height, second);
        if (deleted == 0) return;
    }
}

int ConfirmClassByThinning(LineRecognitionContext* context, const ComponentRecord* c, int H, int W,
                           const std::uint16_t* classMaskTable, std::uint16_t code) {
    if (!c->bitmap || !context) return 2;
    const int w = c->width(), h = c->height();
    const std::size_t bytes = static_cast<std::size_t>(w) * h;
    auto* a = static_cast<std::uint8_t*>(std::malloc(bytes));
    auto* b = static_cast<std::uint8_t*>(std::malloc(bytes));
    int result = 2;
    const std::uint16_t* savedMasks = context->classMask;
    if (classMaskTable) context->classMask = classMaskTable;
    const std::int16_t box[4] = {c->xMin, c->yMax, c->xMax, c->yMin};
    for (int k = 1; k <= 3 && a && b && result == 2; ++k) {
        std::memcpy(a, c->bitmap, bytes);
        std::memset(b, 255, bytes);
        ThinGlyph(a, b, w, h, k);
        CandidateBlock block;
        if (!ClassifyGlyphImage(context, b, box, &block, W, H, 15)) break;
        if (block.count > 0 && block.classes[0] == VietCodeToClass(code)) result = 1;
    }
    context->classMask = savedMasks;
    std::free(a);
    std::free(b);
    return result;
}

bool ApplyVietnameseMarkRules(LineRecognitionContext* context, ComponentPool*, ComponentRecord* group,
                              const std::uint8_t*, int H, int W, int italic,
                              const std::uint16_t* classMaskTable) {
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount == 0 || !c->bitmap) continue;
        groupA(context, c, H, W, italic == 0, classMaskTable);
        int k;
        if (is(c, 0xE3) && (k = alternative(c, 0xE2)) >= 0 && gapTo(c, k) < 200 && TestMarkShape(c, 4) == 1)
            promote(c, k);
        // j too: an i whose dot below the cut joined reaches below the baseline, and the stroke rules then
        // prefer a j within 15 % of it.
        if ((is(c, '/') || is(c, '\\') || is(c, 'i') || is(c, 'j')) && HasGapInLowerHalf(c) == 1)
            becomes(c, 0x1ECB);
        if (is(c, '!') && HasGapInUpperHalf(c) == 1) becomes(c, 0x1ECB);
    }
    return true;
}

}  // namespace alphaline::vietnamese
