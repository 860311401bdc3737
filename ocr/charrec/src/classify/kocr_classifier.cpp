// The Korean classifier over kocr: KS X 1001 Hangul and Hanja classes, a symbol block whose codes come from
// the file, letters, digits and ASCII symbols; the nearest cluster alone picks the classes, digits compete
// in every cell, and emission fixes brackets and marks by the cell's shape. Codes below are KS X 1001
// codes in the code page's own form (lead byte first).
#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "jocr_internal.h"
#include "ocrcharrec/cjk_core.h"

namespace ocr {

namespace {

constexpr std::uint32_t kHanja = 2350, kSymbols = 7238, kKocrLetterBase = 7248, kKocrDigitBase = 7300,
                        kKocrAsciiBase = 7310, kKocrClasses = 7342;
constexpr std::string_view kKocrLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kKocrDigits = "0123456789";
constexpr std::string_view kKocrAscii = "`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";
constexpr std::string_view kKocrAdmittedAscii = "~@#$%&*=+<,>.?/";
constexpr std::uint16_t kHanjaOne = 0xECE9;

int KocrLoadData(CjkContext* ctx, const CharBitmapDesc* desc) {
    CjkReadDescriptor(ctx, desc);
    ctx->charsetWord = desc->charsetWord;
    ctx->charset = desc->charsetWord;
    ctx->second = false;  // the Hanja are the extension block
    ctx->refs = CjkDataRefs{};
    if (!CjkAttachData(ctx, CJK_KSC)) return -2;
    return 0;
}

bool KocrAdmitted(const CjkContext* ctx, std::uint32_t c, bool cjkBlocks) {
    if (c < kHanja) return cjkBlocks && ctx->cjk;
    if (c < kSymbols) return cjkBlocks && ctx->cjk && ctx->extension;
    if (c < kKocrLetterBase) return cjkBlocks && ctx->cjk && (c - kSymbols == 0 || c - kSymbols == 3);
    if (c < kKocrDigitBase) {
        const char l = kKocrLetters[c - kKocrLetterBase];
        return ctx->letters && l != 'i' && l != 'j' && l != 'l' && l != 'I';
    }
    if (c < kKocrAsciiBase) return ctx->digits;
    if (c < kKocrClasses)
        return kKocrAdmittedAscii.find(kKocrAscii[c - kKocrAsciiBase]) != std::string_view::npos;
    return false;
}

void KocrAddFrom(CjkContext* ctx, std::string_view chars, std::string_view block, std::uint32_t base) {
    for (char ch : chars)
        CjkAppendClass(ctx, base + static_cast<std::uint32_t>(block.find(ch)));
}
void KocrAddSymbols(CjkContext* ctx, std::initializer_list<int> entries) {
    for (int e : entries)
        CjkAppendClass(ctx, kSymbols + static_cast<std::uint32_t>(e));
}

void KocrShapeHintTemplates(CjkContext* ctx) {
    CjkClearList(ctx);
    const int h = ctx->hints;
    const bool small = (h & 0x400) != 0, wide = (h & 0x100) != 0, tall = (h & 0x200) != 0;
    auto ascii = [&](std::string_view chars) { KocrAddFrom(ctx, chars, kKocrAscii, kKocrAsciiBase); };
    if (small && tall && !wide) {
        if (ctx->cjk) KocrAddSymbols(ctx, {6, 7});
        ascii(":,");
    } else if (small && wide && !tall) {
        if (ctx->cjk) KocrAddSymbols(ctx, {1, 2, 5});
        ascii("~-");
    } else if (small && wide) {
        if (ctx->cjk) KocrAddSymbols(ctx, {6, 7});
        ascii("~-");
    } else if (small) {
        if (ctx->cjk) KocrAddSymbols(ctx, {6, 7, 8, 9});
        ascii("`~^&-;:'\",.");
    } else if (tall && !wide) {
        if (ctx->cjk) KocrAddSymbols(ctx, {4});
        if (ctx->letters)
            KocrAddFrom(ctx, ctx->veryTall ? "ilI" : "bcdfghijklpqrstyAEFGIJLSTX", kKocrLetters,
                        kKocrLetterBase);
        if (ctx->digits) KocrAddFrom(ctx, ctx->veryTall ? "1" : "0123456789", kKocrDigits, kKocrDigitBase);
        ascii("!$%&()[{]};:'<,>?/\\|");
    } else if (wide) {
        if (ctx->cjk) {
            if (ctx->extension)
                CjkAppendClass(ctx, static_cast<std::uint32_t>(KocrCodeToClass(EngineCode(kHanjaOne))));
            KocrAddSymbols(ctx, {1, 2, 5});
        }
        ascii("`~-_=");
    }
}

void KocrSelectTemplates(CjkContext* ctx) {
    if ((ctx->hints & 0xF00) != 0) {
        KocrShapeHintTemplates(ctx);
        return;
    }
    // The nearest cluster alone: no closeness test, and the search keeps its values in this call.
    const std::vector<std::uint16_t> classes = CjkClusterClasses(ctx, nullptr);
    CjkClearList(ctx);
    for (std::uint16_t c : classes)
        if (KocrAdmitted(ctx, c, !ctx->nonCjk)) CjkAppendClass(ctx, c);
}

void KocrScoreTemplates(CjkContext* ctx) {
    CjkScoreList(ctx);
    if (!ctx->noRules) {
        if (ctx->digits && (ctx->hints & 0x100) == 0 && (ctx->hints & 0x400) == 0)
            for (std::uint32_t d = 0; d < 10; ++d)
                if (!ctx->veryTall || d == 1) CjkAppendScored(ctx, kKocrDigitBase + d, 100);
        if (ctx->codeSet) CjkCodeSetBonus(ctx);
    }
    CjkSelectTop(ctx, kTopTemplates);
}

void KocrGapCheck(const CjkContext* ctx, CharCandidates* c) {
    GapCheckWithLists(ctx, c,
                      {{0xF1B6},
                       {0xB0A1, 0xB0BC, 0xB3A2, 0xB6F3, 0xB8AE, 0xB8B6, 0xB8CF, 0xB9F2, 0xBBE7, 0xBDC3,
                        0xBEC6, 0xBEDF, 0xC4AB, 0xC4BC, 0xC5B0},
                       {0xB1E2, 0xB9CC, 0xB9D9, 0xBAF1, 0xC0CC, 0xF4B9}});
}

void KocrAppend(CharCandidates* c, std::uint16_t code, std::uint16_t distance) {
    c->codes[c->count] = code;
    c->distances[c->count] = distance;
    c->auxValues[c->count] = 0;
    ++c->count;
}

void KocrEmitCandidates(CjkContext* ctx, CharCandidates* c) {
    const int W = ctx->W(), H = ctx->H();
    c->count = 0;
    if (ctx->sortedCount == 0) {
        KocrAppend(c, '?', 3000);
    } else {
        const std::uint16_t first = ctx->CodeOf(ctx->sorted[0]);
        const std::uint16_t d = ctx->sortedDistances[0];
        std::uint16_t lead = 0;
        if (NaturalCode(first) == kHanjaOne)
            lead = '-';
        else if (first == '<' && 10 * H >= 35 * W)
            lead = '(';
        else if (first == '>' && 10 * H >= 35 * W)
            lead = ')';
        else if (first == '-' && 2 * W < 3 * H)
            lead = '.';
        else if (first == '.' && 2 * W >= 3 * H)
            lead = '-';
        else if (first == 'i' && H >= 2 && !JocrBandHasBlankRow(ctx, false))
            lead = '1';
        if (lead != 0) KocrAppend(c, lead, static_cast<std::uint16_t>(std::max(0, d - 4)));
        for (int i = 0; i < ctx->sortedCount && c->count < kMaxCandidates; ++i) {
            const std::uint16_t code = ctx->CodeOf(ctx->sorted[i]);
            if (CandListFind(c, code, c->count) < c->count) continue;
            if (code == ':' && !JocrBandHasBlankRow(ctx, true)) continue;
            KocrAppend(c, code, ctx->sortedDistances[i]);
        }
        if (c->count == 0) KocrAppend(c, first, d);
    }
    KocrGapCheck(ctx, c);
    c->rejected = c->distances[0] > 9000 ? 1 : 0;
}

int HangulClass(std::uint16_t code, std::uint16_t) {
    return KocrCodeToClass(code);
}

}  // namespace

int KocrCodeToClass(std::uint16_t code) {
    if (code < 0x100) return -1;
    const int L = code & 0xFF;
    const int T = code >> 8;
    const int v = 256 * L + T;
    if (v < 0xB0A1 || v > 0xFDFE || (v >= 0xC8FF && v <= 0xCAA0)) return -1;
    const int c = (v < 0xC8FF ? 94 * L + T + 48831 : 94 * L + T + 48737) & 0xFFFF;
    return c < static_cast<int>(kSymbols) ? c : -1;
}

std::uint16_t KocrClassToCode(int c) {
    if (c < 0 || c >= static_cast<int>(kSymbols)) return 65535;
    const int L = c < static_cast<int>(kHanja) ? 0xB0 + c / 94 : 0xCA + (c - 2350) / 94;
    const int T = 0xA1 + (c < static_cast<int>(kHanja) ? c % 94 : (c - 2350) % 94);
    return static_cast<std::uint16_t>(L | T << 8);
}

const std::uint8_t* KocrStructureTable() {
    CjkDataRefs refs;
    if (!CjkDataMapped(CJK_KSC) || CjkMapData(CJK_KSC, &refs) != 1) return nullptr;
    return refs.hangul;
}

void KocrUnloadData() {
    CjkUnloadData(CJK_KSC);
}

int EdgeDirectionCount(const CjkContext* ctx, int x, int y) {
    const auto ink = [ctx](int px, int py) {
        return px >= 0 && py >= 0 && px < 64 && py < 64 && ctx->image[64 * py + px] != 0 ? 1 : 0;
    };
    const int mask = ink(x - 1, y - 1) | ink(x, y - 1) << 1 | ink(x + 1, y - 1) << 2 | ink(x - 1, y) << 3 |
                     ink(x + 1, y) << 4 | ink(x - 1, y + 1) << 5 | ink(x, y + 1) << 6 |
                     ink(x + 1, y + 1) << 7;
    return CjkDirectionCode(mask);
}

bool KocrEdgeDirectionMap(CjkContext* ctx, int offset) {
    constexpr int kBytes = 256;
    if (ctx == nullptr || offset < 0 || offset > kCjkFeatureMap - kBytes) return false;
    std::uint8_t* map = ctx->features + offset;
    std::fill(map, map + kBytes, std::uint8_t{0});
    // A scan line of the half square from one side: `at(i)` is its i-th pixel from that side. The first edge
    // is the first ink pixel, the second the first ink pixel after it that follows a blank one.
    const auto count = [&](int block, int band, int x, int y) {
        const int d = EdgeDirectionCount(ctx, x, y);
        if (d >= 0) ++map[32 * block + 4 * band + d];
    };
    const auto scan = [&](int block, int band, auto at) {
        bool first = false;
        for (int i = 0; i < 32; ++i) {
            const auto [x, y] = at(i);
            if (ctx->image[64 * y + x] == 0) continue;
            if (!first) {
                first = true;
                count(block, band, x, y);
                continue;
            }
            const auto [px, py] = at(i - 1);
            if (ctx->image[64 * py + px] == 0) {
                count(block + 4, band, x, y);
                return;
            }
        }
    };
    using Pixel = std::pair<int, int>;
    for (int line = 0; line < 64; ++line) {
        const int band = line / 8;
        scan(0, band, [line](int i) { return Pixel{i, line}; });       // left, row bands
        scan(1, band, [line](int i) { return Pixel{line, i}; });       // top, column bands
        scan(2, band, [line](int i) { return Pixel{63 - i, line}; });  // right, row bands
        scan(3, band, [line](int i) { return Pixel{line, 63 - i}; });  // bottom, column bands
    }
    return true;
}

int KocrRecogChar(const CharBitmapDesc* desc, CharCandidates* candidates, const CharCodeSet* codeSet) {
    if (!CjkDescriptorUsable(desc) || candidates == nullptr) return -1;
    return CjkWithLoadedContext(desc, KocrLoadData, [&](CjkContext* ctx) {
        ClusterStats local{};
        ctx->stats = &local;
        CjkReadCodeSet(ctx, codeSet, HangulClass, static_cast<int>(kHanja), 0);
        candidates->count = 0;
        candidates->codes[0] = 0;
        if (!CjkExtractFeatures(ctx)) return -1;
        KocrSelectTemplates(ctx);
        KocrScoreTemplates(ctx);
        KocrEmitCandidates(ctx, candidates);
        return 0;
    });
}

int KocrRecogCharInSet(const CharBitmapDesc* desc, CharCandidates* candidates, const std::uint16_t* codes) {
    static constexpr CjkInSetSteps kSteps{
        KocrLoadData,
        [](const CjkContext*, std::uint16_t code) {
            int cls = KocrCodeToClass(code);
            if (cls < 0 && code < 0x80) {
                const char ch = static_cast<char>(code);
                if (std::size_t i = kKocrLetters.find(ch); i != std::string_view::npos)
                    cls = static_cast<int>(kKocrLetterBase + i);
                else if (std::size_t i = kKocrDigits.find(ch); i != std::string_view::npos)
                    cls = static_cast<int>(kKocrDigitBase + i);
                else if (std::size_t i = kKocrAscii.find(ch); i != std::string_view::npos)
                    cls = static_cast<int>(kKocrAsciiBase + i);
            }
            return cls;
        },
        KocrScoreTemplates,
        KocrEmitCandidates,
    };
    return CjkRecogInSet(kSteps, desc, candidates, codes);
}

int KocrRecogCharOriented(const CharBitmapDesc* desc, std::uint8_t* buffer, int orientation) {
    if (!CjkDescriptorUsable(desc) || buffer == nullptr || orientation < 0 || orientation > 3) return -1;
    return CjkWithLoadedContext(desc, KocrLoadData, [&](CjkContext* ctx) {
        ClusterStats local{};
        ctx->stats = &local;
        if (!CjkOrientedFeatures(ctx, buffer, orientation)) return -1;
        KocrSelectTemplates(ctx);
        KocrScoreTemplates(ctx);
        CjkEmitOriented(ctx, OrientedList(buffer, orientation), 9000);
        OrientedWord(buffer, orientation, 0);
        return 0;
    });
}

}  // namespace ocr
