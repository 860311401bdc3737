// The Vietnamese build's tables and rules in the engine's merging pass: its shape punctuation, look-alike
// and context sets, the factor of a double quote by its neighbours, the o and O rules among digits and
// over two dots, and the last pass over marked capital vowels.
#include "alphaline_vietnamese/viet_merging.h"

#include <algorithm>
#include <cstdlib>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/single_glyph.h"
#include "alphaline_vietnamese/viet_build.h"

namespace alphaline::vietnamese {

namespace {

struct ClassBytes {
    std::uint8_t member[kMaxClasses] = {};
    explicit ClassBytes(const char16_t* codes) { MarkClassSet(member, codes); }
};

// The O- and U-family letters with marks or horn, both cases.
ClassBytes wideFactorLetters() {
    ClassBytes s(u"bhjloBIJOSZ015|");
    for (int k = 0; k < kClassCount; ++k)
        if (VietOuVowelKind(k)) s.member[k] = 1;
    return s;
}

// Every punctuation class from ! to \ but the apostrophe.
ClassBytes breakClasses() {
    ClassBytes s(u"");
    for (int k = VietCodeToClass('!'); k <= VietCodeToClass('\\'); ++k)
        s.member[k] = k != VietCodeToClass('\'');
    return s;
}

struct Tables {
    ClassBytes punctuation{u"@#&()-_+;:',.?/"};
    ClassBytes wideFactor = wideFactorLetters();
    ClassBytes blocking{u"bcdfghjklmnpqrstvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};
    ClassBytes breaks = breakClasses();
    ClassBytes weak{u"loIOZ01`~'|"};
};

const Tables& tables() {
    static const Tables t;
    return t;
}

bool reads(const ComponentRecord* r, char16_t code) {
    return r && !r->space && r->candidateCount > 0 && r->candidates[0] == VietCodeToClass(code);
}

bool readsAny(const ComponentRecord* r, const char16_t* codes) {
    for (const char16_t* c = codes; *c; ++c)
        if (reads(r, *c)) return true;
    return false;
}

bool readsDigit(const ComponentRecord* r) {
    return r && !r->space && r->candidateCount > 0 && VietClassType(r->candidates[0]) == 8;
}

bool readsLetterCode(const ComponentRecord* r) {
    return r && !r->space && r->candidateCount > 0 && r->candidates[0] < kClassCount &&
           IsLetterCode(kClassToCode[r->candidates[0]]);
}

// A double quote is re-ranked hard when it sits low beside a neighbour (a comma pair), gently between
// letters.
std::uint32_t startFactor(const MergeRuleCall& call) {
    const ComponentRecord* c = call.glyph;
    if (!reads(c, '"')) return 110;
    const ComponentRecord* P = c->previous;
    const ComponentRecord* N = c->next;
    if (!P || !N) return 100;
    if (!P->space && c->yMin < P->yMin + P->height() / 3) return 130;
    if (!N->space && c->yMin < N->yMin + N->height() / 3) return 130;
    return readsLetterCode(P) && readsLetterCode(N) ? 115 : 100;
}

// The box of the line image as a glyph bitmap (0 ink, rows from the bottom); null when it leaves the
// image or memory runs out.
std::uint8_t* cutImageBox(const ocr::OcrImage& image, const std::int16_t* box) {
    if (!image.header || !image.bits) return nullptr;
    const int width = image.header->biWidth, height = image.header->biHeight;
    const int x0 = box[0], y1 = box[1], x1 = box[2], y0 = box[3];
    if (x0 < 0 || y0 < 0 || x1 >= width || y1 >= height || x1 < x0 || y1 < y0) return nullptr;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    const std::size_t stride = static_cast<std::size_t>(((width + 31) / 8) & ~3);
    auto* out = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image.bits + static_cast<std::size_t>(y0 + y) * stride;
        for (int x = 0; x < w; ++x) {
            const int X = x0 + x;
            out[static_cast<std::size_t>(y) * w + x] = ((row[X >> 3] >> (7 - (X & 7))) & 1) ? 255 : 0;
        }
    }
    return out;
}

// Two dots over an o are the broken mark of a marked o: the three are read again as one glyph from the
// line image, and a reading of an o with a mark takes the dots in, in the o's case.
void joinDotsOverO(const MergeRuleCall& call) {
    ComponentRecord* c = call.glyph;
    ComponentRecord* N = c->next;
    ComponentRecord* NN = N ? N->next : nullptr;
    auto dotAbove = [&](const ComponentRecord* r) {
        return readsAny(r, u"'.") && r->xMin >= c->xMin && r->xMax <= c->xMax && r->yMin >= c->yMax;
    };
    if (!call.image || !dotAbove(N) || !dotAbove(NN)) return;
    const std::int16_t box[4] = {c->xMin, std::max(N->yMax, NN->yMax), c->xMax, c->yMin};
    ComponentRecord glyph{};
    glyph.xMin = box[0];
    glyph.yMax = box[1];
    glyph.xMax = box[2];
    glyph.yMin = box[3];
    glyph.bitmap = cutImageBox(*call.image, box);
    if (!glyph.bitmap) return;
    ClassifyWholeGlyph(call.context, &glyph, static_cast<std::uint8_t>(call.context->callerMask),
                       kClassToCode, 1);
    const std::uint16_t code = glyph.candidateCount ? glyph.candidates[0] : 0;
    const int kind = glyph.space ? 0 : VietOuVowelKind(VietCodeToClass(code));
    if (kind != 1 && kind != 2) {
        std::free(glyph.bitmap);
        return;
    }
    c->candidates[0] = VietCodeToClass(reads(c, 'O') ? VietToUpper(code) : VietToLower(code));
    std::free(c->bitmap);
    c->bitmap = glyph.bitmap;
    c->yMax = box[1];
    c->pixelCount = 0;
    for (int i = 0; i < c->width() * c->height(); ++i)
        c->pixelCount += c->bitmap[i] == 0;
    DeleteComponent(call.pool, N);
    DeleteComponent(call.pool, NN);
}

// o and O after a digit are zeros; "i" has no rule of this build. True: the glyph is handled.
bool leadingRules(const MergeRuleCall& call) {
    ComponentRecord* c = call.glyph;
    if (reads(c, 'i')) return true;
    if (!readsAny(c, u"oO")) return false;
    const ComponentRecord* P = c->previous;
    const ComponentRecord* N = c->next;
    const std::uint16_t zero = VietCodeToClass('0');
    if (readsDigit(P)) {
        if (N && (readsDigit(N) || readsAny(N, u"Oo.m\u0111") || (reads(c, 'O') && N->space)))
            PromoteIfPresent(c, zero);
    } else if (reads(P, '.') && readsDigit(P->previous)) {
        if (N && (readsDigit(N) || readsAny(N, u"Oo"))) PromoteIfPresent(c, zero);
    }
    if (readsAny(c, u"oO")) joinDotsOverO(call);
    return true;
}

bool isOuVowel(const ComponentRecord* r) {
    return r && !r->space && r->candidateCount > 0 && VietOuVowelKind(r->candidates[0]) != 0;
}

// A marked capital O or U between small letters takes its small letter when that is a later candidate.
void lowerCapitalVowels(const LineRecognitionContext* context, ComponentRecord* group,
                        const std::uint8_t* classType) {
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        ComponentRecord* P = c->previous;
        ComponentRecord* N = c->next;
        if (c->space || c->candidateCount == 0 || !P || !N) continue;
        const std::uint16_t c0 = c->candidates[0];
        const int kind = VietOuVowelKind(c0);
        if (kind != 1 && kind != 3) continue;
        const ContextTypes t = FindMergeNeighbourTypes(context, c, P, N, classType);
        if (t.right == 5 && !isOuVowel(N)) continue;
        if (t.left != 3 && !isOuVowel(P) && !readsAny(P, u"\u0110\u0111lhdDM")) continue;
        const std::uint16_t small = LowerClass(c0);
        for (int i = 1; i < c->candidateCount; ++i)
            if (c->candidates[i] == small) {
                PromoteCandidate(c->candidates, c->distances, i);
                break;
            }
    }
}

}  // namespace

bool IsLetterCode(std::uint16_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return true;
    if (code < 0xC0) return false;
    const std::uint16_t k = VietCodeToClass(code);
    return k > kLastMarkClass && kClassToCode[k] == code;
}

std::uint16_t LowerClass(std::uint16_t k) {
    if (k >= 26 && k <= 51) return static_cast<std::uint16_t>(k - 26);
    if (k >= 96 && k <= 111) return static_cast<std::uint16_t>(k + 16);
    if (k >= 128 && k <= 228 && k % 2 == 0) return static_cast<std::uint16_t>(k + 1);
    return k;
}

const MergeRules& VietMergeRules() {
    static const MergeRules rules = [] {
        const Tables& t = tables();
        MergeRules m = WideBuildMergeRules();
        m.punctuation = t.punctuation.member;
        m.shapeLookAlike = t.wideFactor.member;
        m.nonVowelAlnum = t.blocking.member;
        m.contextStop = t.breaks.member;
        m.contextSkip = t.weak.member;
        m.leadingRules = &leadingRules;
        m.startFactor = &startFactor;
        m.lowerTwin = &LowerClass;
        return m;
    }();
    return rules;
}

bool MergeBrokenGlyphs(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* group,
                       const std::uint8_t* classType, int H, int W, const std::uint16_t* classMaskTable,
                       const ocr::OcrImage* image) {
    const std::uint16_t* savedMasks = context->classMask;
    if (classMaskTable) context->classMask = classMaskTable;
    const bool done = alphaline::MergeBrokenGlyphs(context, pool, group, classType, H, W, 0, 0, image);
    if (done) lowerCapitalVowels(context, group, classType);
    context->classMask = savedMasks;
    return done;
}

}  // namespace alphaline::vietnamese
