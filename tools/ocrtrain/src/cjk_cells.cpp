// Drawing and damaging one cell: FreeType's glyph, turned for vertical forms, skewed and stretched,
// thresholded, thinned or thickened, blurred and thresholded again, cropped to its ink, specked. Shared by
// the trainer and by ocreval, which draws clean held-out cells the same way.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <random>

#include "cjk_hash.h"
#include "ocrtrain/cjk_samples.h"

namespace ocrtrain {

namespace {

// Reads past the edge give white (255), so Warp and Blur can sample beyond the canvas without
// bounds checks of their own. Writes go straight to `v`, row by row from the top, and need valid
// coordinates.
struct Gray {
    int width = 0, height = 0;
    std::vector<float> v;  // 0 ink .. 255 white
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 255.0f;
        return v[static_cast<std::size_t>(y) * width + x];
    }
};

// The glyph turned a quarter clockwise (a vertical form from its bracket).
Gray TurnClockwise(const Gray& in) {
    // Width and height swap. Output column x reads input row height - 1 - x, so the input's top
    // left pixel lands in the top right corner.
    Gray out;
    out.width = in.height;
    out.height = in.width;
    out.v.resize(in.v.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.v[static_cast<std::size_t>(y) * out.width + x] = in.at(y, in.height - 1 - x);
    return out;
}

// Skew by a small turn and a change of aspect, bilinear, on a canvas that holds the result.
Gray Warp(const Gray& in, double degrees, double aspect) {
    // Works backwards: each output pixel centre is turned back and unstretched to a place in the
    // input, so the result has no holes. The stretch divides x only, so an aspect of 1.1 widens
    // the glyph by a tenth and leaves its height.
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double w = in.width * aspect, h = in.height;
    Gray out;
    // The turned box's bounds plus 2 spare pixels: a 40 x 40 glyph at 2 degrees and aspect 1 needs
    // 41.4, rounded up to 42, so 44 columns.
    out.width = static_cast<int>(std::ceil(std::abs(w * c) + std::abs(h * s))) + 2;
    out.height = static_cast<int>(std::ceil(std::abs(w * s) + std::abs(h * c))) + 2;
    out.v.assign(static_cast<std::size_t>(out.width) * out.height, 255.0f);
    const double cx = in.width / 2.0, cy = in.height / 2.0, ox = out.width / 2.0, oy = out.height / 2.0;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
            // The half pixels convert between pixel centres and indices; without them the image
            // would shift against the bilinear weights below.
            const double sx = (c * dx - s * dy) / aspect + cx - 0.5, sy = s * dx + c * dy + cy - 0.5;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            const double value = (1 - fx) * (1 - fy) * in.at(x0, y0) + fx * (1 - fy) * in.at(x0 + 1, y0) +
                                 (1 - fx) * fy * in.at(x0, y0 + 1) + fx * fy * in.at(x0 + 1, y0 + 1);
            out.v[static_cast<std::size_t>(y) * out.width + x] = static_cast<float>(value);
        }
    return out;
}

void Blur(Gray* g) {
    // A separate buffer keeps neighbours unblurred until the whole image is read. The weights 4, 2
    // and 1 add up to 16.
    std::vector<float> out(g->v.size());
    for (int y = 0; y < g->height; ++y)
        for (int x = 0; x < g->width; ++x) {
            float sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += g->at(x + dx, y + dy) * (dx == 0 && dy == 0     ? 4.0f
                                                    : (dx == 0 || dy == 0) ? 2.0f
                                                                           : 1.0f);
            out[static_cast<std::size_t>(y) * g->width + x] = sum / 16;
        }
    g->v.swap(out);
}

// Yields 1 for ink. The comparison is strict, and a higher threshold takes in more of the grey
// edge, so strokes come out heavier.
std::vector<std::uint8_t> Threshold(const Gray& g, int threshold) {
    std::vector<std::uint8_t> ink(g.v.size());
    for (std::size_t i = 0; i < ink.size(); ++i)
        ink[i] = g.v[i] < static_cast<float>(threshold);
    return ink;
}

// One pixel thinner (an ink pixel with a blank 4-neighbour goes) or thicker (a blank one with an ink
// 4-neighbour comes); thinning keeps a pixel that would leave its stroke broken at one pixel wide.
void Morph(std::vector<std::uint8_t>* ink, int w, int h, int morph) {
    // Decisions read the old ink and write to the copy; changing it in place would let one pass
    // eat or grow a stroke repeatedly along the scan. Pixels off the canvas count as blank.
    std::vector<std::uint8_t> out(*ink);
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && (*ink)[static_cast<std::size_t>(y) * w + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1);
            std::uint8_t& o = out[static_cast<std::size_t>(y) * w + x];
            if (morph > 0 && n > 0) o = 1;
            if (morph < 0 && o && n < 4) {
                // Blank on both opposite sides means the stroke is one pixel wide here, so the
                // pixel stays. A stroke four wide loses one pixel on each side and becomes two.
                const bool horizontalStroke = !at(x, y - 1) && !at(x, y + 1);
                const bool verticalStroke = !at(x - 1, y) && !at(x + 1, y);
                if (!horizontalStroke && !verticalStroke) o = 0;
            }
        }
    ink->swap(out);
}

bool Crop(const std::vector<std::uint8_t>& ink, int w, int h, InkCell* cell) {
    // The bounds start inside out, so `right` stays -1 when there is no ink; the cell is then left
    // untouched and the result is false.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<std::size_t>(y) * w + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return false;
    cell->width = right - left + 1;
    cell->height = bottom - top + 1;
    cell->pixels.assign(static_cast<std::size_t>(cell->width) * cell->height, 0);
    for (int y = 0; y < cell->height; ++y)
        for (int x = 0; x < cell->width; ++x)
            cell->pixels[static_cast<std::size_t>(y) * cell->width + x] =
                ink[static_cast<std::size_t>(top + y) * w + left + x];
    return true;
}

// Looked up by exact family name; the Noto CJK families are matched by prefix in PackageOfFamily
// instead.
const std::map<std::string, std::string>& FamilyPackages() {
    static const std::map<std::string, std::string> packages = {
        {"AR PL UMing TW", "fonts-arphic-uming"},
        {"AR PL UMing CN", "fonts-arphic-uming"},
        {"AR PL UMing HK", "fonts-arphic-uming"},
        {"AR PL Mingti2L Big5", "fonts-arphic-bsmi00lp"},
        {"AR PL SungtiL GB", "fonts-arphic-gbsn00lp"},
        {"WenQuanYi Zen Hei", "fonts-wqy-zenhei"},
        {"WenQuanYi Micro Hei", "fonts-wqy-microhei"},
        {"IPAMincho", "fonts-ipafont-mincho"},
        {"IPAGothic", "fonts-ipafont-gothic"},
        {"IPAexGothic", "fonts-ipaexfont-gothic"},
        {"IPAexMincho", "fonts-ipaexfont-mincho"},
        {"LXGW WenKai", "fonts-lxgw-wenkai"},
        {"cwTeXKai", "fonts-cwtex-kai"},
        {"cwTeXFangSong", "fonts-cwtex-fs"},
        {"cwTeXMing", "fonts-cwtex-ming"},
        {"TW-Kai", "fonts-cns11643-kai"},
        {"NanumGothic", "fonts-nanum"},
        {"NanumMyeongjo", "fonts-nanum"},
        {"UnBatang", "fonts-unfonts-core"},
        {"UnDotum", "fonts-unfonts-core"},
        {"Baekmuk Batang", "fonts-baekmuk"},
        {"Baekmuk Gulim", "fonts-baekmuk"},
        {"DejaVu Sans", "fonts-dejavu-core"},
        {"DejaVu Serif", "fonts-dejavu-core"},
        {"Liberation Sans", "fonts-liberation2"},
        {"Liberation Serif", "fonts-liberation2"},
    };
    return packages;
}

}  // namespace

std::string PackageOfFamily(const std::string& family) {
    // `rfind` from position 0 is a prefix test, so regional names such as "Noto Sans CJK JP" match
    // too. An unknown family gives an empty string, and Open then leaves out the install hint.
    if (family.rfind("Noto Sans CJK", 0) == 0 || family.rfind("Noto Serif CJK", 0) == 0)
        return "fonts-noto-cjk";
    auto it = FamilyPackages().find(family);
    return it == FamilyPackages().end() ? "" : it->second;
}

bool GlyphDrawer::Open(const std::vector<std::string>& families, std::string* error) {
    // A face's index is its family's position in the list. The first family that fails ends the
    // loop, with the faces before it still held.
    faces_.clear();
    for (const std::string& family : families) {
        auto face = std::make_unique<ocrrender::GlyphFace>();
        std::string why;
        if (!face->Open(family, &why)) {
            const std::string package = PackageOfFamily(family);
            *error = why + (package.empty() ? "" : " (install " + package + ")");
            return false;
        }
        faces_.push_back(std::move(face));
    }
    return true;
}

int GlyphDrawer::faces() const {
    return static_cast<int>(faces_.size());
}

bool GlyphDrawer::Covers(int face, std::uint32_t codePoint) const {
    // `face` is not checked here or in Draw: it must lie from 0 to faces() - 1.
    return faces_[face]->Covers(codePoint);
}

bool GlyphDrawer::Draw(int face, std::uint32_t codePoint, int pixels, int margin,
                       ocrrender::GrayGlyph* glyph) const {
    return faces_[face]->Draw(codePoint, pixels, margin, glyph);
}

Damage DamageOf(std::uint64_t seed, int v, int variants, int minPixels) {
    // The generator depends only on `seed` and `v`, so a cell's damage can be repeated. Adding,
    // removing or reordering draws below changes every value drawn after them.
    std::mt19937_64 random(CjkMix(seed ^ static_cast<std::uint64_t>(v) * 0x51ED27ull));
    std::uniform_real_distribution<double> u(0, 1);
    Damage d;
    // Sizes spread over the ems from minPixels to 64 px, one band a variant so every class sees small and
    // large print: a smallest em above 14 px takes the bands below it out rather than drawing them at it.
    static const int kSizes[] = {14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 48, 56, 64};
    // The search stops before the last entry, so a minimum above 56 still gives index 12 (64 px).
    // A minimum of 20 gives index 3 and leaves 10 bands.
    const int from = static_cast<int>(std::lower_bound(std::begin(kSizes), std::end(kSizes) - 1, minPixels) -
                                      std::begin(kSizes));
    const int bands = 13 - from;
    // With 4 variants and all 13 sizes, variant 1 starts at band 3 with a span of 3, so it draws
    // 20, 22 or 24 px. A single variant picks from all the bands.
    const int band = variants > 1 ? v * bands / variants : static_cast<int>(u(random) * bands);
    const int span = variants > 1 ? std::max(1, bands / variants) : 1;
    d.pixels = kSizes[std::min(12, from + band + static_cast<int>(u(random) * span))];
    d.skewDegrees = (u(random) * 2 - 1) * 2.0;
    d.aspect = 1 + (u(random) * 2 - 1) * 0.10;
    d.threshold = 90 + static_cast<int>(u(random) * 100);
    const double m = u(random);
    // Thinning needs at least 24 px, as smaller print has few stroke pixels to spare; a small size
    // that rolls it gets no morph.
    d.morph = m < 0.15 && d.pixels >= 24 ? -1 : m > 0.85 ? 1 : 0;
    d.blur = u(random) < 0.35;
    d.speckle = u(random) < 0.25 ? 0.004 : 0;
    // Only the size survives from the draws above.
    if (v == 0) {  // the first cell of every class and face is clean print
        d.skewDegrees = 0, d.aspect = 1, d.threshold = 128, d.morph = 0, d.blur = false, d.speckle = 0;
    }
    return d;
}

bool DrawCell(const GlyphDrawer& drawer, int face, const CjkClass& cls, const Damage& damage,
              std::uint64_t seed, InkCell* cell) {
    // False means no usable cell: nothing to draw, a failed draw, no ink left, or all ink specked
    // away. In the last case `cell` has already been written, so callers must go by the result.
    if (cls.drawing == Drawing::None) return false;
    ocrrender::GrayGlyph glyph;
    if (!drawer.Draw(face, cls.source, damage.pixels, 3, &glyph)) return false;
    Gray g;
    g.width = glyph.width;
    g.height = glyph.height;
    g.v.assign(glyph.gray.begin(), glyph.gray.end());
    // Turning comes before the warp, so the stretch applies to the width of the turned form. Both
    // replace `g` whole, which keeps its size in step with the ink passed to Morph and Crop.
    if (cls.drawing == Drawing::TurnedCw) g = TurnClockwise(g);
    if (damage.skewDegrees != 0 || damage.aspect != 1) g = Warp(g, damage.skewDegrees, damage.aspect);
    std::vector<std::uint8_t> ink = Threshold(g, damage.threshold);
    if (damage.morph != 0) Morph(&ink, g.width, g.height, damage.morph);
    if (damage.blur) {
        // The blur starts from the thinned or thickened ink, not the original grey. Cut at 128, a
        // lone pixel (191) vanishes, while the middle of a one-pixel line (127.5) stays.
        for (std::size_t i = 0; i < ink.size(); ++i)
            g.v[i] = ink[i] ? 0.0f : 255.0f;
        Blur(&g);
        ink = Threshold(g, 128);
    }
    // Cropping before the specks keeps stray dots from widening the box.
    if (!Crop(ink, g.width, g.height, cell)) return false;
    if (damage.speckle > 0) {
        // The constant sets this stream apart from DamageOf's for the same seed.
        std::mt19937_64 random(CjkMix(seed ^ 0x5bec));
        std::uniform_real_distribution<double> u(0, 1);
        for (std::uint8_t& p : cell->pixels)
            if (u(random) < damage.speckle) p ^= 1;
        if (std::find(cell->pixels.begin(), cell->pixels.end(), 1) == cell->pixels.end()) return false;
    }
    return true;
}

}  // namespace ocrtrain
