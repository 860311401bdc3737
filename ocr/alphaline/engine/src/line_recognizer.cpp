// Start, stop and the two recognition entries of an alphabetic build.
#include "alphaline/line_recognizer.h"

#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/word_lists.h"

namespace alphaline {

namespace {

// Writes the low byte first whatever the byte order of the machine, and does not need an aligned
// address.
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

// The first acquire loads tables and word lists; later ones only raise the count. The sublanguage
// therefore matters only on the call that finds the count at 0.
int AcquireBuild(const Profile& profile, LineRecognizerState* state, int subLanguage) {
    if (state->useCount == 0) {
        if (profile.alphanumeric) {
            LoadLexiconHeader(&state->lists);
            state->tablesResult = InitClassTables(profile, state);
            LoadFlaggedLexicon(&state->lists);
        } else {
            state->tablesResult = InitClassTables(profile, state);
            LoadLexicon(&state->lists, static_cast<std::uint16_t>(subLanguage));
        }
        state->useCount = 1;
        return state->tablesResult ? 1 : 0;
    }
    state->useCount = static_cast<std::uint16_t>(state->useCount + 1);
    return 1;
}

int ReleaseBuild(const Profile& profile, LineRecognizerState* state) {
    // A release without an acquire leaves the count at 0.
    if (state->useCount == 0) return 1;
    // Only the release that brings the count to 0 unloads the lists, so each user must pair its
    // acquire with one release.
    if (--state->useCount == 0) {
        if (profile.alphanumeric) UnloadLexiconHeader(&state->lists);
        UnloadLexicon(&state->lists);
    }
    return 1;
}

// Returns 0 on failure and leaves `result` untouched, as it is written only after the whole
// pipeline has succeeded. The caller must provide 2 bytes plus room for kResultEntries entries.
int RecognizeLine(const Profile& profile, LineRecognizerState* state, std::uint8_t* result,
                  std::int32_t charset, std::int16_t subLanguage, ocr::OcrImage image) {
    if (!LineSizeAccepted(image)) return 0;
    LineRecognitionContext context;
    context.profile = &profile;
    context.state = state;
    if (!CreateClassifierContexts(&context) || !context.classifier[0]) return 0;
    ComponentPool pool;
    const std::uint8_t flags = static_cast<std::uint8_t>(charset & 0xFF);
    if (!RecognizeLinePipeline(&context, image, &pool, flags, subLanguage)) {
        FreeComponentPool(&pool);
        FreeClassifierContexts(&context);
        return 0;
    }
    // The records belong to the pool, so the result has to be copied out before the pool is freed.
    WriteLineResult(&pool, image, result);
    FreeComponentPool(&pool);
    FreeClassifierContexts(&context);
    return 1;
}

// Also turns away negative heights, which mark top-down bitmaps, so later code can flip rows with
// height - 1 - y.
bool LineSizeAccepted(const ocr::OcrImage& image) {
    if (!image.header || !image.bits) return false;
    const std::int32_t w = image.header->biWidth, h = image.header->biHeight;
    return w >= 1 && w <= kMaxLineSide && h >= 1 && h <= kMaxLineSide;
}

// Stores a 16-bit count, then one entry per record: code, confidence, left, right, top and bottom.
// Records beyond kResultEntries are dropped.
void WriteLineResult(const ComponentPool* pool, const ocr::OcrImage& image, std::uint8_t* result) {
    const std::int32_t height = image.header->biHeight;
    std::uint16_t count = 0;
    ComponentRecord* G = LineGroup(pool);
    for (ComponentRecord* c = G ? G->firstChild : nullptr; c && count < kResultEntries;
         c = c->next, ++count) {
        std::uint8_t* e = result + 2 + kResultEntryBytes * count;
        if (c->space) {
            e[0] = 32;
            e[1] = 0;
        } else {
            e[0] = static_cast<std::uint8_t>(c->candidates[0] & 0xFF);
            e[1] = ConfidenceOf(c->distances[0]);
        }
        // A straightened italic glyph can reach past the image's right edge: boxes stay inside the image.
        const std::int32_t width = image.header->biWidth;
        auto clamp = [](std::int32_t v, std::int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
        put16(e + 2, static_cast<std::uint16_t>(clamp(c->xMin, width - 1)));
        put16(e + 4, static_cast<std::uint16_t>(clamp(c->xMax, width - 1)));
        // The records count y upwards while the result counts from the top: in an image 50 high,
        // yMax 40 becomes row 9. That is why yMax gives the top edge.
        put16(e + 6, static_cast<std::uint16_t>(clamp(height - 1 - c->yMax, height - 1)));
        put16(e + 8, static_cast<std::uint16_t>(clamp(height - 1 - c->yMin, height - 1)));
    }
    // Written last because the number of entries is known only after the walk; a missing group
    // gives 0.
    put16(result, count);
}

// Output is a count, that many codes and one confidence for the best, so count + 2 bytes. A return
// of 0 leaves it untouched.
int RecognizeGlyph(const Profile& profile, LineRecognizerState* state, std::uint8_t* output,
                   std::uint16_t shapeHint, std::uint8_t charset, ocr::OcrImage image) {
    if (!LineSizeAccepted(image)) return 0;
    LineRecognitionContext context;
    context.profile = &profile;
    context.state = state;
    if (!CreateClassifierContexts(&context) || !context.classifier[0]) return 0;
    const int w = image.header->biWidth, h = image.header->biHeight;
    // One byte per pixel. The cast comes before the multiplication so that the product is formed
    // in size_t.
    auto* bitmap = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
    if (!bitmap) {
        FreeClassifierContexts(&context);
        return 0;
    }
    std::memset(bitmap, 0xFF, static_cast<std::size_t>(w) * h);
    UnpackLineBitmap(image, bitmap);
    std::uint16_t sizeFlags = 0;
    // The alphanumeric build reacts only to hint 1; hints 2 and 3 leave the flags at 0 there.
    if (shapeHint == 1)
        sizeFlags = 0x200;
    else if (!profile.alphanumeric && shapeHint == 2)
        sizeFlags = 0x100;
    else if (!profile.alphanumeric && shapeHint == 3)
        sizeFlags = 0x400;
    GlyphDescriptor d{static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), sizeFlags, bitmap};
    CandidateBlock block;
    int n = ClassifyGlyph(&context, d, &block, charset);
    // A failed classification still returns 1: the caller recognises it by a count of 0 followed
    // by 255.
    if (n < 0) {
        output[0] = 0;
        output[1] = 255;
    } else {
        output[0] = static_cast<std::uint8_t>(block.count);
        for (int i = 0; i < block.count; ++i)
            output[1 + i] = static_cast<std::uint8_t>(profile.classToCode[block.classes[i]] & 0xFF);
        output[1 + block.count] = ConfidenceOf(block.distances[0]);
    }
    // The descriptor points into this buffer, so it must outlive the ClassifyGlyph call.
    std::free(bitmap);
    FreeClassifierContexts(&context);
    return 1;
}

}  // namespace alphaline
