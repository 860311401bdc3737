// Kana glyph positions and stroke counts. The font draws each stroke with several parallel passes and small
// brush-tip flourishes; these are merged away and the pieces put into writing order, then joined where the
// font split a stroke at a corner.
#include "hwrdata/kana_glyphs.h"

#include <algorithm>

#include "hwrdata/plotter_paths.h"

namespace hwrdata {

namespace {

// Hiragana of the font's fifty-sound table in font order; 0 marks the repeated i, u and e of the ya and
// wa rows. Katakana are the same codes + 0x60.
constexpr char32_t kGojuon[51] = {
    0x3042, 0x3044, 0x3046, 0x3048, 0x304A,  // a i u e o
    0x304B, 0x304D, 0x304F, 0x3051, 0x3053,  // ka
    0x3055, 0x3057, 0x3059, 0x305B, 0x305D,  // sa
    0x305F, 0x3061, 0x3064, 0x3066, 0x3068,  // ta
    0x306A, 0x306B, 0x306C, 0x306D, 0x306E,  // na
    0x306F, 0x3072, 0x3075, 0x3078, 0x307B,  // ha
    0x307E, 0x307F, 0x3080, 0x3081, 0x3082,  // ma
    0x3084, 0,      0x3086, 0,      0x3088,  // ya (yi, ye repeat i, e)
    0x3089, 0x308A, 0x308B, 0x308C, 0x308D,  // ra
    0x308F, 0x3090, 0,      0x3091, 0x3092,  // wa wi (wu) we wo
    0x3093,                                  // n
};
constexpr int kHiraganaFirst = 33;
constexpr int kHiraganaVoicedFirst = 88;
constexpr int kKatakanaFirst = 113;
constexpr int kKatakanaVoicedFirst = 168;
constexpr int kKanaShift = 0x60;
// Voiced rows in font order: ka, sa, ta, ha voiced (code + 1), then ha semi-voiced (code + 2).
constexpr int kVoicedRows[5][2] = {{5, 1}, {10, 1}, {15, 1}, {25, 1}, {25, 2}};

// Hershey units of the clean-up.
constexpr double kPassRadius = 1.8;
constexpr double kDotSize = 1.5;
constexpr double kJoinGap = 3.0;
constexpr double kSmallScale = 0.6;

struct CountEntry {
    char32_t code;
    int strokes;
};
// Usual stroke counts of the plain hiragana (katakana below); voiced forms add 2, semi-voiced 1.
constexpr CountEntry kHiraganaCounts[] = {
    {0x3042, 3}, {0x3044, 2}, {0x3046, 2}, {0x3048, 2}, {0x304A, 3}, {0x304B, 3}, {0x304D, 4}, {0x304F, 1},
    {0x3051, 3}, {0x3053, 2}, {0x3055, 3}, {0x3057, 1}, {0x3059, 2}, {0x305B, 3}, {0x305D, 1}, {0x305F, 4},
    {0x3061, 2}, {0x3064, 1}, {0x3066, 1}, {0x3068, 2}, {0x306A, 4}, {0x306B, 3}, {0x306C, 2}, {0x306D, 2},
    {0x306E, 1}, {0x306F, 3}, {0x3072, 1}, {0x3075, 4}, {0x3078, 1}, {0x307B, 4}, {0x307E, 3}, {0x307F, 2},
    {0x3080, 3}, {0x3081, 2}, {0x3082, 3}, {0x3084, 3}, {0x3086, 2}, {0x3088, 2}, {0x3089, 2}, {0x308A, 2},
    {0x308B, 1}, {0x308C, 2}, {0x308D, 1}, {0x308F, 2}, {0x3090, 1}, {0x3091, 1}, {0x3092, 3}, {0x3093, 1},
};
constexpr CountEntry kKatakanaCounts[] = {
    {0x30A2, 2}, {0x30A4, 2}, {0x30A6, 3}, {0x30A8, 3}, {0x30AA, 3}, {0x30AB, 2}, {0x30AD, 3}, {0x30AF, 2},
    {0x30B1, 3}, {0x30B3, 2}, {0x30B5, 3}, {0x30B7, 3}, {0x30B9, 2}, {0x30BB, 2}, {0x30BD, 2}, {0x30BF, 3},
    {0x30C1, 3}, {0x30C4, 3}, {0x30C6, 3}, {0x30C8, 2}, {0x30CA, 2}, {0x30CB, 2}, {0x30CC, 2}, {0x30CD, 4},
    {0x30CE, 1}, {0x30CF, 2}, {0x30D2, 2}, {0x30D5, 1}, {0x30D8, 1}, {0x30DB, 4}, {0x30DE, 2}, {0x30DF, 3},
    {0x30E0, 2}, {0x30E1, 2}, {0x30E2, 3}, {0x30E4, 2}, {0x30E6, 2}, {0x30E8, 3}, {0x30E9, 2}, {0x30EA, 2},
    {0x30EB, 2}, {0x30EC, 1}, {0x30ED, 3}, {0x30EF, 2}, {0x30F0, 4}, {0x30F1, 3}, {0x30F2, 3}, {0x30F3, 2},
};

int plainCount(char32_t code) {
    for (const auto& e : kHiraganaCounts)
        if (e.code == code) return e.strokes;
    for (const auto& e : kKatakanaCounts)
        if (e.code == code) return e.strokes;
    return 0;
}

// Codes of the small kana and the plain kana each is a small copy of.
bool isSmallKana(char32_t c) {
    const char32_t h = c >= 0x30A1 ? c - kKanaShift : c;
    switch (h) {
        case 0x3041:
        case 0x3043:
        case 0x3045:
        case 0x3047:
        case 0x3049:
        case 0x3063:
        case 0x3083:
        case 0x3085:
        case 0x3087:
        case 0x308E:
            return true;
        default:
            return c == 0x30F5 || c == 0x30F6;
    }
}

char32_t fullOfSmall(char32_t c) {
    if (c == 0x30F5) return 0x30AB;
    if (c == 0x30F6) return 0x30B1;
    return c + 1;
}

Strokes cleanGlyph(const std::vector<Stroke>& paths, int want) {
    std::vector<Stroke> pieces;
    for (auto& p : mergeParallelPasses(paths, kPassRadius))
        pieces.push_back(isDot(p, kDotSize) ? tapAt(p, 0.8) : orientForWriting(p));
    pieces = sortInWritingOrder(std::move(pieces));
    if (want > 0) pieces = joinToCount(std::move(pieces), static_cast<size_t>(want), kJoinGap);
    return hersheyToSource(pieces);
}

// Voiced and semi-voiced marks, written last, left to right.
Strokes cleanMarks(const std::vector<Stroke>& paths) {
    std::vector<Stroke> pieces;
    for (auto& p : mergeParallelPasses(paths, kPassRadius * 0.6))
        pieces.push_back(orientForWriting(p));
    std::sort(pieces.begin(), pieces.end(),
              [](const Stroke& a, const Stroke& b) { return boundsOf(a).left < boundsOf(b).left; });
    return hersheyToSource(pieces);
}

SourceChar make(char32_t code, Strokes strokes) {
    SourceChar c;
    c.code = code;
    c.script = code >= 0x30A0 ? Script::Katakana : Script::Hiragana;
    c.strokes = std::move(strokes);
    return c;
}

void check(const SourceChar& c, std::vector<std::string>* warnings) {
    const int want = kanaStrokeCount(c.code);
    if (warnings && want != 0 && static_cast<int>(c.strokes.size()) != want)
        warnings->push_back(utf8(c.code) + ": " + std::to_string(c.strokes.size()) + " strokes, usually " +
                            std::to_string(want));
}

}  // namespace

int kanaStrokeCount(char32_t code) {
    if (int n = plainCount(code)) return n;
    if (code == 0x30FC) return 1;
    if (code == 0x3094 || code == 0x30F4) return plainCount(code - 0x4E) + 2;  // vu: u + voiced mark
    if (isSmallKana(code)) return plainCount(fullOfSmall(code));
    // Voiced (+1) and semi-voiced (+2) forms follow their plain kana.
    if (int n = plainCount(code - 1)) {
        const char32_t h = code >= 0x30A1 ? code - 1 - kKanaShift : code - 1;
        if ((h >= 0x304B && h <= 0x3068) || (h >= 0x306F && h <= 0x307B && (h - 0x306F) % 3 == 0))
            return n + 2;
    }
    if (int n = plainCount(code - 2)) {
        const char32_t h = code >= 0x30A1 ? code - 2 - kKanaShift : code - 2;
        if (h >= 0x306F && h <= 0x307B && (h - 0x306F) % 3 == 0) return n + 1;
    }
    return 0;
}

std::vector<SourceChar> buildKana(const std::vector<HersheyGlyph>& font, std::vector<std::string>* warnings) {
    std::vector<SourceChar> out;
    if (font.size() < static_cast<size_t>(kKatakanaVoicedFirst + 25)) {
        if (warnings) warnings->push_back("the Japanese font has too few glyphs");
        return out;
    }
    for (int shift : {0, kKanaShift}) {
        const size_t passStart = out.size();
        const int first = shift ? kKatakanaFirst : kHiraganaFirst;
        const int voicedFirst = shift ? kKatakanaVoicedFirst : kHiraganaVoicedFirst;
        std::vector<SourceChar> plain(51);
        for (int i = 0; i < 51; ++i) {
            if (!kGojuon[i]) continue;
            const char32_t code = kGojuon[i] + shift;
            plain[i] = make(code, cleanGlyph(font[first + i].paths, plainCount(code)));
            out.push_back(plain[i]);
        }
        // Voiced forms: the font draws the plain glyph's paths and then the marks.
        Strokes uMarks;
        for (int row = 0; row < 5; ++row)
            for (int k = 0; k < 5; ++k) {
                const int base = kVoicedRows[row][0] + k;
                const HersheyGlyph& g = font[voicedFirst + row * 5 + k];
                const HersheyGlyph& p = font[first + base];
                if (g.paths.size() <= p.paths.size() ||
                    !std::equal(p.paths.begin(), p.paths.end(), g.paths.begin())) {
                    if (warnings)
                        warnings->push_back("voiced glyph " + std::to_string(voicedFirst + row * 5 + k) +
                                            " does not extend its plain glyph");
                    continue;
                }
                Strokes marks =
                    cleanMarks({g.paths.begin() + static_cast<long>(p.paths.size()), g.paths.end()});
                if (row == 3 && k == 2) uMarks = marks;  // bu: marks placed for the u column
                SourceChar c =
                    make(plain[base].code + static_cast<char32_t>(kVoicedRows[row][1]), plain[base].strokes);
                c.strokes.insert(c.strokes.end(), marks.begin(), marks.end());
                out.push_back(std::move(c));
            }
        // Derived forms: vu, the small kana and (katakana) the long-vowel mark.
        if (!uMarks.empty()) {
            SourceChar vu = make(shift ? 0x30F4 : 0x3094, plain[2].strokes);
            vu.strokes.insert(vu.strokes.end(), uMarks.begin(), uMarks.end());
            out.push_back(std::move(vu));
        }
        for (size_t i = passStart, n = out.size(); i < n; ++i) {
            const char32_t small = out[i].code == 0x30AB   ? 0x30F5
                                   : out[i].code == 0x30B1 ? 0x30F6
                                                           : out[i].code - 1;
            if (!isSmallKana(small) || fullOfSmall(small) != out[i].code) continue;
            SourceChar c = make(small, {});
            const double cx = kSourceBox * 0.45, by = kSourceBox * 0.82;
            for (const auto& s : out[i].strokes) {
                Stroke t;
                for (const auto& q : s)
                    t.push_back({cx + (q.x - cx) * kSmallScale, by + (q.y - by) * kSmallScale});
                c.strokes.push_back(std::move(t));
            }
            out.push_back(std::move(c));
        }
        if (shift)
            out.push_back(make(
                0x30FC, {{{kSourceBox * 0.18, kSourceBox * 0.5}, {kSourceBox * 0.82, kSourceBox * 0.5}}}));
    }
    for (const auto& c : out)
        check(c, warnings);
    return out;
}

std::vector<SourceChar> buildJapanesePunctuation(const std::vector<HersheyGlyph>& font) {
    std::vector<SourceChar> out;
    if (font.size() < 2) return out;
    for (auto [index, code] : {std::pair{0, U'\u3002'}, std::pair{1, U'\u3001'}}) {
        std::vector<Stroke> pieces = mergeParallelPasses(font[index].paths, kPassRadius * 0.5);
        if (pieces.empty()) continue;
        SourceChar c;
        c.code = code;
        c.script = Script::Symbol;
        // One stroke: the longest piece, a circle for the full stop and a tick for the comma.
        auto longest = std::max_element(pieces.begin(), pieces.end(), [](const Stroke& a, const Stroke& b) {
            return strokeLength(a) < strokeLength(b);
        });
        c.strokes = hersheyToSource({code == U'\u3001' ? orientForWriting(*longest) : *longest});
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace hwrdata
