// A small model in the layout of each classifier file: the tables have their sizes and ranges, the
// templates are spread over the classes, every class carries its code, and a few glyphs drawn in code as
// strokes give their classes' first templates, so a drawn glyph is read back as itself.
#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "classify/cocr_internal.h"
#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/cjk_core.h"
#include "ocrcharrec/cjk_data.h"

namespace ocr {

namespace {

constexpr int kLevelStep = 16;
constexpr std::string_view kFixtureLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kFixtureDigits = "0123456789";
constexpr std::string_view kAsciiSymbols = "`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";
// Past the 32 shared ASCII symbols jocr has ™ © ®.
constexpr std::uint8_t kJisAsciiExtra[3] = {0x99, 0xA9, 0xAE};
// The Korean symbol block: ※ ― ～ ○ ｜ … · 、 ‘ ’.
constexpr std::uint16_t kKoreanSymbols[10] = {0xA1D8, 0xA1AA, 0xA2A6, 0xA1DB, 0xA3FC,
                                              0xA1A6, 0xA1A4, 0xA1A2, 0xA1AE, 0xA1AF};

std::uint16_t DoubleByte(int lead, int trail) {
    return static_cast<std::uint16_t>(lead | trail << 8);
}

// Every class's code in the file.
std::vector<std::uint16_t> ClassCodes(CjkDataFile file) {
    const CjkClassifierLayout& l = CjkLayout(file);
    std::vector<std::uint16_t> codes(l.C, 0);
    for (std::uint32_t c = l.A; c < l.C; ++c) {
        if (c < l.digits)
            codes[c] = static_cast<std::uint8_t>(kFixtureLetters[c - l.A]);
        else if (c < l.asciiSymbols)
            codes[c] = static_cast<std::uint8_t>(kFixtureDigits[c - l.digits]);
        else if (c - l.asciiSymbols < kAsciiSymbols.size())
            codes[c] = static_cast<std::uint8_t>(kAsciiSymbols[c - l.asciiSymbols]);
        else
            codes[c] = kJisAsciiExtra[c - l.asciiSymbols - kAsciiSymbols.size()];
    }
    switch (file) {
        case CJK_TRAD:
        case CJK_SIMP: {
            const std::uint16_t charset = file == CJK_TRAD ? 0x10 : 0x20;
            for (std::uint32_t c = 0; c < l.H; ++c)
                codes[c] = CocrClassToCode(static_cast<int>(c), charset);
            for (std::uint32_t c = l.S; c < l.A; ++c)
                codes[c] = CocrSymbolCode(file == CJK_TRAD, c - l.S);
            break;
        }
        case CJK_JIS:
            for (int lead = 0x81; lead <= 0xEA; ++lead)
                for (int trail = 0x40; trail <= 0xFC; ++trail) {
                    const std::uint16_t code = DoubleByte(lead, trail);
                    const int c = JocrCodeToClassFull(code);
                    if (c >= 0 && static_cast<std::uint32_t>(c) < l.A && codes[c] == 0) codes[c] = code;
                }
            break;
        case CJK_KSC:
            for (std::uint32_t c = 0; c < l.S; ++c)
                codes[c] = KocrClassToCode(static_cast<int>(c));
            for (std::uint32_t c = l.S; c < l.A; ++c)
                codes[c] = EngineCode(kKoreanSymbols[c - l.S]);
            break;
        default:
            break;
    }
    return codes;
}

struct Point {
    float x, y;
};
using Stroke = std::vector<Point>;

const std::map<std::string, std::vector<Stroke>>& Glyphs() {
    static const std::map<std::string, std::vector<Stroke>> glyphs = {
        {"一", {{{0.05f, 0.5f}, {0.95f, 0.5f}}}},
        {"二", {{{0.2f, 0.25f}, {0.8f, 0.25f}}, {{0.05f, 0.8f}, {0.95f, 0.8f}}}},
        {"口", {{{0.15f, 0.15f}, {0.85f, 0.15f}, {0.85f, 0.85f}, {0.15f, 0.85f}, {0.15f, 0.15f}}}},
        // Strokes that share a column, so no blank column splits them.
        {"八", {{{0.46f, 0.1f}, {0.42f, 0.5f}, {0.08f, 0.9f}}, {{0.5f, 0.3f}, {0.66f, 0.6f}, {0.95f, 0.9f}}}},
        {"ハ", {{{0.48f, 0.15f}, {0.08f, 0.85f}}, {{0.5f, 0.35f}, {0.92f, 0.85f}}}},
        {".", {{{0.5f, 0.5f}, {0.5f, 0.5f}}}},
        {"(", {{{0.7f, 0.02f}, {0.4f, 0.25f}, {0.3f, 0.5f}, {0.4f, 0.75f}, {0.7f, 0.98f}}}},
        {"<", {{{0.9f, 0.1f}, {0.1f, 0.5f}, {0.9f, 0.9f}}}},
    };
    return glyphs;
}

// The first class that carries the code, or -1.
int GlyphClass(const std::vector<std::uint16_t>& codes, std::uint16_t code) {
    for (std::size_t c = 0; c < codes.size(); ++c)
        if (code != 0 && codes[c] == code) return static_cast<int>(c);
    return -1;
}

}  // namespace

const std::vector<std::string>& CjkFixtureGlyphNames() {
    static const std::vector<std::string> names = {"一", "二", "口", "八", "ハ", ".", "(", "<"};
    return names;
}

std::uint16_t CjkFixtureGlyphCode(CjkDataFile file, const std::string& glyph) {
    if (glyph == "." || glyph == "(" || glyph == "<") return static_cast<std::uint8_t>(glyph[0]);
    struct Row {
        const char* glyph;
        std::uint16_t trad, simp, jis, ksc;  // the code pages' own forms
    };
    static const Row rows[] = {
        {"一", 0xA440, 0xD2BB, 0x88EA, 0xECE9},
        {"二", 0xA447, 0xB6FE, 0x93F1, 0},
        {"口", 0xA466, 0xBFDA, 0x8CFB, 0},
        {"八", 0xA44B, 0xB0CB, 0x94AA, 0},
        {"ハ", 0, 0, 0x836E, 0},
    };
    for (const Row& r : rows) {
        if (glyph != r.glyph) continue;
        const std::uint16_t n = file == CJK_TRAD   ? r.trad
                                : file == CJK_SIMP ? r.simp
                                : file == CJK_JIS  ? r.jis
                                                   : r.ksc;
        return n == 0 ? 0 : EngineCode(n);
    }
    return 0;
}

std::vector<std::uint8_t> CjkFixtureGlyph(const std::string& glyph, int width, int height, int* inkWidth,
                                          int* inkHeight) {
    const auto found = Glyphs().find(glyph);
    if (found == Glyphs().end() || width < 4 || height < 4) return {};
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * height, 0);
    const float thickness = std::max(1.5f, 0.06f * static_cast<float>(std::min(width, height)));
    const float radius = glyph == "." ? 2.5f * thickness : thickness;
    for (const Stroke& s : found->second)
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            const float ax = s[i].x * (width - 1), ay = s[i].y * (height - 1);
            const float bx = s[i + 1].x * (width - 1), by = s[i + 1].y * (height - 1);
            const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    float t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0f;
                    t = std::clamp(t, 0.0f, 1.0f);
                    const float px = ax + t * dx - x, py = ay + t * dy - y;
                    if (px * px + py * py <= radius * radius / 4)
                        canvas[static_cast<std::size_t>(y) * width + x] = 1;
                }
        }
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas[static_cast<std::size_t>(y) * width + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    const int w = right - left + 1, h = bottom - top + 1;
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(canvas.begin() + static_cast<std::ptrdiff_t>((top + y) * width + left), w,
                    ink.begin() + static_cast<std::ptrdiff_t>(y * w));
    *inkWidth = w;
    *inkHeight = h;
    return ink;
}

CjkClassifierModel CjkFixtureModel(CjkDataFile file) {
    const CjkClassifierLayout& l = CjkLayout(file);
    CjkClassifierModel m;
    m.means.assign(kCjkFeatures, 0);
    m.dequant.resize(256);
    // Levels 16 apart, so that small differences of features weigh in distances as trained ones do.
    for (int k = 0; k < 256; ++k)
        m.dequant[k] = static_cast<std::int16_t>(kLevelStep * (k - 128));
    m.centres.assign(static_cast<std::size_t>(kCjkClusters) * kCjkFeatures, 0);
    // Every class in cluster 0.
    m.memberOffsets.assign(kCjkClusters + 1, l.C);
    m.memberOffsets[0] = 0;
    m.members.resize(l.C);
    for (std::uint32_t c = 0; c < l.C; ++c)
        m.members[c] = static_cast<std::uint16_t>(c);
    // Feature f of the projection is feature 10 f of the map times the level step, after the shift.
    m.projection.assign(static_cast<std::size_t>(kCjkFeatures) * kCjkFeatureMap, 0);
    for (int f = 0; f < kCjkFeatures; ++f)
        m.projection[static_cast<std::size_t>(f) * kCjkFeatureMap + 10 * f] =
            static_cast<std::int16_t>(kLevelStep << l.shift);
    m.classStarts.resize(l.C + 1);
    for (std::uint32_t c = 0; c <= l.C; ++c)
        m.classStarts[c] = static_cast<std::uint16_t>(static_cast<std::uint64_t>(c) * l.T / l.C);
    const std::vector<std::uint16_t> codes = ClassCodes(file);
    m.codes.resize(l.T);
    m.vectors.resize(64 * static_cast<std::size_t>(l.T));
    for (std::uint32_t c = 0; c < l.C; ++c)
        for (std::uint32_t t = m.classStarts[c]; t < m.classStarts[c + 1]; ++t) {
            m.codes[t] = codes[c];
            for (int f = 0; f < 64; ++f)
                m.vectors[64 * static_cast<std::size_t>(t) + f] = static_cast<std::uint8_t>(c * 7 + f);
        }
    // The drawn glyphs: their features through the projection above, quantised by the linear table.
    for (const std::string& glyph : CjkFixtureGlyphNames()) {
        const int c = GlyphClass(codes, CjkFixtureGlyphCode(file, glyph));
        if (c < 0 || m.classStarts[c] == m.classStarts[c + 1]) continue;
        int w = 0, h = 0;
        const std::vector<std::uint8_t> pixels = CjkFixtureGlyph(glyph, 48, 48, &w, &h);
        std::uint8_t image[64 * 64];
        std::uint8_t features[kCjkFeatureMap];
        if (pixels.empty() || !NormalizeBitmap(64, 64, w, h, pixels.data(), image)) continue;
        CjkFeatureMap(image, features);
        const std::size_t t = m.classStarts[c];
        for (int f = 0; f < 64; ++f)
            m.vectors[64 * t + f] = static_cast<std::uint8_t>(std::min(255, features[10 * f] + 128));
    }
    m.hangul.assign(6 * static_cast<std::size_t>(l.hangulClasses), 0);
    return m;
}

}  // namespace ocr
