// Drawing, damaging and cutting the training glyphs. Every random choice comes from a hash of the run's
// seed and where the choice is made (face, size, line, variant), and the glyphs a class keeps are those
// with the largest hashed keys, so the result does not depend on the number of threads or their order.
#include "alpha_samples.h"

#include <locale.h>
#include <wctype.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <queue>
#include <random>
#include <thread>

#include "alphaline/class_tables.h"
#include "alphaline/components.h"
#include "alphaline/glyph_features.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "page_render.h"

namespace ocrtrain {

namespace {

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t Hash(std::initializer_list<std::uint64_t> parts) {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (std::uint64_t p : parts)
        h = Mix(h ^ p);
    return h;
}

struct Face {
    int family;
    bool bold, italic;
};

// How a clean render is damaged before it is cut: a turn, a blur, the threshold, specks and one pixel of
// thinning (-1) or thickening (+1). Thin strokes that break or vanish (a light face at a small size, a
// light scan) are taught in every font, not only in the few thin ones: set 0 sees thinning and a light
// threshold that breaks the strokes of regular faces.
struct Variant {
    double degrees;
    bool blur;
    int threshold;
    double speckle;
    int morph;
    bool heavy;  // only in the harder mix of set 1
};

const Variant kVariants[] = {
    {0, false, 128, 0, 0, false},    {0, false, 96, 0, 0, false},   {0, false, 168, 0, 0, false},
    {0, true, 128, 0.002, 0, false}, {1, false, 128, 0, 0, false},  {-1, false, 140, 0, 0, false},
    {0, false, 128, 0, -1, false},   {0, false, 128, 0, 1, true},   {0, true, 80, 0, 0, true},
    {0, true, 190, 0, 0, true},      {1, true, 128, 0.01, 0, true}, {-1, false, 110, 0.005, 1, true},
    {0, false, 64, 0, 0, false},
};

struct GrayImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // top row first, 255 white
    std::uint8_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 255;
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

// Glyph boxes in image pixels, rows from the top, inclusive.
struct LabelledBox {
    int left, top, right, bottom;
    std::uint16_t classNumber;
};

GrayImage Turn(const GrayImage& in, double degrees, std::vector<LabelledBox>* boxes) {
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const int pad = static_cast<int>(std::ceil(std::abs(s) * in.width / 2)) + 2;
    GrayImage out;
    out.width = in.width;
    out.height = in.height + 2 * pad;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 255);
    const double cx = in.width / 2.0, cy = in.height / 2.0, ocx = out.width / 2.0, ocy = out.height / 2.0;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The source of an output pixel: the inverse turn, counter-clockwise on the page.
            const double dx = x - ocx, dy = y - ocy;
            const double sx = cx + c * dx - s * dy, sy = cy + s * dx + c * dy;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            const double v = (1 - fx) * (1 - fy) * in.at(x0, y0) + fx * (1 - fy) * in.at(x0 + 1, y0) +
                             (1 - fx) * fy * in.at(x0, y0 + 1) + fx * fy * in.at(x0 + 1, y0 + 1);
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = static_cast<std::uint8_t>(v + 0.5);
        }
    for (LabelledBox& b : *boxes) {
        double l = 1e9, t = 1e9, r = -1e9, btm = -1e9;
        for (double px : {b.left + 0.0, b.right + 1.0})
            for (double py : {b.top + 0.0, b.bottom + 1.0}) {
                const double dx = px - cx, dy = py - cy;
                const double ox = ocx + c * dx + s * dy, oy = ocy - s * dx + c * dy;
                l = std::min(l, ox), r = std::max(r, ox), t = std::min(t, oy), btm = std::max(btm, oy);
            }
        b.left = static_cast<int>(std::floor(l)), b.top = static_cast<int>(std::floor(t));
        b.right = static_cast<int>(std::ceil(r)) - 1, b.bottom = static_cast<int>(std::ceil(btm)) - 1;
    }
    return out;
}

void Blur(GrayImage* image) {
    std::vector<std::uint8_t> out(image->pixels.size());
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += image->at(x + dx, y + dy) * (dx == 0 && dy == 0     ? 4
                                                        : (dx == 0 || dy == 0) ? 2
                                                                               : 1);
            out[static_cast<std::size_t>(y) * image->width + x] = static_cast<std::uint8_t>(sum / 16);
        }
    image->pixels.swap(out);
}

// Ink as 1, top row first.
std::vector<std::uint8_t> Binarise(const GrayImage& image, const Variant& v, std::uint64_t seed) {
    std::vector<std::uint8_t> ink(image.pixels.size());
    for (std::size_t i = 0; i < ink.size(); ++i)
        ink[i] = image.pixels[i] < v.threshold;
    if (v.morph != 0) {
        std::vector<std::uint8_t> out(ink);
        const int w = image.width, h = image.height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int inked = 0, seen = 0;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const int nx = x + dx, ny = y + dy;
                    ++seen;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && ink[static_cast<std::size_t>(ny) * w + nx])
                        ++inked;
                }
                std::uint8_t& o = out[static_cast<std::size_t>(y) * w + x];
                if (v.morph > 0 && inked > 0) o = 1;
                if (v.morph < 0 && inked < seen) o = 0;
            }
        ink.swap(out);
    }
    if (v.speckle > 0) {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> u(0, 1);
        for (std::uint8_t& p : ink)
            if (u(random) < v.speckle) p = 1;
    }
    return ink;
}

// The 1-bit line image the recognizer takes: rows bottom-up, 0 bits ink.
struct BitImage {
    foundation::tagBITMAPINFOHEADER header{};
    std::vector<std::uint8_t> bits;
    BitImage(const std::vector<std::uint8_t>& ink, int width, int height) {
        header.biSize = 40;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 1;
        const int stride = (width + 31) / 32 * 4;
        bits.assign(static_cast<std::size_t>(stride) * height, 0xFF);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (ink[static_cast<std::size_t>(y) * width + x])
                    bits[static_cast<std::size_t>(height - 1 - y) * stride + x / 8] &=
                        static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    }
    ocr::OcrImage image() {
        ocr::OcrImage i;
        i.header = &header;
        i.bits = bits.data();
        return i;
    }
};

// The line recognizer's own steps up to the glyph bitmaps it classifies.
std::vector<CutGlyph> CutLine(ocr::OcrImage image, bool* crowdedLine = nullptr) {
    std::vector<CutGlyph> glyphs;
    const int width = image.header->biWidth, height = image.header->biHeight;
    alphaline::ComponentPool pool{};
    pool.caseFitOnAlloc = true;
    if (!alphaline::InitComponentPool(&pool, 100, 50)) return glyphs;
    auto* labels = static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(width) * height, 2));
    auto done = [&] {
        std::free(labels);
        alphaline::FreeComponentPool(&pool);
        return glyphs;
    };
    if (!labels || !alphaline::ExtractComponents(&pool, labels, image)) return done();
    alphaline::RemoveTinyComponents(&pool);
    alphaline::ComponentRecord* G = alphaline::LineGroup(&pool);
    if (!G || alphaline::HasNoChildren(G)) return done();
    G->xMin = 32767;
    G->yMin = 32767;
    alphaline::SortComponentsByX(&pool, G);
    // Small print is crowded (a component every few pixels): the recognizer cleans such a line, filling
    // small holes in the ink, and labels it again. So does the training, or small print is not taught.
    const int crowded = alphaline::CheckComponentCount(G);
    if (crowdedLine) *crowdedLine = crowded != 0;
    if (crowded == 2) return done();
    if (crowded == 1) {
        if (!alphaline::CleanAndRelabelLine(&pool, labels, image)) return done();
        G = alphaline::LineGroup(&pool);
        if (!G || alphaline::HasNoChildren(G)) return done();
    }
    std::uint32_t n = 0;
    alphaline::CountAndThinComponents(&pool, G, &n, false);
    std::uint16_t W = 0, H = 0;
    alphaline::MeasureCharacterSize(G, &W, &H);
    alphaline::RemoveOffLineMarks(&pool, G, H / 4, H);
    const bool slant = alphaline::DetectSlantFromLabels(&pool, labels, image);
    alphaline::MeasureCharacterSize(G, &W, &H);
    alphaline::JoinComponentParts(G, &pool, slant, labels, width, W, H, n);
    alphaline::RemoveOffLineMarks(&pool, G, H / 16, H);
    if (alphaline::HasNoChildren(G) || !alphaline::BuildGlyphBitmaps(G, labels, image)) return done();
    for (alphaline::ComponentRecord* c = G->firstChild; c; c = c->next) {
        if (c->space || !c->bitmap) continue;
        CutGlyph g;
        g.box = c->box();
        g.width = c->width();
        g.height = c->height();
        g.bitmap.assign(c->bitmap, c->bitmap + static_cast<std::size_t>(g.width) * g.height);
        glyphs.push_back(std::move(g));
    }
    return done();
}

int InkOf(const CutGlyph& g) {
    return static_cast<int>(std::count(g.bitmap.begin(), g.bitmap.end(), 0));
}

// Ink pixels inside a box (rows from the top, clamped to the image).
int InkInside(const std::vector<std::uint8_t>& ink, int width, int height, const LabelledBox& b) {
    int n = 0;
    for (int y = std::max(0, b.top); y <= std::min(height - 1, b.bottom); ++y)
        for (int x = std::max(0, b.left); x <= std::min(width - 1, b.right); ++x)
            n += ink[static_cast<std::size_t>(y) * width + x];
    return n;
}

// The class of the glyph box a piece matches: each covers at least half of the other (the box grown by a
// pixel, as damage moves edges) and the piece holds most of the box's ink, so that one part of a glyph
// of several (the M of the trade mark sign) is not taught as the whole; or -1.
int MatchBox(const CutGlyph& g, int imageHeight, const std::vector<LabelledBox>& boxes,
             const std::vector<int>& boxInk) {
    const int left = g.box.xMin, right = g.box.xMax;
    const int top = imageHeight - 1 - g.box.yMax, bottom = imageHeight - 1 - g.box.yMin;
    const long area = static_cast<long>(right - left + 1) * (bottom - top + 1);
    int best = -1;
    long bestOverlap = 0;
    for (const LabelledBox& b : boxes) {
        const int l = std::max(left, b.left - 1), r = std::min(right, b.right + 1);
        const int t = std::max(top, b.top - 1), btm = std::min(bottom, b.bottom + 1);
        if (r < l || btm < t) continue;
        const long overlap = static_cast<long>(r - l + 1) * (btm - t + 1);
        const long boxArea = static_cast<long>(b.right - b.left + 1) * (b.bottom - b.top + 1);
        if (2 * overlap >= area && 2 * overlap >= boxArea && overlap > bestOverlap &&
            4 * InkOf(g) >= 3 * boxInk[&b - boxes.data()]) {
            best = b.classNumber;
            bestOverlap = overlap;
        }
    }
    return best;
}

// Every class's glyphs with the largest keys, at most `limit` of them.
class Reservoir {
  public:
    explicit Reservoir(int limit) : limit_(limit), heaps_(alphaline::kMaxClasses) {}
    void offer(double key, const GlyphSample& sample) {
        auto& heap = heaps_[sample.classNumber];
        if (static_cast<int>(heap.size()) < limit_) {
            heap.push(Entry{key, sample});
        } else if (heap.top().key < key) {
            heap.pop();
            heap.push(Entry{key, sample});
        }
    }
    void merge(Reservoir& other) {
        for (auto& heap : other.heaps_)
            while (!heap.empty()) {
                offer(heap.top().key, heap.top().sample);
                heap.pop();
            }
    }
    // In class order, and by key within a class.
    std::vector<GlyphSample> take() {
        std::vector<GlyphSample> all;
        for (auto& heap : heaps_) {
            std::vector<Entry> entries;
            while (!heap.empty()) {
                entries.push_back(heap.top());
                heap.pop();
            }
            std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
                return a.key != b.key ? a.key > b.key : a.sample.features < b.sample.features;
            });
            for (const Entry& e : entries)
                all.push_back(e.sample);
        }
        return all;
    }

  private:
    struct Entry {
        double key;
        GlyphSample sample;
        bool operator<(const Entry& o) const {
            return key != o.key ? key > o.key : sample.features > o.sample.features;
        }
    };
    int limit_;
    std::vector<std::priority_queue<Entry>> heaps_;
};

std::vector<std::u32string> LoadEnglishWords() {
    std::vector<std::u32string> words;
    std::ifstream in("/usr/share/dict/american-english");
    std::string w;
    while (std::getline(in, w)) {
        if (w.empty() || w.size() > 12) continue;
        bool plain = true;
        for (char c : w)
            plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'');
        if (plain) words.emplace_back(w.begin(), w.end());
    }
    return words;
}

// Capitals by the C.UTF-8 locale's case table (ASCII alone when the locale is missing).
class Capitals {
  public:
    explicit Capitals(bool dottedI)
        : dottedI_(dottedI), locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {}
    ~Capitals() {
        if (locale_) freelocale(locale_);
    }
    Capitals(const Capitals&) = delete;
    Capitals& operator=(const Capitals&) = delete;
    char32_t operator()(char32_t c) const {
        if (dottedI_ && c == U'i') return U'\u0130';
        if (dottedI_ && c == U'\u0131') return U'I';
        if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        return locale_ ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale_)) : c;
    }

  private:
    bool dottedI_;
    locale_t locale_;
};

// Text for one page: dictionary words in their three casings with punctuation around them, numbers with
// their signs, and strings drawn evenly from every class the face covers, so rare classes come often.
std::string PageText(std::uint64_t seed, int lines, const std::vector<std::u32string>& words,
                     const std::vector<std::string>& characters, const Capitals& capital) {
    std::mt19937_64 random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::string openers = "(\"'[{<`", closers = ",.;:!?)\"']}>", numberSigns = "$%#+-=/.,";
    std::string text;
    for (int l = 0; l < lines; ++l) {
        for (int t = 0; t < 6; ++t) {
            std::string token;
            const int kind = static_cast<int>(pick(20));
            if (kind < 9 && !words.empty()) {
                std::u32string w = words[pick(words.size())];
                const int casing = static_cast<int>(pick(20));
                if (casing >= 12 && casing < 17) w[0] = capital(w[0]);
                if (casing >= 17)
                    for (char32_t& c : w)
                        c = capital(c);
                if (pick(4) == 0) token += openers[pick(openers.size())];
                for (char32_t c : w)
                    token += Utf8OfCodePoint(c);
                if (pick(3) == 0) token += closers[pick(closers.size())];
            } else if (kind < 13) {
                if (pick(3) == 0) token += numberSigns[pick(numberSigns.size())];
                const int digits = 1 + static_cast<int>(pick(5));
                for (int d = 0; d < digits; ++d)
                    token += static_cast<char>('0' + pick(10));
                if (pick(3) == 0) token += numberSigns[pick(numberSigns.size())];
            } else {
                const int length = 2 + static_cast<int>(pick(4));
                for (int c = 0; c < length; ++c)
                    token += characters[pick(characters.size())];
            }
            text += (t ? " " : "") + token;
        }
        text += "\n";
    }
    return text;
}

std::uint16_t ClassOfText(const std::string& text, const std::vector<std::string>& characters) {
    if (text.empty()) return 0xFFFF;
    for (std::size_t k = 0; k < characters.size(); ++k)
        if (characters[k] == text) return static_cast<std::uint16_t>(k);
    return 0xFFFF;
}

struct Job {
    Face face;
    int index;
};

// A class with fewer cut glyphs than this is topped up with whole glyph boxes.
constexpr int kWholeGlyphsAClass = 60;

// The ink of one glyph box (rows from the top, clipped to the image) as the classifier takes a glyph.
bool WholeGlyph(const std::vector<std::uint8_t>& ink, int width, int height, const LabelledBox& b,
                GlyphSample* sample) {
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = std::max(0, b.top); y <= std::min(height - 1, b.bottom); ++y)
        for (int x = std::max(0, b.left); x <= std::min(width - 1, b.right); ++x)
            if (ink[static_cast<std::size_t>(y) * width + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return false;
    const int w = right - left + 1, h = bottom - top + 1;
    std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(w) * h, 0xFF);
    for (int r = 0; r < h; ++r)  // bottom row first
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<std::size_t>(bottom - r) * width + left + x])
                bitmap[static_cast<std::size_t>(r) * w + x] = 0;
    sample->classNumber = b.classNumber;
    return GlyphFeatures(w, h, bitmap.data(), sample->features.data());
}

}  // namespace

std::vector<CutGlyph> CutLineInk(const std::vector<std::uint8_t>& ink, int width, int height) {
    if (width <= 0 || height <= 0 || ink.size() != static_cast<std::size_t>(width) * height) return {};
    BitImage bits(ink, width, height);
    return CutLine(bits.image());
}

bool AlphaConfigNamed(const std::string& name, AlphaConfig* config) {
    AlphaConfig c;
    c.name = name;
    if (name == "full") {
        c.families = {"DejaVu Sans",
                      "DejaVu Serif",
                      "DejaVu Sans Mono",
                      "Liberation Sans",
                      "Liberation Serif",
                      "Liberation Mono",
                      "Nimbus Sans",
                      "Nimbus Roman",
                      "Nimbus Mono PS",
                      "URW Bookman",
                      "URW Gothic",
                      "C059",
                      "P052",
                      "TeX Gyre Heros",
                      "TeX Gyre Termes",
                      "TeX Gyre Pagella",
                      "TeX Gyre Bonum",
                      "TeX Gyre Schola",
                      "TeX Gyre Adventor",
                      "TeX Gyre Cursor",
                      "Arimo",
                      "Tinos",
                      "Cousine",
                      "Noto Sans",
                      "Noto Serif"};
        c.capHeights = {8, 10, 12, 14, 16, 19, 22, 26, 31, 37, 48};
        c.samplesPerClass = 2500;
    } else if (name == "reduced") {
        c.families = {"Liberation Sans", "Liberation Serif"};
        c.capHeights = {10, 14, 20, 28, 40};
        c.samplesPerClass = 600;
    } else {
        return false;
    }
    *config = c;
    return true;
}

bool HoldOutFamilies(const std::string& list, AlphaConfig* config, std::string* error) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string name = list.substr(start, comma - start);
        auto it = std::find(config->families.begin(), config->families.end(), name);
        if (it == config->families.end()) {
            *error = "\"" + name + "\" is not a family of the " + config->name + " configuration";
            return false;
        }
        config->families.erase(it);
        start = comma + 1;
    }
    if (config->families.empty()) {
        *error = "holding out " + list + " leaves no family to train on";
        return false;
    }
    return true;
}

bool GlyphFeatures(int width, int height, const std::uint8_t* bitmap, std::uint8_t* features) {
    std::uint8_t grid[alphaline::kGridSize * alphaline::kGridSize];
    if (!alphaline::NormalizeGlyph64(width, height, bitmap, grid)) return false;
    alphaline::ExtractGlyphFeatures(grid, width, height, features);
    return true;
}

std::string Utf8OfCodePoint(std::uint32_t u) {
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

SampleAlphabet EnglishAlphabet() {
    const alphaline::Profile& profile = alphaline::EnglishProfile();
    SampleAlphabet a;
    for (int k = 0; k < profile.classCount; ++k)
        a.unicode.push_back(alphaline::UnicodeOfCode(profile.classToCode[k]));
    a.words = LoadEnglishWords();
    return a;
}

bool CollectAlphaSamples(const AlphaConfig& config, int threads, SamplePools* pools, std::string* error) {
    return CollectAlphaSamples(config, EnglishAlphabet(), threads, pools, error);
}

bool CollectAlphaSamples(const AlphaConfig& config, const SampleAlphabet& alphabet, int threads,
                         SamplePools* pools, std::string* error) {
    // A class without a character keeps an empty text, which no glyph box carries.
    std::vector<std::string> characters;
    std::vector<std::uint32_t> unicode;
    for (std::uint32_t u : alphabet.unicode) {
        characters.push_back(u ? Utf8OfCodePoint(u) : std::string());
        unicode.push_back(u ? u : 0x20);
    }
    const std::vector<std::u32string>& words = alphabet.words;
    const Capitals capital(alphabet.dottedCapitalI);
    std::vector<Job> jobs;
    for (int f = 0; f < static_cast<int>(config.families.size()); ++f)
        for (int face = 0; face < 3; ++face) {
            std::vector<bool> covered;
            const bool bold = face == 1, italic = face == 2;
            if (!ocrrender::FaceCovers(config.families[f], bold, italic, unicode, &covered, error)) {
                if (face == 0) {
                    *error = "font family \"" + config.families[f] + "\" is not installed";
                    return false;
                }
                continue;  // a family without that face
            }
            jobs.push_back(Job{Face{f, bold, italic}, static_cast<int>(jobs.size())});
        }
    pools->faces = static_cast<int>(jobs.size());

    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> cut{0}, labelled{0};
    std::mutex merging;
    Reservoir merged[2] = {Reservoir(config.samplesPerClass), Reservoir(config.samplesPerClass)};
    Reservoir mergedWholes(kWholeGlyphsAClass);
    auto work = [&] {
        Reservoir local[2] = {Reservoir(config.samplesPerClass), Reservoir(config.samplesPerClass)};
        Reservoir wholes(kWholeGlyphsAClass);
        for (std::size_t j; (j = next++) < jobs.size();) {
            const Face face = jobs[j].face;
            const std::string& family = config.families[face.family];
            std::vector<bool> covered;
            std::string ignored;
            ocrrender::FaceCovers(family, face.bold, face.italic, unicode, &covered, &ignored);
            std::vector<std::string> drawn;
            std::vector<char32_t> coveredPoints;
            for (std::size_t k = 0; k < characters.size(); ++k)
                if (covered[k] && !characters[k].empty()) {
                    drawn.push_back(characters[k]);
                    coveredPoints.push_back(unicode[k]);
                }
            // Words whose letters the face draws itself, so no glyph comes from a fallback font.
            std::sort(coveredPoints.begin(), coveredPoints.end());
            std::vector<std::u32string> faceWords;
            for (const std::u32string& w : words) {
                bool drawable = true;
                for (char32_t c : w)
                    drawable = drawable && std::binary_search(coveredPoints.begin(), coveredPoints.end(), c);
                if (drawable) faceWords.push_back(w);
            }
            const std::uint64_t faceKey =
                Hash({config.seed, std::hash<std::string>{}(family), static_cast<std::uint64_t>(face.bold),
                      static_cast<std::uint64_t>(face.italic)});
            for (int cap : config.capHeights) {
                ocrrender::RenderOptions options;
                options.family = family;
                options.bold = face.bold;
                options.italic = face.italic;
                options.dpi = 72;
                options.sizePoints = cap / 0.7;
                options.text = PageText(Hash({faceKey, static_cast<std::uint64_t>(cap)}), config.linesPerPage,
                                        faceWords, drawn, capital);
                ocrrender::RenderedPage page;
                if (!ocrrender::RenderPage(options, &page, &ignored)) continue;
                for (const ocrrender::BoxRow& line : page.boxes) {
                    if (line.level != 4) continue;
                    const int x0 = std::max(0, line.left - 3), y0 = std::max(0, line.top - 3);
                    const int x1 = std::min(page.width - 1, line.left + line.width + 2);
                    const int y1 = std::min(page.height - 1, line.top + line.height + 2);
                    GrayImage crop;
                    crop.width = x1 - x0 + 1;
                    crop.height = y1 - y0 + 1;
                    for (int y = y0; y <= y1; ++y)
                        crop.pixels.insert(
                            crop.pixels.end(),
                            page.gray.begin() + static_cast<std::ptrdiff_t>(y) * page.width + x0,
                            page.gray.begin() + static_cast<std::ptrdiff_t>(y) * page.width + x1 + 1);
                    std::vector<LabelledBox> boxes;
                    for (const ocrrender::BoxRow& g : page.boxes)
                        if (g.level == 6 && g.block == line.block && g.line == line.line) {
                            const std::uint16_t k = ClassOfText(g.text, characters);
                            if (k == 0xFFFF) continue;
                            boxes.push_back(LabelledBox{g.left - x0, g.top - y0, g.left + g.width - 1 - x0,
                                                        g.top + g.height - 1 - y0, k});
                        }
                    for (std::size_t v = 0; v < std::size(kVariants); ++v) {
                        const Variant& variant = kVariants[v];
                        if (variant.morph < 0 && cap < 14) continue;  // thinning erases small print
                        if (variant.heavy && !config.strictSet) continue;
                        const std::uint64_t lineKey =
                            Hash({faceKey, static_cast<std::uint64_t>(cap),
                                  static_cast<std::uint64_t>(line.block * 1000 + line.line), v});
                        std::vector<LabelledBox> placed = boxes;
                        GrayImage image = variant.degrees != 0 ? Turn(crop, variant.degrees, &placed) : crop;
                        if (variant.blur) Blur(&image);
                        const std::vector<std::uint8_t> ink = Binarise(image, variant, lineKey);
                        std::vector<int> boxInk;
                        for (const LabelledBox& b : placed)
                            boxInk.push_back(InkInside(ink, image.width, image.height, b));
                        if (config.wholeGlyphs && v < 3)
                            for (std::size_t b = 0; b < placed.size(); ++b) {
                                GlyphSample sample;
                                if (!WholeGlyph(ink, image.width, image.height, placed[b], &sample)) continue;
                                const std::uint64_t h = Hash({lineKey, 0x77686f6c65ull, b});
                                wholes.offer((static_cast<double>(h >> 11) + 0.5) / 9007199254740992.0,
                                             sample);
                            }
                        BitImage bits(ink, image.width, image.height);
                        bool crowded = false;
                        const std::vector<CutGlyph> glyphs = CutLine(bits.image(), &crowded);
                        cut += glyphs.size();
                        for (std::size_t g = 0; g < glyphs.size(); ++g) {
                            const int k = MatchBox(glyphs[g], image.height, placed, boxInk);
                            if (k < 0) continue;
                            GlyphSample sample;
                            sample.classNumber = static_cast<std::uint16_t>(k);
                            sample.smallPrint = crowded;
                            if (!GlyphFeatures(glyphs[g].width, glyphs[g].height, glyphs[g].bitmap.data(),
                                               sample.features.data()))
                                continue;
                            ++labelled;
                            // Weighted choice by keys log(u) / weight: the largest keys are kept.
                            const std::uint64_t h = Hash({lineKey, g});
                            const double u = (static_cast<double>(h >> 11) + 0.5) / 9007199254740992.0;
                            const bool plainFace = !face.bold && !face.italic;
                            if (!variant.heavy) local[0].offer(std::log(u) / (plainFace ? 2.0 : 1.0), sample);
                            const double hard = (plainFace ? 1.0 : 2.0) * (variant.heavy ? 1.5 : 1.0);
                            local[1].offer(std::log(1 - u + 1e-300) / hard, sample);
                        }
                    }
                }
            }
        }
        std::lock_guard<std::mutex> hold(merging);
        merged[0].merge(local[0]);
        merged[1].merge(local[1]);
        mergedWholes.merge(wholes);
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < std::max(1, threads); ++t)
        workers.emplace_back(work);
    for (std::thread& t : workers)
        t.join();
    pools->sets[0] = merged[0].take();
    pools->sets[1] = merged[1].take();
    // A class whose glyphs the cutting rarely yields whole (a character of separate strokes, the
    // guillemets) learns from its glyph boxes besides.
    const std::vector<GlyphSample> whole = mergedWholes.take();
    for (std::vector<GlyphSample>& set : pools->sets) {
        std::vector<int> count(alphaline::kMaxClasses, 0);
        for (const GlyphSample& g : set)
            ++count[g.classNumber];
        for (const GlyphSample& g : whole)
            if (count[g.classNumber] < kWholeGlyphsAClass) {
                ++count[g.classNumber];
                set.push_back(g);
                ++pools->wholes;
            }
    }
    pools->cut = cut;
    pools->labelled = labelled;
    return true;
}

}  // namespace ocrtrain
