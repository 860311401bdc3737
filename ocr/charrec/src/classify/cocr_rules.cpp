// The Chinese build's policies: which classes are scored (nearest clusters, charset flags, fixed shape sets
// for wide, tall and small cells), how the sorted templates become candidates, the look-alike rules on the
// top candidate and the check for characters split by a blank gap. Codes below are Big5 or GB codes in
// the code page's own form (lead byte first).
#include <algorithm>
#include <string_view>

#include "cocr_internal.h"
#include "ocrcharrec/cjk_symbol_tables.h"

namespace ocr {

namespace {

constexpr std::string_view kCocrLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kCocrDigits = "0123456789";
constexpr std::string_view kCocrAscii = "`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";

constexpr const auto& kTradSymbols = kCocrTradSymbols;
constexpr const auto& kSimpSymbols = kCocrSimpSymbols;

constexpr std::uint16_t kSplitCharsTrad[] = {
    0xA44B, 0xA4C2, 0xA4C6, 0xA4D5, 0xA4DF, 0xA4E3, 0xA550, 0xA55B, 0xA55F, 0xA566, 0xA56E, 0xA573,
    0xA577, 0xA57E, 0xA5B7, 0xA5BE, 0xA5C6, 0xA5C7, 0xA5E4, 0xA5FC, 0xA645, 0xA646, 0xA647, 0xA64C,
    0xA660, 0xA6B5, 0xA6C9, 0xA6FB, 0xA742, 0xA74D, 0xA74F, 0xA751, 0xA759, 0xA75A, 0xA761, 0xA76F,
    0xA847, 0xA851, 0xA8BA, 0xA8D9, 0xA8EA, 0xA944, 0xA945, 0xA9AC, 0xA9D2, 0xAA41, 0xAA67, 0xAA79,
    0xAAB6, 0xAAC2, 0xAAF5, 0xAAF9, 0xAB44, 0xAB51, 0xAB62, 0xAB63, 0xAB64, 0xAB66, 0xAB68, 0xAB7C,
    0xABA5, 0xABD3, 0xABDC, 0xAC44, 0xACAB, 0xACAD, 0xAD72, 0xADA6, 0xADD2, 0xADD3, 0xADD6, 0xAE7A,
    0xAEE7, 0xAEFE, 0xAF4A, 0xB043, 0xB056, 0xB078, 0xB07A, 0xB0AB, 0xB0D8, 0xB0E8, 0xB172, 0xB1BF,
    0xB1C6, 0xB249, 0xB2B7, 0xB3A9, 0xB3D0, 0xB5CC, 0xB5E1, 0xB85C, 0xB8DA, 0xB9A5, 0xBA5E, 0xBDDA,
    0xC6AB, 0xC6AC, 0xC6AD, 0xC6AE, 0xC6AF, 0xC6B0, 0xC6B1, 0xC6B2, 0xC6B3,
};
constexpr std::uint16_t kSplitCharsSimp[] = {
    0xA2C5, 0xA2C6, 0xA2C7, 0xA2C8, 0xA2C9, 0xA2CA, 0xA2CB, 0xA2CC, 0xA2CD, 0xB0C7, 0xB0DD,
    0xB1B1, 0xB1F0, 0xB2B0, 0xB2B9, 0xB7C7, 0xB7C8, 0xB7CC, 0xB8BC, 0xB8D5, 0xBBAF, 0xBBEC,
    0xBCB4, 0xBDCB, 0xBDD0, 0xBEC9, 0xC0C9, 0xC0F1, 0xC1D9, 0xC2D1, 0xC3AE, 0xC3C5, 0xC5BF,
    0xC5C5, 0xC5C7, 0xC6CB, 0xC6D3, 0xC6EE, 0xCBA7, 0xCBEF, 0xCCF4, 0xCCF7, 0xCDE2, 0xCED4,
    0xCFF7, 0xD0A1, 0xD0C4, 0xD1B1, 0xD1B5, 0xD1BE, 0xD1DB, 0xD2A6, 0xD4FA, 0xD5D7, 0xD6AC,
};
static_assert(std::size(kSplitCharsTrad) == 105 && std::size(kSplitCharsSimp) == 55);
constexpr std::uint16_t kSplitMarksTrad[] = {0xA14B, 0xA1A7, 0xA1A8, 0xA2BA, 0xA449,
                                             0xA470, 0xA474, 0xA4B2, 0xA4DE};
constexpr std::uint16_t kSplitMarksSimp[] = {0xA1AD, 0xA1B0, 0xA1B1, 0xA2F2, 0xB0C8,
                                             0xB0CB, 0xB4A8, 0xB6F9, 0xC6CD, 0xD2FD};

// Shape sets.
constexpr std::uint16_t kWideCjkTrad[] = {0xA440, 0xA447, 0xA475, 0xA4DF, 0xA5D7};
constexpr std::uint16_t kWideCjkSimp[] = {0xB6FE, 0xB9A4, 0xC3F3, 0xD0C4, 0xD2BB};
constexpr std::uint16_t kWideCjkSimpSecond[] = {0xD8BC, 0xD9EF, 0xDAA2, 0xDBCC, 0xDCB3,
                                                0xDEC3, 0xE2BA, 0xE5B2, 0xECE1};
constexpr std::uint16_t kTallCjkTrad[] = {0xA452, 0xA458, 0xA47D, 0xA5D5, 0xA5D8, 0xA6AE, 0xA6DB, 0xA8A9};
constexpr std::uint16_t kTallCjkTradSecond[] = {0xC94C, 0xC962};
constexpr std::uint16_t kTallCjkSimp[] = {0xB0D7, 0xB1B4, 0xB2B7, 0xB9AD, 0xC4BF, 0xD1BE, 0xD6BC, 0xD7D4};
constexpr std::uint16_t kTallCjkSimpSecond[] = {
    0xD8AD, 0xD8AF, 0xD8BC, 0xD8D6, 0xD8E9, 0xD9F8, 0xDAA5, 0xDAE0, 0xDAE2, 0xDBCC, 0xDED0, 0xE1DC, 0xE1EA,
    0xE1EB, 0xE2BB, 0xE2E0, 0xE3DC, 0xE3DD, 0xE3DF, 0xE6F9, 0xEBB6, 0xECAF, 0xECEA, 0xEEC4, 0xF1C2};
constexpr std::uint16_t kWideSymbolsTrad[] = {0xA15F, 0xA160, 0xA167, 0xA168, 0xA16B, 0xA16C, 0xA16F,
                                              0xA170, 0xA173, 0xA174, 0xA177, 0xA178, 0xA17B, 0xA17C};
constexpr std::uint16_t kWideSymbolsSimp[] = {0xA1D0, 0xA6E1};
constexpr std::uint16_t kTallSymbolsTrad[] = {0xA169, 0xA16A, 0xA16D, 0xA16E, 0xA175, 0xA176,
                                              0xA179, 0xA17A, 0xA2B9, 0xA2BA, 0xC6B5, 0xC6B6};
constexpr std::uint16_t kTallSymbolsSimp[] = {0xA1BE, 0xA1BF, 0xA1BC, 0xA1BD, 0xA1B6, 0xA1B7, 0xA1B4,
                                              0xA1B5, 0xA1B8, 0xA1B9, 0xA1BA, 0xA1BB, 0xA2F1, 0xA2F2};
constexpr std::uint16_t kSmallSymbolsTrad[] = {0xA142, 0xA143, 0xA1A5, 0xA1A6, 0xA1A7, 0xA1A8,
                                               0xA1A9, 0xA1AA, 0xA1AB, 0xA1AC, 0xA175, 0xA176,
                                               0xA179, 0xA17A, 0xA17B, 0xA17C};
constexpr std::uint16_t kSmallSymbolsSimp[] = {0xA1A2, 0xA1A3, 0xA1AE, 0xA1AF, 0xA1B0,
                                               0xA1B1, 0xA1E5, 0xA3E0, 0xA3A7};
constexpr std::uint16_t kSmallWideSymbolsTrad[] = {0xA15F, 0xA160};

template <std::size_t N>
bool CocrIn(const std::uint16_t (&table)[N], std::uint16_t natural) {
    return std::find(table, table + N, natural) != table + N;
}

std::size_t SymbolCount(const CjkContext* ctx) {
    return IsTraditional(ctx) ? std::size(kTradSymbols) : std::size(kSimpSymbols);
}
const std::uint16_t* Symbols(const CjkContext* ctx) {
    return IsTraditional(ctx) ? kTradSymbols : kSimpSymbols;
}

int SymbolIndex(const CjkContext* ctx, std::uint16_t natural) {
    const std::uint16_t* s = Symbols(ctx);
    const std::size_t n = SymbolCount(ctx);
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] == natural) return static_cast<int>(i);
    return -1;
}

bool SymbolAdmitted(const CjkContext* ctx, std::uint32_t index) {
    if (IsTraditional(ctx)) return index == 0 || index > 26;  // not 。 … and the quote and bracket forms
    return index != 2 && index != 60 && index != 81 && index != 82;  // not … Ⅰ ⌒ ︶
}

bool LetterAdmitted(char letter) {
    return letter != 'i' && letter != 'j' && letter != 'l';
}

bool AsciiAdmitted(char symbol) {
    return std::string_view("~@#$%&*+,.?/").find(symbol) != std::string_view::npos;
}

// Whether the classes of one block are admitted by the context's flags.
bool ClassAdmitted(const CjkContext* ctx, std::uint32_t c, bool cjkBlocks) {
    const CjkClassifierLayout& l = *ctx->layout;
    if (c < l.S) {
        if (!cjkBlocks || !ctx->cjk) return false;
        if (c < l.F) return true;
        if (c < l.H) return ctx->second;
        return ctx->extension;
    }
    if (c < l.A) return cjkBlocks && ctx->cjk && SymbolAdmitted(ctx, c - l.S);
    if (c < l.digits) return ctx->letters && LetterAdmitted(kCocrLetters[c - l.A]);
    if (c < l.asciiSymbols) return ctx->digits;
    if (c < l.C)
        return c - l.asciiSymbols < kCocrAscii.size() && AsciiAdmitted(kCocrAscii[c - l.asciiSymbols]);
    return false;
}

void AddCodes(CjkContext* ctx, const std::uint16_t* codes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const int c = CocrCodeToClass(EngineCode(codes[i]), ctx->charset);
        if (c >= 0) CjkAppendClass(ctx, static_cast<std::uint32_t>(c));
    }
}
template <std::size_t N>
void AddCodes(CjkContext* ctx, const std::uint16_t (&codes)[N]) {
    AddCodes(ctx, codes, N);
}
void AddSymbols(CjkContext* ctx, const std::uint16_t* codes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const int s = SymbolIndex(ctx, codes[i]);
        if (s >= 0) CjkAppendClass(ctx, ctx->layout->S + static_cast<std::uint32_t>(s));
    }
}
template <std::size_t N>
void AddSymbols(CjkContext* ctx, const std::uint16_t (&codes)[N]) {
    AddSymbols(ctx, codes, N);
}
void AddChars(CjkContext* ctx, std::string_view chars, std::string_view block, std::uint32_t base) {
    for (char ch : chars) {
        const std::size_t i = block.find(ch);
        if (i != std::string_view::npos) CjkAppendClass(ctx, base + static_cast<std::uint32_t>(i));
    }
}

std::uint16_t Pick(const CjkContext* ctx, std::uint16_t trad, std::uint16_t simp) {
    return EngineCode(IsTraditional(ctx) ? trad : simp);
}

void CocrPromote(CharCandidates* c, std::uint16_t code) {
    CandListInsertScored(c, code, 0);
}

}  // namespace

std::uint16_t CocrSymbolCode(bool traditional, std::uint32_t index) {
    if (traditional) return index < std::size(kTradSymbols) ? EngineCode(kTradSymbols[index]) : 0;
    return index < std::size(kSimpSymbols) ? EngineCode(kSimpSymbols[index]) : 0;
}

int CocrSymbolClass(const CjkContext* ctx, std::uint16_t code) {
    const CjkClassifierLayout& l = *ctx->layout;
    if (code < 0x100) {
        const char ch = static_cast<char>(code);
        if (std::size_t i = kCocrLetters.find(ch); i != std::string_view::npos)
            return static_cast<int>(l.A + i);
        if (std::size_t i = kCocrDigits.find(ch); i != std::string_view::npos)
            return static_cast<int>(l.digits + i);
        if (std::size_t i = kCocrAscii.find(ch); i != std::string_view::npos)
            return static_cast<int>(l.asciiSymbols + i);
        return -1;
    }
    const int s = SymbolIndex(ctx, NaturalCode(code));
    return s < 0 ? -1 : static_cast<int>(l.S) + s;
}

void CocrClassesToTemplates(CjkContext* ctx, const std::uint16_t* classes, std::size_t count) {
    CjkClearList(ctx);
    for (std::size_t i = 0; i < count; ++i)
        if (ClassAdmitted(ctx, classes[i], true)) CjkAppendClass(ctx, classes[i]);
}

void CocrClassesToTemplatesNonCjk(CjkContext* ctx, const std::uint16_t* classes, std::size_t count) {
    CjkClearList(ctx);
    for (std::size_t i = 0; i < count; ++i)
        if (ClassAdmitted(ctx, classes[i], false)) CjkAppendClass(ctx, classes[i]);
}

void CocrShapeHintTemplates(CjkContext* ctx) {
    CjkClearList(ctx);
    const CjkClassifierLayout& l = *ctx->layout;
    const bool small = (ctx->hints & 0x400) != 0, wide = (ctx->hints & 0x100) != 0;
    const bool tall = !wide && (ctx->hints & 0x200) != 0;
    const bool trad = IsTraditional(ctx);
    auto ascii = [&](std::string_view chars) { AddChars(ctx, chars, kCocrAscii, l.asciiSymbols); };
    if (small && wide) {
        if (trad && ctx->cjk) AddSymbols(ctx, kSmallWideSymbolsTrad);
        ascii("~-");
    } else if (small && tall) {
        ascii(":,");
    } else if (small) {
        if (ctx->cjk) {
            if (trad)
                AddSymbols(ctx, kSmallSymbolsTrad);
            else
                AddSymbols(ctx, kSmallSymbolsSimp);
        }
        ascii("`~^&-;:'\",.");
    } else if (wide) {
        if (ctx->cjk) {
            if (trad) {
                AddCodes(ctx, kWideCjkTrad);
                AddSymbols(ctx, kWideSymbolsTrad);
            } else {
                AddCodes(ctx, kWideCjkSimp);
                if (ctx->second) AddCodes(ctx, kWideCjkSimpSecond);
                AddSymbols(ctx, kWideSymbolsSimp);
            }
        }
        ascii(ctx->veryWide ? "~-_" : "`~-_=");
    } else if (tall) {
        if (ctx->cjk) {
            if (trad) {
                AddCodes(ctx, kTallCjkTrad);
                if (ctx->second) AddCodes(ctx, kTallCjkTradSecond);
                AddSymbols(ctx, kTallSymbolsTrad);
            } else {
                AddCodes(ctx, kTallCjkSimp);
                if (ctx->second) AddCodes(ctx, kTallCjkSimpSecond);
                AddSymbols(ctx, kTallSymbolsSimp);
            }
        }
        if (ctx->letters) AddChars(ctx, ctx->veryTall ? "ilI" : "bcdfghijklpqrstyEGIJS", kCocrLetters, l.A);
        if (ctx->digits) AddChars(ctx, ctx->veryTall ? "1" : "0123456789", kCocrDigits, l.digits);
        ascii(ctx->veryTall ? "!()[{]};:|" : "!$%&()[{]};:',?/\\|");
    }
}

void CocrDigitTemplates(CjkContext* ctx) {
    const CjkClassifierLayout& l = *ctx->layout;
    for (std::uint32_t d = 0; d < 10; ++d)
        if (!ctx->veryTall || d == 1) CjkAppendScored(ctx, l.digits + d, 100);
}

void CocrSelectTemplates(CjkContext* ctx) {
    if ((ctx->hints & 0xF00) != 0) {
        CocrShapeHintTemplates(ctx);
        return;
    }
    const std::vector<std::uint16_t> classes = CjkClusterClasses(ctx, CjkClustersCloseUnsigned);
    if (ctx->nonCjk)
        CocrClassesToTemplatesNonCjk(ctx, classes.data(), classes.size());
    else
        CocrClassesToTemplates(ctx, classes.data(), classes.size());
}

void CocrEmitCandidates(CjkContext* ctx, CharCandidates* candidates) {
    CjkEmitDistinct(ctx, candidates);
    if (!ctx->noRules) CocrFineRules(ctx, candidates);
    CocrGapCheck(ctx, candidates);
    candidates->rejected = candidates->distances[0] > 2000 ? 1 : 0;
}

bool CocrSemicolonShape(CjkContext* ctx) {
    BoxComponentsFree(&ctx->components);
    const bool complete = BitmapComponentsBuild(ctx->W(), ctx->H(), ctx->desc->pixels, &ctx->components);
    ComponentListDropSmall(&ctx->components, 2);
    bool shape = false;
    if (complete && ctx->components.count == 2) {
        const BoxComponent* second = ctx->components.head->next;
        shape = second->bottom - second->top + 1 >= second->right - second->left + 1 + 3;
    }
    BoxComponentsFree(&ctx->components);
    return shape;
}

bool CocrTwoSquareParts(CjkContext* ctx) {
    BoxComponentsFree(&ctx->components);
    const bool complete = BitmapComponentsBuild(ctx->W(), ctx->H(), ctx->desc->pixels, &ctx->components);
    ComponentListDropSmall(&ctx->components, 2);
    bool shape = complete && ctx->components.count == 2;
    for (const BoxComponent* c = ctx->components.head; shape && c != nullptr; c = c->next) {
        const int w = c->right - c->left + 1, h = c->bottom - c->top + 1;
        shape = std::max(w, h) < 2 * std::min(w, h);
    }
    BoxComponentsFree(&ctx->components);
    return shape;
}

void CocrFineRules(CjkContext* ctx, CharCandidates* c) {
    if (c->count == 0) return;
    const int W = ctx->W(), H = ctx->H();
    const bool trad = IsTraditional(ctx);
    const std::uint16_t x = c->codes[0];
    const std::uint16_t n = NaturalCode(x);
    if (x == 't') {
        if (ctx->cjk && 10 * W >= 9 * H) CocrPromote(c, Pick(ctx, 0xA443, 0xC6DF));
        return;
    }
    if (x == '-') {
        if (ctx->cjk && W >= 21)
            CocrPromote(c, Pick(ctx, 0xA440, 0xD2BB));
        else if (W <= H + 2)
            CocrPromote(c, '.');
        return;
    }
    if (x == '.') {
        if (2 * H >= 3 * W || H >= W + 3) CocrPromote(c, ',');
        return;
    }
    if (x == ':') {
        if (CocrSemicolonShape(ctx)) CocrPromote(c, ';');
        return;
    }
    const std::uint16_t romanI = trad ? 0xA2B9 : 0xA2F1, romanV = trad ? 0xA2BD : 0xA2F5,
                        romanX = trad ? 0xA2C2 : 0xA2FA;
    if (n == romanI) return CocrPromote(c, 'I');
    if (n == romanV) return CocrPromote(c, 'V');
    if (n == romanX) return CocrPromote(c, 'X');
    if (trad) {
        if (n == 0xC6B5) return CocrPromote(c, 'i');
        if (n == 0xC6B9) return CocrPromote(c, 'v');
        if (n == 0xC6BE || n == 0xA1D1) return CocrPromote(c, 'x');
    }
    if (x == Pick(ctx, 0xA4D4, 0xD8B2)) return CocrPromote(c, Pick(ctx, 0xA4D1, 0xCCEC));
    const std::uint16_t yue = Pick(ctx, 0xA4EA, 0xD4BB), ri = Pick(ctx, 0xA4E9, 0xC8D5);
    if (x == yue) {
        if (10 * W < 8 * H) CocrPromote(c, ri);
        return;
    }
    if (x == ri) {
        if (W > H) CocrPromote(c, yue);
        return;
    }
    // Double corner brackets with one ink run across their middle are single ones.
    struct Bracket {
        std::uint16_t from, to;
        bool vertical;
    };
    const Bracket tradBrackets[] = {
        {0xA179, 0xA175, false}, {0xA17A, 0xA176, false}, {0xA17B, 0xA177, true}, {0xA17C, 0xA178, true}};
    const Bracket simpBrackets[] = {{0xA1BA, 0xA1B8, false}, {0xA1BB, 0xA1B9, false}};
    const Bracket* brackets = trad ? tradBrackets : simpBrackets;
    const int bracketCount = trad ? 4 : 2;
    for (int i = 0; i < bracketCount; ++i) {
        if (n != brackets[i].from) continue;
        const int runs = brackets[i].vertical ? CountInkRuns(ctx, 1, W / 2) : CountInkRuns(ctx, 0, H / 2);
        if (runs == 1) CocrPromote(c, EngineCode(brackets[i].to));
        return;
    }
    if (!trad && n == 0xA1C0) {
        if (c->count >= 2 && c->codes[1] != 0) CocrPromote(c, c->codes[1]);
        return;
    }
    if (!trad && (x == '(' || x == ')')) {
        if (CountInkRuns(ctx, 0, H / 3) == 2) CocrPromote(c, EngineCode(x == '(' ? 0xA1B6 : 0xA1B7));
    }
}

int CocrGapCheck(CjkContext* ctx, CharCandidates* c) {
    if (c->count == 0) return 0;
    const int W = ctx->W();
    const int G = CjkWidestGap(ctx);
    const bool trad = IsTraditional(ctx);
    const std::uint16_t x = c->codes[0];
    const std::uint16_t n = NaturalCode(x);
    const int bonus = x == Pick(ctx, 0xA55F, 0xB1B1) ? -600 : -250;
    auto lower = [&] {
        for (int i = 0; i < c->count; ++i) {
            const int d = static_cast<std::int16_t>(c->distances[i] + bonus);
            c->distances[i] = static_cast<std::uint16_t>(d < 0 ? 1 : d);
        }
        return 0;
    };
    auto penalise = [&] {
        for (int i = 0; i < c->count; ++i)
            c->distances[i] = static_cast<std::uint16_t>(c->distances[i] + 16 * G);
        return 1;
    };
    if (G < W / 8) return x == Pick(ctx, 0xA4DF, 0xD0C4) ? lower() : 0;
    if (x < 0x100) return x == '"' ? lower() : penalise();
    if (G < W / 4 && (trad ? CocrIn(kSplitCharsTrad, n) : CocrIn(kSplitCharsSimp, n))) return lower();
    if (trad ? CocrIn(kSplitMarksTrad, n) : CocrIn(kSplitMarksSimp, n)) return lower();
    return penalise();
}

}  // namespace ocr
