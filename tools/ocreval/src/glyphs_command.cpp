// ocreval glyphs: every class's character drawn alone in one font at 16 to 40 pixels and classified as a
// glyph without a line around it. A reading inside the true class's look-alike group counts as right.
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "alphaline/class_tables.h"
#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline_alnum/alnum_build.h"
#include "alphaline_english/english_build.h"
#include "eval_commands.h"
#include "page_render.h"

namespace ocreval {

namespace {

constexpr int kBin = 200, kBins = 21;

struct Tally {
    int glyphs = 0, right = 0;
    std::vector<std::uint32_t> rightDistances;
    void add(bool ok, std::uint16_t distance) {
        ++glyphs;
        if (ok) {
            ++right;
            rightDistances.push_back(distance);
        }
    }
    std::string line() {
        std::sort(rightDistances.begin(), rightDistances.end());
        const std::uint32_t median = rightDistances.empty() ? 0 : rightDistances[rightDistances.size() / 2];
        const long below = std::count_if(rightDistances.begin(), rightDistances.end(),
                                         [](std::uint32_t d) { return d < 1850; });
        char text[128];
        std::snprintf(text, sizeof text, "top1=%.4f median=%u below1850=%.4f",
                      glyphs ? double(right) / glyphs : 0.0, median,
                      rightDistances.empty() ? 0.0 : double(below) / rightDistances.size());
        return text;
    }
};

// The ink of a rendered page cut to its box: bottom row first, 0 ink.
bool InkGlyph(const ocrrender::RenderedPage& page, int* w, int* h, std::vector<std::uint8_t>* bitmap) {
    int left = page.width, right = -1, top = page.height, bottom = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.gray[static_cast<std::size_t>(y) * page.width + x] < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return false;
    *w = right - left + 1;
    *h = bottom - top + 1;
    bitmap->assign(static_cast<std::size_t>(*w) * *h, 0xFF);
    for (int r = 0; r < *h; ++r)
        for (int x = 0; x < *w; ++x)
            if (page.gray[static_cast<std::size_t>(bottom - r) * page.width + left + x] < 128)
                (*bitmap)[static_cast<std::size_t>(r) * *w + x] = 0;
    return true;
}

// The typical character width and height of a line of the font at that size, as the line recognizer
// measures them: a glyph alone is classified with the size class it would have in such a line.
bool LineCharacterSize(const std::string& family, int px, std::uint16_t* W, std::uint16_t* H,
                       std::string* error) {
    ocrrender::RenderOptions render;
    render.text = "Hamburgefonstiv 0123456789";
    render.family = family;
    render.sizePoints = px;
    render.dpi = 72;
    ocrrender::RenderedPage page;
    if (!ocrrender::RenderPage(render, &page, error)) return false;
    foundation::tagBITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = page.width;
    header.biHeight = page.height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    const int stride = (page.width + 31) / 32 * 4;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * page.height, 0xFF);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.gray[static_cast<std::size_t>(y) * page.width + x] < 128)
                bits[static_cast<std::size_t>(page.height - 1 - y) * stride + x / 8] &=
                    static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    ocr::OcrImage image;
    image.header = &header;
    image.bits = bits.data();
    alphaline::ComponentPool pool{};
    std::vector<std::uint16_t> labels(static_cast<std::size_t>(page.width) * page.height, 0);
    bool measured = alphaline::InitComponentPool(&pool, 100, 50) &&
                    alphaline::ExtractComponents(&pool, labels.data(), image) && alphaline::LineGroup(&pool);
    if (measured) alphaline::MeasureCharacterSize(alphaline::LineGroup(&pool), W, H);
    alphaline::FreeComponentPool(&pool);
    if (!measured) *error = "the reference line of " + family + " holds no ink";
    return measured;
}

}  // namespace

int GlyphsCommand(const std::vector<std::string>& args) {
    std::map<std::string, std::string> options;
    std::string error;
    int lang = 0;
    if (auto status = ReadOptions("glyphs", args, {"--lang", "--font", "--misses"}, &options)) return *status;
    if (!LanguageOption(options, &lang) || (lang != 5 && lang != 26) || !options.count("--font"))
        return UsageError("glyphs takes --lang 5|26 --font FAMILY [--misses 1]");
    const std::string family = options["--font"];
    const bool english = lang == 5;
    const alphaline::Profile& profile =
        english ? alphaline::EnglishProfile() : alphaline::AlphanumericProfile();
    if (english)
        alphaline::english::AcquireLineRecognizer(1);
    else
        alphaline::alnum::AcquireLineRecognizer();
    alphaline::LineRecognizerState& state = english ? alphaline::english::State() : alphaline::alnum::State();
    std::vector<std::uint32_t> unicode;
    for (int k = 0; k < profile.classCount; ++k)
        unicode.push_back(alphaline::UnicodeOfCode(profile.classToCode[k]));
    std::vector<bool> covered;
    if (!ocrrender::FaceCovers(family, false, false, unicode, &covered, &error)) {
        std::cerr << "ocreval: " << error << "\n";
        return 1;
    }
    alphaline::LineRecognitionContext context;
    context.profile = &profile;
    context.state = &state;
    if (!alphaline::CreateClassifierContexts(&context)) {
        std::cerr << "ocreval: out of memory\n";
        return 1;
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> lineSizes;
    for (int px = 16; px <= 40; px += 2) {
        std::uint16_t W = 0, H = 0;
        if (!LineCharacterSize(family, px, &W, &H, &error)) {
            std::cerr << "ocreval: " << error << "\n";
            return 1;
        }
        lineSizes.emplace_back(W, H);
    }
    Tally alnum, symbols;
    std::vector<int> histogram(kBins, 0);
    int drawn = 0;
    for (int k = 0; k < profile.classCount; ++k) {
        if (!covered[k]) continue;
        for (int px = 16; px <= 40; px += 2) {
            const std::uint16_t W = lineSizes[(px - 16) / 2].first, H = lineSizes[(px - 16) / 2].second;
            ocrrender::RenderOptions render;
            render.text = alphaline::Utf8OfCode(profile.classToCode[k]);
            render.family = family;
            render.sizePoints = px;
            render.dpi = 72;
            ocrrender::RenderedPage page;
            int w = 0, h = 0;
            std::vector<std::uint8_t> bitmap;
            if (!ocrrender::RenderPage(render, &page, &error)) {
                std::cerr << "ocreval: " << error << "\n";
                return 1;
            }
            if (!InkGlyph(page, &w, &h, &bitmap)) continue;
            ++drawn;
            alphaline::GlyphDescriptor d{static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                                         alphaline::SizeClassFlags(w, h, W, H), bitmap.data()};
            alphaline::CandidateBlock block;
            const int n = alphaline::ClassifyGlyph(&context, d, &block, 7);
            const std::uint16_t best = n > 0 ? block.classes[0] : 0xFFFF;
            const bool ok = n > 0 && (best == k || alphaline::IsConfusionAlternate(state, k, best));
            const std::uint16_t distance = n > 0 ? block.distances[0] : 0xFFFF;
            (k < 62 ? alnum : symbols).add(ok, distance);
            if (!ok && options.count("--misses")) {
                // The first candidates with their distances, after the shape rules.
                std::string read = n > 0 ? "" : " nothing";
                for (int i = 0; i < std::min(n, 3); ++i)
                    read += " " + alphaline::Utf8OfCode(profile.classToCode[block.classes[i]]) + " " +
                            std::to_string(block.distances[i]);
                std::printf("miss %s at %d px read%s\n", render.text.c_str(), px, read.c_str());
            }
            if (ok) ++histogram[std::min(distance / kBin, kBins - 1)];
        }
    }
    alphaline::FreeClassifierContexts(&context);
    std::printf(
        "glyphs --lang %d, %s, %d glyphs at 16-40 px, size classes as in a line of the font; "
        "distances of right readings:\n",
        lang, family.c_str(), drawn);
    for (int b = 0; b < kBins; ++b) {
        if (b < kBins - 1)
            std::printf("  %4d-%-4d %6d\n", b * kBin, (b + 1) * kBin - 1, histogram[b]);
        else
            std::printf("  %4d+     %6d\n", b * kBin, histogram[b]);
    }
    if (symbols.glyphs) std::printf("symbols (%d): %s\n", symbols.glyphs, symbols.line().c_str());
    std::printf("letters and digits (%d):\n%s\n", alnum.glyphs, alnum.line().c_str());
    if (english)
        alphaline::english::ReleaseLineRecognizer();
    else
        alphaline::alnum::ReleaseLineRecognizer();
    return 0;
}

}  // namespace ocreval
