// The Chinese classifier over cocr_trad and cocr_sim: the loader that decodes a descriptor and maps the
// file, the code-to-class formulas of the Big5 and GB 2312 grids, and the entry points.
#include <new>

#include "cocr_internal.h"
#include "ocrcharrec/neighbour_lists.h"
#include "ocrcharrec/phrase_dictionary.h"

namespace ocr {

namespace {

// The nearest clusters of the last Chinese search.
ClusterStats gCocrClusters{};

int CodeToClassOfCharset(std::uint16_t code, std::uint16_t charset) {
    return CocrCodeToClass(code, charset);
}

}  // namespace

bool IsTraditional(const CjkContext* ctx) {
    return ctx->file == CJK_TRAD;
}

void CjkReadDescriptor(CjkContext* ctx, const CharBitmapDesc* desc) {
    ctx->desc = desc;
    ctx->cjk = (desc->modeWord & 0x30) != 0;
    ctx->letters = (desc->modeWord & 0x40) != 0;
    ctx->digits = (desc->modeWord & 0x80) != 0;
    // Both script bits would select a combined configuration that no data file provides: they count as
    // CJK enabled in the one script the charset word names.
    ctx->alternative = false;
    ctx->second = desc->secondBlock != 0;
    ctx->extension = desc->extension != 0;
    ctx->nonCjk = desc->nonCjk != 0;
    ctx->hints = desc->hints;
    ctx->veryWide = (ctx->hints & 0x800) != 0 && (ctx->hints & 0x100) != 0;
    ctx->veryTall = (ctx->hints & 0x800) != 0 && (ctx->hints & 0x200) != 0 && (ctx->hints & 0x100) == 0;
    ctx->noRules = false;
}

bool CjkAttachData(CjkContext* ctx, CjkDataFile file) {
    ctx->file = file;
    ctx->layout = &CjkLayout(file);
    ctx->penaltySecond = ctx->layout->penaltySecond;
    ctx->penaltyExtension = ctx->layout->penaltyExtension;
    return CjkMapData(file, &ctx->refs) == 1;
}

void CocrClearDataRefs(CjkContext* ctx) {
    ctx->refs.projection = nullptr;
    ctx->refs.codes = nullptr;
    ctx->refs.vectors = nullptr;
}

int CocrMapData(CjkContext* ctx) {
    return CjkAttachData(ctx, ctx->file) ? 1 : 0;
}

int CocrLoadData(CjkContext* ctx, const CharBitmapDesc* desc) {
    CjkReadDescriptor(ctx, desc);
    ctx->charsetWord = desc->charsetWord;
    // The final charset is the file's script, so codes map through the grid of the file read.
    ctx->file = CocrDataFileOf(desc->modeWord, desc->charsetWord);
    ctx->charset = ctx->file == CJK_TRAD ? 0x10 : 0x20;
    ctx->layout = &CjkLayout(ctx->file);
    CocrClearDataRefs(ctx);
    if (CocrMapData(ctx) == 0) return -2;
    ctx->stats = &gCocrClusters;
    return 0;
}

void CocrReleaseContext(CjkContext*) {}

// The Chinese build's neighbour lists and phrase dictionary go with its classifier files.
void CocrUnloadData() {
    CjkUnloadData(CJK_TRAD);
    CjkUnloadData(CJK_SIMP);
    PhraseFileUnloadAll();
    Ph30Unload(&Ph30ChineseDictionary());
}

int CocrCodeToClass(std::uint16_t code, std::uint16_t charset) {
    const int L = code & 0xFF;
    const int T = code >> 8;
    const int X = 256 * L + T;
    if ((charset & 0x10) != 0) {
        if (X < 0xA440 || X > 0xF9DC || (X >= 0xC67F && X <= 0xC93F)) return -1;
        const int k = T < 0x7F ? T : T - 34;
        const int j = 157 * L + k - 25812;
        const int c = j < 5401 ? j : j - 408;
        return c < 0 ? -1 : c;
    }
    if (X < 0xB0A1 || X > 0xF7FE || (X >= 0xD7FA && X <= 0xD8A0)) return -1;
    const int c = X <= 0xD7F9 ? 94 * L + T - 16705 : 94 * L + T - 16710;
    return c < 0 ? -1 : c;
}

std::uint16_t CocrClassToCode(int c, std::uint16_t charset) {
    if (c < 0) return 65535;
    int L = 0, T = 0;
    if ((charset & 0x10) != 0) {
        if (c > 13059) return 65535;
        const int k = c < 5401 ? c : c + 408;
        L = k / 157 + 0xA4;
        const int t = k % 157;
        T = t < 63 ? t + 64 : t + 98;
    } else {
        if (c > 6762) return 65535;
        if (c > 3754) {
            const int v = c - 3755;
            L = v / 94 + 0xD8;
            T = v % 94 + 161;
        } else {
            L = c / 94 + 0xB0;
            T = c % 94 + 161;
        }
    }
    return static_cast<std::uint16_t>(L + 256 * T);
}

int CocrScoreTemplates(CjkContext* ctx) {
    CjkScoreList(ctx);
    if (!ctx->alternative && !ctx->noRules) {
        if (ctx->cjk && !ctx->nonCjk && (ctx->hints & 0xF00) == 0 && IsTraditional(ctx))
            CjkAppendScored(ctx, 1030, 100);  // 的, the most frequent character
        if (ctx->codeSet) CjkCodeSetBonus(ctx);
    }
    return CjkSelectTop(ctx, kTopTemplates);
}

namespace {

// The pipeline after loading; -1 when the bitmap cannot be normalised (no candidates).
int CocrClassify(CjkContext* ctx, CharCandidates* candidates) {
    if (!CjkExtractFeatures(ctx)) return -1;
    CocrSelectTemplates(ctx);
    CocrScoreTemplates(ctx);
    CocrEmitCandidates(ctx, candidates);
    return 0;
}

int CocrRecognise(const CharBitmapDesc* desc, CharCandidates* candidates, const CharCodeSet* codeSet) {
    if (!CjkDescriptorUsable(desc) || candidates == nullptr) return -1;
    return CjkWithLoadedContext(desc, CocrLoadData, [&](CjkContext* ctx) {
        CjkReadCodeSet(ctx, codeSet, CodeToClassOfCharset, static_cast<int>(ctx->layout->F), 0);
        candidates->count = 0;
        candidates->distances[0] = 0;
        const int result = CocrClassify(ctx, candidates);
        CocrReleaseContext(ctx);
        return result;
    });
}

}  // namespace

int CocrRecogChar(const CharBitmapDesc* desc, CharCandidates* candidates, const CharCodeSet* codeSet) {
    return CocrRecognise(desc, candidates, codeSet);
}

int CocrRecogCharInLine(const CharBitmapDesc* desc, CharCandidates* candidates, const CharCodeSet* codeSet) {
    return CocrRecognise(desc, candidates, codeSet);
}

int CocrRecogCharInSet(const CharBitmapDesc* desc, CharCandidates* candidates, const std::uint16_t* codes) {
    static constexpr CjkInSetSteps kSteps{
        CocrLoadData,
        [](const CjkContext* ctx, std::uint16_t code) {
            const int cls = CocrCodeToClass(code, ctx->charset);
            return cls >= 0 ? cls : CocrSymbolClass(ctx, code);
        },
        [](CjkContext* ctx) { CocrScoreTemplates(ctx); },
        CocrEmitCandidates,
    };
    return CjkRecogInSet(kSteps, desc, candidates, codes);
}

int CocrRecogCharOriented(const CharBitmapDesc* desc, std::uint8_t* buffer, int orientation) {
    if (!CjkDescriptorUsable(desc) || buffer == nullptr || orientation < 0 || orientation > 3) return -1;
    return CjkWithLoadedContext(desc, CocrLoadData, [&](CjkContext* ctx) {
        if (!CjkOrientedFeatures(ctx, buffer, orientation)) return -1;
        CocrSelectTemplates(ctx);
        ctx->codeSet = false;
        CocrScoreTemplates(ctx);
        CjkEmitOriented(ctx, OrientedList(buffer, orientation), 2000);
        std::uint16_t word = 0;
        if (ctx->sortedCount > 0) {
            const std::uint16_t best = ctx->sorted[0];
            word = best >= 2465 && best <= 5713 ? 1 : best >= 5714 && best <= 7003 ? 2 : 0;
        }
        OrientedWord(buffer, orientation, word);
        return 0;
    });
}

}  // namespace ocr
