// Writing the 12-byte entries of a line whose classes stand for 16-bit codes.
#include "alphaline/wide_line_result.h"

#include "alphaline/components.h"

namespace alphaline {

namespace {

// Lays out a line as a 16-bit count followed by one entry a code: the code, its confidence, then
// left, right, top and bottom of the box. put16 stores the low byte first whatever the machine's
// byte order, and the count goes in last, once it is known.
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

// The result must have room for 2 + kWideResultEntryBytes * limit bytes; glyphs beyond the limit
// are dropped.
int WriteWideLineResult(const ComponentPool* pool, const ocr::OcrImage& image, std::uint8_t* result,
                        ClassCodes codes, int limit) {
    const std::int32_t width = image.header->biWidth, height = image.header->biHeight;
    // A straightened italic glyph can reach past the image's edge: boxes stay inside the image.
    auto clamp = [](std::int32_t v, std::int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    int count = 0;
    auto write = [&](const ComponentRecord* c, std::uint16_t code, std::uint16_t confidence) {
        std::uint8_t* e = result + 2 + kWideResultEntryBytes * count++;
        put16(e, code);
        put16(e + 2, confidence);
        put16(e + 4, static_cast<std::uint16_t>(clamp(c->xMin, width - 1)));
        put16(e + 6, static_cast<std::uint16_t>(clamp(c->xMax, width - 1)));
        // Turns bottom-up rows into top-down ones: with height 40, a yMax of 30 becomes 9 and a
        // yMin of 10 becomes 29.
        put16(e + 8, static_cast<std::uint16_t>(clamp(height - 1 - c->yMax, height - 1)));
        put16(e + 10, static_cast<std::uint16_t>(clamp(height - 1 - c->yMin, height - 1)));
    };
    const ComponentRecord* G = LineGroup(pool);
    for (const ComponentRecord* c = G ? G->firstChild : nullptr; c && count < limit; c = c->next) {
        if (c->space) {
            write(c, 32, 0);
            continue;
        }
        if (c->candidateCount == 0) continue;
        std::uint16_t length = 1;
        // One class may stand for several codes, which then share its box and confidence. Without
        // a code function the class number itself is written; a null answer skips the glyph.
        const std::uint16_t* p = codes ? codes(c->candidates[0], &length) : &c->candidates[0];
        for (int i = 0; p && i < length && count < limit; ++i)
            write(c, p[i], WideConfidenceOf(c->distances[0]));
    }
    put16(result, static_cast<std::uint16_t>(count));
    return count;
}

}  // namespace alphaline
