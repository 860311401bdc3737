// The lines every alphabetic trainer learns from: pages of text drawn by the page renderer in each face and
// size of a configuration, every line cut out and damaged as scans damage print, then handed to the build's
// own cutting through a worker of the trainer. Every random choice comes from a hash of the run's seed and
// where the choice is made (face, size, line, variant), and a class keeps the glyphs with the largest hashed
// keys, so the result does not depend on the number of threads or their order.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "alpha_samples.h"
#include "foundation/bitmap_ptr.h"
#include "ocrcore/ocr_image.h"
#include "page_render.h"

namespace ocrtrain {

std::uint64_t Hash(std::initializer_list<std::uint64_t> parts);
// A hash as a number in (0, 1).
double UnitOfHash(std::uint64_t h);

struct Face {
    int family;
    bool bold, italic;
};

// How a clean render is damaged before it is cut: a turn, a blur, the threshold, specks and one pixel of
// thinning (-1) or thickening (+1). Thin strokes that break or vanish (a light face at a small size, a
// light scan) are taught in every font, not only in the few thin ones: the light mix sees thinning and a
// light threshold that breaks the strokes of regular faces. The scan variants add what scanners and phone
// cameras do to print: light that falls off across the line, gray noise before the threshold (ragged edges),
// ink that bleeds, and JPEG compression; only configurations that ask for them draw them
// (AlphaConfig::scanDamage).
struct Variant {
    double degrees;
    bool blur;
    int threshold;
    double speckle;
    int morph;
    bool heavy;           // only in the harder mix of the strict English set
    int unevenLight = 0;  // gray levels the page lightens by from one end of the line to the other
    int noise = 0;        // standard deviation of the gray noise added before the threshold
    int jpegQuality = 0;  // the line written as JPEG at this quality and read back (0: not)
    bool scan = false;    // a scan variant
};
constexpr std::size_t kVariantCount = 18;
extern const Variant kVariants[kVariantCount];

struct GrayImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // top row first, 255 white
    std::uint8_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 255;
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

// A glyph box in image pixels, rows from the top, inclusive; `tag` is the worker's own note of it.
struct LabelledBox {
    int left, top, right, bottom;
    std::uint16_t classNumber;
    std::int32_t tag = 0;
};

// The 1-bit line image the recognizers take: rows bottom-up, 0 bits ink.
struct BitImage {
    foundation::tagBITMAPINFOHEADER header{};
    std::vector<std::uint8_t> bits;
    BitImage(const std::vector<std::uint8_t>& ink, int width, int height);
    ocr::OcrImage image();
};

// Ink pixels inside a box (rows from the top, clamped to the image).
int InkInside(const std::vector<std::uint8_t>& ink, int width, int height, const LabelledBox& b);

// The ink of one glyph box (rows from the top, clipped to the image) as the classifier takes a glyph.
bool WholeGlyph(const std::vector<std::uint8_t>& ink, int width, int height, const LabelledBox& b,
                GlyphSample* sample);

// Every class's glyphs with the largest keys, at most `limit` of them.
class Reservoir {
  public:
    Reservoir(int classes, int limit) : limit_(limit), heaps_(static_cast<std::size_t>(classes)) {}
    void offer(double key, const GlyphSample& sample);
    void merge(Reservoir& other);
    // In class order, and by key within a class.
    std::vector<GlyphSample> take();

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

// Tops up every class of `set` that holds fewer than `least` glyphs from `whole` (class order kept);
// answers how many were added.
std::uint64_t TopUpClasses(const std::vector<GlyphSample>& whole, int classes, int least,
                           std::vector<GlyphSample>* set);

// One damaged rendering of one line, as the build's cutting sees it.
struct TrainingLine {
    Face face;
    int cap;              // the size drawn: cap height in pixels
    std::size_t variant;  // of kVariants
    std::uint64_t key;    // of the face, size, line and variant
    int width, height;
    const std::vector<std::uint8_t>& ink;   // 1 ink, rows from the top
    const std::vector<LabelledBox>& boxes;  // the glyph boxes, turned with the line
};

// What a trainer does with its lines, one worker a thread.
class LineWorker {
  public:
    virtual ~LineWorker() = default;
    // The glyph boxes of one line from its word (level 5) and glyph (level 6) rows, in the line's own
    // pixels; glyphs left out of the answer are not taught.
    virtual std::vector<LabelledBox> labelLine(const std::vector<ocrrender::BoxRow>& rows) = 0;
    virtual void visit(const TrainingLine& line) = 0;
};

// What the pages are made of: the characters a face is asked to cover, and the text of a face's pages.
struct LineSource {
    std::vector<std::uint32_t> characters;
    // The first `letters` of the characters are the script's letters: a face that draws none of them (a
    // family whose italic has only Latin) is left out with a note on stderr, and a family whose only face
    // drawn is such a face is refused.
    std::size_t letters = 0;
    ocrrender::Layout layout = ocrrender::Layout::Lines;
    // For a face that covers `covered` of the characters: the text of one page of `lines` lines.
    using PageText = std::function<std::string(std::uint64_t seed, int lines)>;
    std::function<PageText(const std::vector<bool>& covered)> faceText;
};

// Draws every face (regular, bold, italic where the family has them) and size of the configuration and hands
// each damaged line to a worker; `finish` runs on each worker, one after another, once every face is drawn.
// False with `error` set when a family is not installed, or draws none of the source's letters in its
// regular face (its italic face for an italic-only family).
bool DrawTrainingLines(const AlphaConfig& config, const LineSource& source, int threads,
                       const std::function<std::unique_ptr<LineWorker>()>& makeWorker,
                       const std::function<void(LineWorker&)>& finish, int* faces, std::string* error);

}  // namespace ocrtrain
