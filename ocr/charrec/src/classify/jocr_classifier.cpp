// The Japanese classifier over jocr: the class layout of kana, JIS level-1 and level-2 kanji and symbols,
// the classes admitted by charset flags and shape hints, a penalty for level-2 kanji, the look-alike pair
// prefill and acceptance tests of emission, and the check for characters split by a blank gap. Codes
// below are Shift-JIS codes in the code page's own form (lead byte first).
#include <algorithm>
#include <new>
#include <string_view>

#include "jocr_internal.h"
#include "ocrcharrec/cjk_symbol_tables.h"
#include "ocrcharrec/neighbour_lists.h"
#include "ocrcharrec/phrase_dictionary.h"

namespace ocr {

namespace {

ClusterStats gJocrClusters{};

constexpr std::uint16_t kKana[144] = {
    0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82A9, 0x82AA, 0x82AB, 0x82AC, 0x82AD, 0x82AE, 0x82AF,
    0x82B0, 0x82B1, 0x82B2, 0x82B3, 0x82B4, 0x82B5, 0x82B6, 0x82B7, 0x82B8, 0x82B9, 0x82BA, 0x82BB,
    0x82BC, 0x82BD, 0x82BE, 0x82BF, 0x82C0, 0x82C2, 0x82C3, 0x82C4, 0x82C5, 0x82C6, 0x82C7, 0x82C8,
    0x82C9, 0x82CA, 0x82CB, 0x82CC, 0x82CD, 0x82CE, 0x82CF, 0x82D0, 0x82D1, 0x82D2, 0x82D3, 0x82D4,
    0x82D5, 0x82D6, 0x82D7, 0x82D8, 0x82D9, 0x82DA, 0x82DB, 0x82DC, 0x82DD, 0x82DE, 0x82DF, 0x82E0,
    0x82E2, 0x82E4, 0x82E6, 0x82E7, 0x82E8, 0x82E9, 0x82EA, 0x82EB, 0x82ED, 0x82EE, 0x82EF, 0x82F0,
    0x82F1, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834B, 0x834C, 0x834D, 0x834E, 0x834F,
    0x8350, 0x8351, 0x8352, 0x8353, 0x8354, 0x8355, 0x8356, 0x8357, 0x8358, 0x8359, 0x835A, 0x835B,
    0x835C, 0x835D, 0x835E, 0x835F, 0x8360, 0x8361, 0x8363, 0x8364, 0x8365, 0x8366, 0x8367, 0x8368,
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x836F, 0x8370, 0x8371, 0x8372, 0x8373, 0x8374,
    0x8375, 0x8376, 0x837A, 0x837B, 0x837C, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386,
    0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8390, 0x8391, 0x8392, 0x8393, 0x8394,
};
constexpr const auto& kExtraSymbols = kJocrExtraSymbols;
constexpr int kFullStopSymbol = 15;
constexpr std::string_view kJocrLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kJocrDigits = "0123456789";
constexpr std::uint8_t kJocrAscii[35] = {'`', '~', '!', '@', '#', '$', '%',  '^', '&',  '*',  '(',  ')',
                                         '-', '_', '=', '+', '[', '{', ']',  '}', ';',  ':',  '\'', '"',
                                         '<', ',', '>', '.', '?', '/', '\\', '|', 0x99, 0xA9, 0xAE};
constexpr std::uint8_t kJocrAdmittedAscii[17] = {'~', '@', '#', '$', '%',  '&',  '*',  '+', ',',
                                                 '>', '.', '?', '/', '\\', 0x99, 0xA9, 0xAE};

constexpr std::uint32_t kExtraBase = 6502, kJocrLetterBase = 6530, kJocrDigitBase = 6582,
                        kJocrAsciiBase = 6592, kLevel2 = 3112, kJocrClasses = 6627;

struct JocrPair {
    std::uint16_t a, b;
};
constexpr JocrPair kLookalikePairs[19] = {
    {0x8347, 0x8D48}, {0x8349, 0x8DCB}, {0x834A, 0x97CD}, {0x835A, 0x8EB5}, {0x835E, 0x975B},
    {0x836A, 0x93F1}, {0x836B, 0x9694}, {0x836E, 0x94AA}, {0x8371, 0x99B6}, {0x837A, 0x96D8},
    {0x838D, 0x8CFB}, {0x8367, 0x966D}, {0x8343, 0x8342}, {0x8345, 0x8344}, {0x8363, 0x8362},
    {0x8384, 0x8383}, {0x8386, 0x8385}, {0x8388, 0x8387}, {0x838F, 0x838E},
};

int IndexOf(const std::uint8_t* table, int n, std::uint16_t code) {
    for (int i = 0; i < n; ++i)
        if (table[i] == code) return i;
    return -1;
}

int AsciiClass(std::uint16_t code) {
    const int i = code < 0x100 ? IndexOf(kJocrAscii, 35, code) : -1;
    return i < 0 ? -1 : static_cast<int>(kJocrAsciiBase) + i;
}

int JocrLoadData(CjkContext* ctx, const CharBitmapDesc* desc) {
    CjkReadDescriptor(ctx, desc);
    ctx->charsetWord = desc->charsetWord;
    ctx->charset = desc->charsetWord;
    ctx->refs = CjkDataRefs{};
    if (!CjkAttachData(ctx, CJK_JIS)) return -2;
    ctx->stats = &gJocrClusters;
    return 0;
}

// Two cluster distances are close when the nearer is within about 8 per cent (20 in 256) of the farther: the
// glyph is compared with the classes of every such cluster.
bool ClustersClose(std::uint32_t d1, std::uint32_t d2) {
    if (d2 == 0) return true;
    const auto q = static_cast<std::int64_t>(256ull * d1 / d2);
    return static_cast<std::int16_t>(256 - q) < 20;
}

// Whether a class may be compared under the caller's charset: kanji of the first level, then the second,
// and kana and symbols only with CJK wanted; letters (but not the thin i j l I) and digits as asked; only
// the admitted ASCII marks.
bool JocrAdmitted(const CjkContext* ctx, std::uint32_t c, bool cjkBlocks) {
    if (c < kLevel2) return cjkBlocks && ctx->cjk;
    if (c < kExtraBase) return cjkBlocks && ctx->cjk && ctx->second;
    if (c < kJocrLetterBase) return cjkBlocks && ctx->cjk && c - kExtraBase != kFullStopSymbol;
    if (c < kJocrDigitBase) {
        const char l = kJocrLetters[c - kJocrLetterBase];
        return ctx->letters && l != 'i' && l != 'j' && l != 'l' && l != 'I';
    }
    if (c < kJocrAsciiBase) return ctx->digits;
    if (c < kJocrClasses) return IndexOf(kJocrAdmittedAscii, 17, kJocrAscii[c - kJocrAsciiBase]) >= 0;
    return false;
}

void ClassesToTemplates(CjkContext* ctx, const std::vector<std::uint16_t>& classes, bool cjkBlocks) {
    CjkClearList(ctx);
    for (std::uint16_t c : classes)
        if (JocrAdmitted(ctx, c, cjkBlocks)) CjkAppendClass(ctx, c);
}

void JocrAddCodes(CjkContext* ctx, std::initializer_list<std::uint16_t> naturals) {
    for (std::uint16_t n : naturals) {
        const int c = JocrCodeToClassFull(EngineCode(n));
        if (c >= 0) CjkAppendClass(ctx, static_cast<std::uint32_t>(c));
    }
}
void AddAscii(CjkContext* ctx, std::string_view chars) {
    for (char ch : chars)
        CjkAppendClass(ctx, static_cast<std::uint32_t>(AsciiClass(static_cast<std::uint8_t>(ch))));
}
void JocrAddFrom(CjkContext* ctx, std::string_view chars, std::string_view block, std::uint32_t base) {
    for (char ch : chars)
        CjkAppendClass(ctx, base + static_cast<std::uint32_t>(block.find(ch)));
}

// A glyph with a shape hint is compared only with the classes of that shape: small ones with stops, dashes
// and marks; wide ones with the dash-like kana, kanji and symbols; tall ones with narrow kana, letters,
// digits and brackets.
void JocrShapeHintTemplates(CjkContext* ctx) {
    CjkClearList(ctx);
    const int h = ctx->hints;
    const bool small = (h & 0x400) != 0, wide = (h & 0x100) != 0, tall = (h & 0x200) != 0;
    const std::uint16_t fullStop = 0x8142;
    if (small && wide) {
        JocrAddCodes(ctx, {fullStop});
        AddAscii(ctx, "~-");
    } else if (small && tall) {
        JocrAddCodes(ctx, {fullStop});
        AddAscii(ctx, ":,");
    } else if (small) {
        JocrAddCodes(ctx, {fullStop});
        AddAscii(ctx, "`~^&-;:'\",.");
    } else if (wide) {
        if (ctx->cjk) {
            if (ctx->veryWide)
                JocrAddCodes(ctx, {0x88EA});
            else
                JocrAddCodes(ctx, {0x82A2, 0x82D6, 0x8347, 0x836A, 0x836E, 0x8386, 0x9053, 0x88EA, 0x93F1});
            if (ctx->second) JocrAddCodes(ctx, {0x98B3, 0x996B, 0x9B7E});
            JocrAddCodes(ctx, {0x81DC, 0x81DD, 0x81CA, 0x81C7});
        }
        AddAscii(ctx, "~-_=");
    } else if (tall) {
        if (ctx->cjk) {
            JocrAddCodes(ctx, {0x82A4, 0x82AB, 0x82AD, 0x82B3, 0x82B5, 0x82C6, 0x82DC, 0x82E0, 0x82E8, 0x8343,
                               0x8367, 0x8368, 0x837E, 0x838A, 0x966D, 0x8356, 0x8384, 0x838B, 0x8393});
            if (ctx->second) JocrAddCodes(ctx, {0x98A6, 0x98AB, 0x9971});
            JocrAddCodes(ctx, {0x8175, 0x8176});
        }
        if (ctx->letters)
            JocrAddFrom(ctx, ctx->veryTall ? "ilI" : "bcdfghijklpqrstyAEFGIJLSTX", kJocrLetters,
                        kJocrLetterBase);
        if (ctx->digits) JocrAddFrom(ctx, ctx->veryTall ? "1" : "0123456789", kJocrDigits, kJocrDigitBase);
        AddAscii(ctx, "!$%&()[{]};:,?/\\|");
    }
}

// Without a shape hint the classes come from every cluster close to the glyph.
void JocrSelectTemplates(CjkContext* ctx) {
    if ((ctx->hints & 0xF00) != 0) {
        JocrShapeHintTemplates(ctx);
        return;
    }
    const std::vector<std::uint16_t> classes = CjkClusterClasses(ctx, ClustersClose);
    ClassesToTemplates(ctx, classes, !ctx->nonCjk);
}

// Scores every template chosen, gives the caller's code set its bonus, and keeps the best.
void JocrScoreTemplates(CjkContext* ctx) {
    CjkScoreList(ctx);
    if (!ctx->noRules && ctx->codeSet) CjkCodeSetBonus(ctx);
    CjkSelectTop(ctx, kTopTemplates);
}

void JocrAppend(CharCandidates* c, std::uint16_t code, std::uint16_t distance) {
    c->codes[c->count] = code;
    c->distances[c->count] = distance;
    c->auxValues[c->count] = 0;
    ++c->count;
}

// When the best class is one of a look-alike pair, both members lead the list, the best a little ahead,
// so that the fine rules can choose between them.
void JocrPairPrefill(const CjkContext* ctx, CharCandidates* c) {
    if (ctx->sortedCount == 0) return;
    const std::uint16_t first = NaturalCode(ctx->CodeOf(ctx->sorted[0]));
    const std::uint16_t d = ctx->sortedDistances[0];
    for (const JocrPair& p : kLookalikePairs) {
        if (first != p.a && first != p.b) continue;
        JocrAppend(c, EngineCode(first), static_cast<std::uint16_t>(std::max(0, d - 4)));
        JocrAppend(c, EngineCode(first == p.a ? p.b : p.a), d);
        if (p.a == 0x8347) JocrAppend(c, EngineCode(0x8346), d);
        return;
    }
}

// Candidates whose shape the glyph cannot have are left out: a few characters by the glyph's proportions or
// size, a comma wider than tall, a large full stop, a colon without a blank row between its dots, a > without
// its shape.
bool Accepted(const CjkContext* ctx, const CharCandidates* out, std::uint16_t code) {
    const int W = ctx->W(), H = ctx->H();
    switch (NaturalCode(code)) {
        case 0x9B7E:
        case 0x996B:
            return 2 * W >= 3 * H;
        case 0x836A:
        case 0x82B2:
        case 0x93F1:
            return 2 * H <= 3 * W;
        case 0x82A2:
            return H >= 11;
        case ',':
            return W <= H;
        case '.':
            return W < 25 && H < 25;
        case ':':
            return JocrBandHasBlankRow(ctx, true);
        case '>':
            return out->count != 0 || JocrGreaterThanShape(ctx);
        default:
            return true;
    }
}

void JocrGapCheck(const CjkContext* ctx, CharCandidates* c) {
    GapCheckWithLists(ctx, c,
                      {{0x8F42, 0x8FAC, 0x9053, 0x94AA, 0x966B},
                       {0x82AF, 0x82B0, 0x836E, 0x836F, 0x8370, 0x838A, 0x89BB, 0x8B8C, 0x8BA9, 0x8C50,
                        0x8F42, 0x9053, 0x9240, 0x94AA, 0x966B},
                       {0x82A2, 0x82C9, 0x838B, 0x88F8, 0x8FAC, 0x90EC}});
}

// The candidate list: the look-alike pair first, then the sorted classes the shape admits; never empty
// (the best class, or '?' with a far distance); then the fine rules and the gap check, and a first
// distance over 9000 rejects the glyph.
void JocrEmitCandidates(CjkContext* ctx, CharCandidates* c) {
    c->count = 0;
    if (!ctx->noRules) JocrPairPrefill(ctx, c);
    for (int i = 0; i < ctx->sortedCount && c->count < kMaxCandidates; ++i) {
        const std::uint16_t code = ctx->CodeOf(ctx->sorted[i]);
        if (CandListFind(c, code, c->count) < c->count) continue;
        if (Accepted(ctx, c, code)) JocrAppend(c, code, ctx->sortedDistances[i]);
    }
    if (c->count == 0) {
        if (ctx->sortedCount > 0)
            JocrAppend(c, ctx->CodeOf(ctx->sorted[0]), ctx->sortedDistances[0]);
        else
            JocrAppend(c, '?', 3000);
    }
    if (!ctx->noRules) JocrFineRules(ctx, c);
    JocrGapCheck(ctx, c);
    c->rejected = c->distances[0] > 9000 ? 1 : 0;
}

int CodeToClassIgnoringCharset(std::uint16_t code, std::uint16_t) {
    return JocrCodeToClass(code);
}

}  // namespace

// Moves the first candidate 250 closer, never below 1.
void LowerFirstDistance(CharCandidates* c) {
    const int d = c->distances[0] - 250;
    c->distances[0] = static_cast<std::uint16_t>(d < 0 ? 1 : d);
}

// A blank column gap through the glyph: with a narrow one (up to an eighth of the width) only the listed
// codes gain; with a wider one, codes whose shape has such a gap gain and any other is pushed away in
// proportion to the gap.
void GapCheckWithLists(const CjkContext* ctx, CharCandidates* c, const GapCheckLists& lists) {
    if (c->count == 0) return;
    const int W = ctx->W();
    const int G = CjkWidestGap(ctx);
    const std::uint16_t code = c->codes[0];
    const std::uint16_t n = NaturalCode(code);
    auto among = [n](std::initializer_list<std::uint16_t> list) {
        return std::find(list.begin(), list.end(), n) != list.end();
    };
    auto penalise = [&] { c->distances[0] = static_cast<std::uint16_t>(c->distances[0] + 16 * G); };
    if (G <= W / 8) {
        if (among(lists.narrow)) LowerFirstDistance(c);
        return;
    }
    if (code < 0x100) {
        if (code == '"')
            LowerFirstDistance(c);
        else
            penalise();
        return;
    }
    if ((G < W / 4 && among(lists.underQuarter)) || among(lists.any))
        LowerFirstDistance(c);
    else
        penalise();
}

int SortedCodeSearch(const std::uint16_t* table, int count, std::uint16_t code) {
    int lo = 0, hi = count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (table[mid] == code) return mid;
        if (table[mid] < code)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// Shift-JIS codes (held low byte first) to classes: three symbols of lead byte 0x81, the kana by table
// from 3, and the two kanji levels and the extension block by rows of 188 cells.
int JocrCodeToClass(std::uint16_t code) {
    if (code < 0x100) return -1;  // single bytes have no kana or kanji class
    const int L = code & 0xFF;
    const int T = code >> 8;
    const int X = 256 * L + T;
    const int c = T < 0x7F ? 1 : 0;
    if (L == 0x81) {
        if (X == 0x8157) return 0;
        if (X == 0x8158) return 1;
        if (X == 0x81A7) return 2;
        return -1;
    }
    if (L < 0x88) {
        const int i = SortedCodeSearch(kKana, 144, static_cast<std::uint16_t>(X));
        return i < 0 ? -1 : i + 3;
    }
    int cls = -1;
    if (X >= 0x889F && X <= 0x9872)
        cls = 188 * L + T + c - 25580;
    else if (X >= 0x989F && X <= 0x9FFC)
        cls = 188 * L + T + c - 25623;
    else if (X >= 0xE040 && X <= 0xEAA4)
        cls = 188 * L + T + c + 27881 - 65536;
    return cls >= 0 && cls < static_cast<int>(kExtraBase) ? cls : -1;
}

int JocrCodeToClassFull(std::uint16_t code) {
    if (const int c = JocrCodeToClass(code); c >= 0) return c;
    const std::uint16_t n = NaturalCode(code);
    for (int i = 0; i < 28; ++i)
        if (kExtraSymbols[i] == n && code >= 0x100) return static_cast<int>(kExtraBase) + i;
    if (code < 0x100) {
        const char ch = static_cast<char>(code);
        if (std::size_t i = kJocrLetters.find(ch); i != std::string_view::npos && code < 0x80)
            return static_cast<int>(kJocrLetterBase + i);
        if (std::size_t i = kJocrDigits.find(ch); i != std::string_view::npos && code < 0x80)
            return static_cast<int>(kJocrDigitBase + i);
        return AsciiClass(code);
    }
    return -1;
}

// bphrase1.jap and the Japanese phrase dictionary, mapped by the Japanese line passes, go with jocr.
void JocrUnloadData() {
    CjkUnloadData(CJK_JIS);
    JaNeighbourListUnload();
    Ph30UnloadJapanese(&Ph30JapaneseDictionary());
}

int JocrRecogChar(const CharBitmapDesc* desc, CharCandidates* candidates, const CharCodeSet* codeSet) {
    if (!CjkDescriptorUsable(desc) || candidates == nullptr) return -1;
    return CjkWithLoadedContext(desc, JocrLoadData, [&](CjkContext* ctx) {
        CjkReadCodeSet(ctx, codeSet, CodeToClassIgnoringCharset, static_cast<int>(kExtraBase),
                       kCodeSetClasses);
        candidates->count = 0;
        if (!CjkExtractFeatures(ctx)) return -1;
        JocrSelectTemplates(ctx);
        JocrScoreTemplates(ctx);
        JocrEmitCandidates(ctx, candidates);
        return 0;
    });
}

int JocrRecogCharInSet(const CharBitmapDesc* desc, CharCandidates* candidates, const std::uint16_t* codes) {
    static constexpr CjkInSetSteps kSteps{
        JocrLoadData,
        [](const CjkContext*, std::uint16_t code) { return JocrCodeToClassFull(code); },
        JocrScoreTemplates,
        JocrEmitCandidates,
    };
    return CjkRecogInSet(kSteps, desc, candidates, codes);
}

int JocrRecogCharOriented(const CharBitmapDesc* desc, std::uint8_t* buffer, int orientation) {
    if (!CjkDescriptorUsable(desc) || buffer == nullptr || orientation < 0 || orientation > 3) return -1;
    return CjkWithLoadedContext(desc, JocrLoadData, [&](CjkContext* ctx) {
        ctx->codeSet = false;
        if (!CjkOrientedFeatures(ctx, buffer, orientation)) return -1;
        JocrSelectTemplates(ctx);
        JocrScoreTemplates(ctx);
        CjkEmitOriented(ctx, OrientedList(buffer, orientation), 9000);
        OrientedWord(buffer, orientation, 0);
        return 0;
    });
}

}  // namespace ocr
