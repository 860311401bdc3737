// The English and second-generation builds' training glyphs: pages of words, numbers and strings of every
// class, cut by the line recognizer's own steps and labelled from the renderer's glyph boxes.
#include "alpha_samples.h"

#include <locale.h>
#include <wctype.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "alphaline/class_tables.h"
#include "alphaline/components.h"
#include "alphaline/glyph_features.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "box_matched_samples.h"
#include "page_render.h"
#include "platform/utf8.h"
#include "training_lines.h"

namespace ocrtrain {

namespace {

// The line recognizer's own steps up to the glyph bitmaps it classifies; `crowded` tells whether the line
// was cleaned first.
bool CutEnglishLine(ocr::OcrImage image, alphaline::ComponentPool* pool, std::uint16_t* labels,
                    bool* crowded) {
    pool->caseFitOnAlloc = true;
    if (!alphaline::InitComponentPool(pool, 100, 50)) return false;
    if (!alphaline::ExtractComponents(pool, labels, image)) return false;
    alphaline::RemoveTinyComponents(pool);
    alphaline::ComponentRecord* G = alphaline::LineGroup(pool);
    if (!G || alphaline::HasNoChildren(G)) return false;
    G->xMin = 32767;
    G->yMin = 32767;
    alphaline::SortComponentsByX(pool, G);
    // Small print is crowded (a component every few pixels): the recognizer cleans such a line, filling
    // small holes in the ink, and labels it again. So does the training, or small print is not taught.
    const int count = alphaline::CheckComponentCount(G);
    *crowded = count != 0;
    if (count == 2) return false;
    if (count == 1) {
        if (!alphaline::CleanAndRelabelLine(pool, labels, image)) return false;
        G = alphaline::LineGroup(pool);
        if (!G || alphaline::HasNoChildren(G)) return false;
    }
    std::uint32_t n = 0;
    alphaline::CountAndThinComponents(pool, G, &n, false);
    std::uint16_t W = 0, H = 0;
    alphaline::MeasureCharacterSize(G, &W, &H);
    alphaline::RemoveOffLineMarks(pool, G, H / 4, H);
    const bool slant = alphaline::DetectSlantFromLabels(pool, labels, image);
    alphaline::MeasureCharacterSize(G, &W, &H);
    alphaline::JoinComponentParts(G, pool, slant, labels, image.header->biWidth, W, H, n);
    alphaline::RemoveOffLineMarks(pool, G, H / 16, H);
    return !alphaline::HasNoChildren(G) && alphaline::BuildGlyphBitmaps(G, labels, image);
}

std::vector<CutGlyph> CutLine(ocr::OcrImage image) {
    bool crowded = false;
    std::vector<CutGlyph> glyphs = GlyphsCutBy(
        [&crowded](ocr::OcrImage line, alphaline::ComponentPool* pool, std::uint16_t* labels) {
            return CutEnglishLine(line, pool, labels, &crowded);
        },
        image);
    for (CutGlyph& g : glyphs)
        g.smallPrint = crowded;
    return glyphs;
}

int InkOf(const CutGlyph& g) {
    return static_cast<int>(std::count(g.bitmap.begin(), g.bitmap.end(), 0));
}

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

// A class with fewer cut glyphs than this is topped up with whole glyph boxes.
constexpr int kWholeGlyphsAClass = 60;
// Hashed with a line's key and a box's number for a glyph taught whole from its pieces ("split").
constexpr std::uint64_t kSplitGlyphKey = 0x73706c6974ull;

// The first box that holds the piece's box, a pixel of slack on each side; -1 for none.
int BoxHolding(const CutGlyph& g, int imageHeight, const std::vector<LabelledBox>& boxes) {
    const int top = imageHeight - 1 - g.box.yMax, bottom = imageHeight - 1 - g.box.yMin;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const LabelledBox& x = boxes[b];
        if (g.box.xMin >= x.left - 1 && g.box.xMax <= x.right + 1 && top >= x.top - 1 &&
            bottom <= x.bottom + 1)
            return static_cast<int>(b);
    }
    return -1;
}

// The build's own cutting, pieces labelled from the glyph boxes, every glyph offered to both sets with
// their own weights.
class BoxMatchedWorker : public LineWorker {
  public:
    BoxMatchedWorker(const AlphaConfig& config, const BoxMatchedLines& lines)
        : config_(config),
          lines_(lines),
          local_{Reservoir(lines.classes, config.samplesPerClass),
                 Reservoir(lines.classes, config.samplesPerClass)},
          wholes_(lines.classes, kWholeGlyphsAClass),
          familyWeights_(config.families.size(), 1.0) {
        for (std::size_t f = 0; f < config.families.size(); ++f)
            for (const auto& [family, weight] : config.familyWeights)
                if (family == config.families[f]) familyWeights_[f] = weight;
        for (const auto& [letters, k] : lines.joined) {
            const std::u32string two = CodePointsOfUtf8(letters);
            if (two.size() != 2) continue;
            const std::uint16_t a = lines.classOfText(Utf8OfCodePoint(two[0]));
            const std::uint16_t b = lines.classOfText(Utf8OfCodePoint(two[1]));
            if (a != 0xFFFF && b != 0xFFFF) touching_.push_back({a, b, k});
        }
    }

    std::vector<LabelledBox> labelLine(const std::vector<ocrrender::BoxRow>& rows) override {
        std::vector<LabelledBox> boxes;
        for (const ocrrender::BoxRow& g : rows)
            if (g.level == 6) {
                std::uint16_t k = lines_.classOfText(g.text);
                for (const auto& [letters, joined] : lines_.joined)
                    if (k == 0xFFFF && letters == g.text) k = joined;
                if (k == 0xFFFF) continue;
                boxes.push_back(LabelledBox{g.left, g.top, g.left + g.width - 1, g.top + g.height - 1, k});
            }
        return boxes;
    }

    void visit(const TrainingLine& line) override {
        const Variant& variant = kVariants[line.variant];
        std::vector<int> boxInk;
        for (const LabelledBox& b : line.boxes)
            boxInk.push_back(InkInside(line.ink, line.width, line.height, b));
        if (config_.wholeGlyphs && line.variant < 3)
            for (std::size_t b = 0; b < line.boxes.size(); ++b) {
                GlyphSample sample;
                if (!WholeGlyph(line.ink, line.width, line.height, line.boxes[b], &sample)) continue;
                wholes_.offer(UnitOfHash(Hash({line.key, 0x77686f6c65ull, b})), sample);
            }
        BitImage bits(line.ink, line.width, line.height);
        const std::vector<CutGlyph> glyphs = lines_.cut(bits.image());
        cut_ += glyphs.size();
        // Per glyph box: the pieces cut wholly inside it, their ink, and whether one of them is the glyph.
        std::vector<int> piecesInside(line.boxes.size(), 0), inkInside(line.boxes.size(), 0);
        std::vector<bool> matched(line.boxes.size(), false);
        for (std::size_t g = 0; g < glyphs.size(); ++g) {
            const int k = touchingClass(glyphs[g], line, boxInk);
            if (config_.splitGlyphsWhole) {
                const int b = BoxHolding(glyphs[g], line.height, line.boxes);
                if (b >= 0) {
                    ++piecesInside[b];
                    inkInside[b] += InkOf(glyphs[g]);
                    if (k == line.boxes[b].classNumber) matched[b] = true;
                }
            }
            if (k < 0) continue;
            GlyphSample sample;
            sample.classNumber = static_cast<std::uint16_t>(k);
            sample.smallPrint = glyphs[g].smallPrint;
            if (!GlyphFeatures(glyphs[g].width, glyphs[g].height, glyphs[g].bitmap.data(),
                               sample.features.data()))
                continue;
            ++labelled_;
            offer(line, variant, UnitOfHash(Hash({line.key, g})), sample);
        }
        // A glyph the cutting left in pieces, none of which is the glyph, is what the build's joining passes
        // classify once they put the pieces together: it is taught whole.
        for (std::size_t b = 0; config_.splitGlyphsWhole && b < line.boxes.size(); ++b) {
            if (matched[b] || piecesInside[b] < 2 || 4 * inkInside[b] < 3 * boxInk[b]) continue;
            GlyphSample sample;
            if (!WholeGlyph(line.ink, line.width, line.height, line.boxes[b], &sample)) continue;
            offer(line, variant, UnitOfHash(Hash({line.key, kSplitGlyphKey, b})), sample);
        }
    }

    void mergeInto(Reservoir merged[2], Reservoir* wholes, SamplePools* pools) {
        merged[0].merge(local_[0]);
        merged[1].merge(local_[1]);
        wholes->merge(wholes_);
        pools->cut += cut_;
        pools->labelled += labelled_;
    }

  private:
    struct Touching {
        std::uint16_t first, second, taughtAs;
    };

    // The class a cut glyph is taught as: a glyph holding two neighbouring boxes whole is the pair's
    // joined class or nothing; any other is matched to the one box it covers.
    // Offers a glyph to both sets, by weighted choice with keys log(u) / weight: the largest keys are kept.
    void offer(const TrainingLine& line, const Variant& variant, double u, const GlyphSample& sample) {
        const bool plainFace = !line.face.bold && !line.face.italic;
        const double family = familyWeights_[static_cast<std::size_t>(line.face.family)];
        if (!variant.heavy) local_[0].offer(std::log(u) / ((plainFace ? 2.0 : 1.0) * family), sample);
        const double hard = (plainFace ? 1.0 : 2.0) * (variant.heavy ? 1.5 : 1.0) * family;
        local_[1].offer(std::log(1 - u + 1e-300) / hard, sample);
    }

    int touchingClass(const CutGlyph& g, const TrainingLine& line, const std::vector<int>& boxInk) const {
        if (lines_.touchingLeftOut) {
            const std::vector<std::size_t> held =
                BoxesHeldWhole(g, line.ink, line.width, line.height, line.boxes, boxInk);
            if (held.size() >= 2) {
                if (held.size() != 2 || held[1] != held[0] + 1) return -1;
                for (const Touching& t : touching_)
                    if (t.first == line.boxes[held[0]].classNumber &&
                        t.second == line.boxes[held[1]].classNumber)
                        return t.taughtAs;
                return -1;
            }
        }
        const int k = MatchBox(g, line.height, line.boxes, boxInk, lines_.wholeHeight);
        const std::vector<std::uint16_t>& whole = lines_.wholeHeightClasses;
        if (k >= 0 && !lines_.wholeHeight && std::find(whole.begin(), whole.end(), k) != whole.end())
            return MatchBox(g, line.height, line.boxes, boxInk, true) == k ? k : -1;
        return k;
    }

    const AlphaConfig& config_;
    const BoxMatchedLines& lines_;
    std::vector<Touching> touching_;
    Reservoir local_[2];
    Reservoir wholes_;
    std::vector<double> familyWeights_;  // of each of the configuration's families
    std::uint64_t cut_ = 0, labelled_ = 0;
};

}  // namespace

int MatchBox(const CutGlyph& g, int imageHeight, const std::vector<LabelledBox>& boxes,
             const std::vector<int>& boxInk, bool wholeHeight) {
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
        // Damage moves an edge by a pixel or two, a turn the corners of a tall box by a few more.
        const int slack = 2 + (b.bottom - b.top + 1) / 16;
        if (wholeHeight && (std::abs(top - b.top) > slack || std::abs(bottom - b.bottom) > slack)) continue;
        if (2 * overlap >= area && 2 * overlap >= boxArea && overlap > bestOverlap &&
            4 * InkOf(g) >= 3 * boxInk[&b - boxes.data()]) {
            best = b.classNumber;
            bestOverlap = overlap;
        }
    }
    return best;
}

std::vector<std::size_t> BoxesHeldWhole(const CutGlyph& g, const std::vector<std::uint8_t>& ink, int width,
                                        int height, const std::vector<LabelledBox>& boxes,
                                        const std::vector<int>& boxInk) {
    std::vector<std::size_t> held;
    const int left = g.box.xMin, top = height - 1 - g.box.yMax;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const LabelledBox& box = boxes[b];
        if (boxInk[b] <= 0 || box.right < left || box.left > g.box.xMax || box.bottom < top ||
            box.top > height - 1 - g.box.yMin)
            continue;
        int inside = 0;
        for (int y = 0; y < g.height; ++y) {
            const int row = height - 1 - (g.box.yMin + y);  // the bitmap's bottom row first
            if (row < box.top || row > box.bottom) continue;
            for (int x = 0; x < g.width; ++x) {
                const int column = left + x;
                if (column < box.left || column > box.right || column < 0 || column >= width || row < 0 ||
                    row >= height)
                    continue;
                inside += g.bitmap[static_cast<std::size_t>(y) * g.width + x] == 0 &&
                          ink[static_cast<std::size_t>(row) * width + column] != 0;
            }
        }
        if (10 * inside >= 9 * boxInk[b]) held.push_back(b);
    }
    return held;
}

std::vector<CutGlyph> CutLineInk(const std::vector<std::uint8_t>& ink, int width, int height) {
    if (width <= 0 || height <= 0 || ink.size() != static_cast<std::size_t>(width) * height) return {};
    BitImage bits(ink, width, height);
    return CutLine(bits.image());
}

bool AlphaConfigNamed(const std::string& name, AlphaConfig* config) {
    AlphaConfig c;
    c.name = name;
    if (name == "full") {
        // Trained on the second-generation builds' widened list (with the scan variants, every other size a
        // face), these tables read the held-out PT Sans and PT Mono worse (English pages 0.7 % to 1.4 %
        // characters wrong, PT Mono 0.7 % to 4.1 %: r read p), so the English and alphanumeric builds keep
        // these 25 families, every one at every size.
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

std::vector<CutGlyph> GlyphsOfLine(const alphaline::ComponentRecord* line) {
    std::vector<CutGlyph> glyphs;
    for (const alphaline::ComponentRecord* c = line->firstChild; c; c = c->next) {
        if (c->space || !c->bitmap) continue;
        CutGlyph g;
        g.box = c->box();
        g.width = c->width();
        g.height = c->height();
        g.bitmap.assign(c->bitmap, c->bitmap + static_cast<std::size_t>(g.width) * g.height);
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

std::u32string CodePointsOfUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t u = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k)
            u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += u;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

std::string Utf8OfCodePoint(std::uint32_t u) {
    return platform::utf8Of(u);
}

SampleAlphabet EnglishAlphabet() {
    const alphaline::Profile& profile = alphaline::EnglishProfile();
    SampleAlphabet a;
    for (int k = 0; k < profile.classCount; ++k)
        a.unicode.push_back(alphaline::UnicodeOfCode(profile.classToCode[k]));
    a.words = LoadEnglishWords();
    // The letters the build's one-for-two suggestions read back as the ligatures fi and fl and the
    // touching pairs ll and ti. The ff ligature taught as H read the held-out pages of FreeSerif better
    // (0.9 % to 0.6 % characters wrong) but PT Mono's worse (r read p, 2.1 % to 2.5 %), so it is not taught.
    a.joined = {{"fi", "h"}, {"fl", "A"}, {"ll", "U"}, {"ti", "U"}};
    a.touchingLeftOut = true;
    return a;
}

bool CollectAlphaSamples(const AlphaConfig& config, int threads, SamplePools* pools, std::string* error) {
    return CollectAlphaSamples(config, EnglishAlphabet(), threads, pools, error);
}

std::vector<CutGlyph> GlyphsCutBy(const LineCutting& cutting, ocr::OcrImage image) {
    std::vector<CutGlyph> glyphs;
    std::vector<std::uint16_t> labels(
        static_cast<std::size_t>(image.header->biWidth) * static_cast<std::size_t>(image.header->biHeight),
        0);
    alphaline::ComponentPool pool{};
    if (cutting(image, &pool, labels.data()))
        for (const alphaline::ComponentRecord* c = alphaline::LineGroup(&pool)->firstChild; c; c = c->next) {
            if (c->space || !c->bitmap) continue;
            CutGlyph g;
            g.box = c->box();
            g.width = c->width();
            g.height = c->height();
            g.bitmap.assign(c->bitmap, c->bitmap + static_cast<std::size_t>(g.width) * g.height);
            glyphs.push_back(std::move(g));
        }
    alphaline::FreeComponentPool(&pool);
    return glyphs;
}

bool CollectBoxMatchedSamples(const AlphaConfig& config, const BoxMatchedLines& lines, int threads,
                              SamplePools* pools, std::string* error) {
    *pools = SamplePools{};
    Reservoir merged[2] = {Reservoir(lines.classes, config.samplesPerClass),
                           Reservoir(lines.classes, config.samplesPerClass)};
    Reservoir mergedWholes(lines.classes, kWholeGlyphsAClass);
    const bool drawn = DrawTrainingLines(
        config, lines.source, threads, [&] { return std::make_unique<BoxMatchedWorker>(config, lines); },
        [&](LineWorker& w) { static_cast<BoxMatchedWorker&>(w).mergeInto(merged, &mergedWholes, pools); },
        &pools->faces, error);
    if (!drawn) return false;
    pools->sets[0] = merged[0].take();
    pools->sets[1] = merged[1].take();
    // A class whose glyphs the cutting rarely yields whole (a character of separate strokes, the
    // guillemets) learns from its glyph boxes besides.
    const std::vector<GlyphSample> whole = mergedWholes.take();
    for (std::vector<GlyphSample>& set : pools->sets)
        pools->wholes += TopUpClasses(whole, lines.classes, kWholeGlyphsAClass, &set);
    return true;
}

bool CollectAlphaSamples(const AlphaConfig& config, const SampleAlphabet& alphabet, int threads,
                         SamplePools* pools, std::string* error) {
    // A class without a character keeps an empty text, which no glyph box carries.
    std::vector<std::string> characters;
    BoxMatchedLines lines;
    LineSource& source = lines.source;
    for (std::uint32_t u : alphabet.unicode) {
        characters.push_back(u ? Utf8OfCodePoint(u) : std::string());
        source.characters.push_back(u ? u : 0x20);
    }
    const Capitals capital(alphabet.dottedCapitalI);
    source.faceText = [&](const std::vector<bool>& covered) -> LineSource::PageText {
        std::vector<std::string> drawn;
        std::vector<char32_t> coveredPoints;
        for (std::size_t k = 0; k < characters.size(); ++k)
            if (covered[k] && !characters[k].empty()) {
                drawn.push_back(characters[k]);
                coveredPoints.push_back(source.characters[k]);
            }
        // Words whose letters the face draws itself, so no glyph comes from a fallback font.
        std::sort(coveredPoints.begin(), coveredPoints.end());
        std::vector<std::u32string> faceWords;
        for (const std::u32string& w : alphabet.words) {
            bool drawable = true;
            for (char32_t c : w)
                drawable = drawable && std::binary_search(coveredPoints.begin(), coveredPoints.end(), c);
            if (drawable) faceWords.push_back(w);
        }
        return [&capital, drawn, faceWords](std::uint64_t seed, int lines) {
            return PageText(seed, lines, faceWords, drawn, capital);
        };
    };
    lines.classes = alphaline::kMaxClasses;
    lines.classOfText = [&](const std::string& text) { return ClassOfText(text, characters); };
    lines.cut = alphabet.cut ? alphabet.cut : &CutLine;
    lines.wholeHeight = alphabet.wholeHeight;
    for (const std::string& letter : alphabet.wholeHeightLetters) {
        const std::uint16_t k = ClassOfText(letter, characters);
        if (k != 0xFFFF) lines.wholeHeightClasses.push_back(k);
    }
    for (const auto& [letters, reading] : alphabet.joined) {
        const std::uint16_t k = ClassOfText(reading, characters);
        if (k != 0xFFFF) lines.joined.emplace_back(letters, k);
    }
    lines.touchingLeftOut = alphabet.touchingLeftOut;
    return CollectBoxMatchedSamples(config, lines, threads, pools, error);
}

}  // namespace ocrtrain
