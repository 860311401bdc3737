// Training cells of the CJK classifiers: every class's character drawn by FreeType in every training font
// that has it, at 14-64 pixels, damaged as print is damaged (threshold, thinning and thickening, blur and
// re-threshold, specks, a small skew and a change of aspect), cropped to its ink as the line recognizers
// crop their cells, and turned into the 640-value feature map by the engine's own normalisation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glyph_render.h"
#include "ocrtrain/cjk_classes.h"

namespace ocrtrain {

using FeatureMap = std::array<std::uint8_t, 640>;

// A cell cropped to its ink: rows from the top, one byte a pixel, 1 ink.
struct InkCell {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

struct Damage {
    int pixels = 32;         // the em
    double skewDegrees = 0;  // a turn, counter-clockwise
    double aspect = 1;       // width scale
    int threshold = 128;     // gray below it is ink
    int morph = 0;           // -1 one pixel thinner, +1 thicker
    bool blur = false;       // blurred and thresholded again
    double speckle = 0;      // share of pixels flipped inside the cell
};

// The fonts of one file's training: CJK families, and Latin families for letters, digits and ASCII symbols.
struct CjkFontSet {
    std::vector<std::string> families;
    std::vector<std::string> latinFamilies;
};

struct CjkSampleConfig {
    std::string name;
    CjkFontSet fonts;
    int variants = 8;             // cells a class and font
    int minPixels = 14;           // the smallest em drawn
    double firstBlockWeight = 1;  // of the first CJK block in the fit (CjkFitOptions)
    bool weighWithin = false;     // the fit's recipe (CjkFitOptions)
    bool nearFirstBlock = false;  // the fit's memberships (CjkFitOptions)
    double shrinkage = 0.01;
    double medianTarget = 1200;
    int maxTemplates = 8;
    int refinePasses = 0;
    int classLimit = 0;   // classes of the first CJK block trained (0: all), for the reduced run
    int cleanPixels = 0;  // nonzero: one clean cell a class and face at this size (held-out checks)
    std::uint64_t seed = 0x43a5eed;
};

// The Debian package of a training or held-out family, for the error that names it.
std::string PackageOfFamily(const std::string& family);

// Draws one cell: false when the face has no glyph for the class or the damage left no ink.
class GlyphDrawer;
bool DrawCell(const GlyphDrawer& drawer, int face, const CjkClass& cls, const Damage& damage,
              std::uint64_t seed, InkCell* cell);

// The damage of variant v of a class drawn in a face (from the seed only), its em spread over minPixels
// to 64 px.
Damage DamageOf(std::uint64_t seed, int v, int variants, int minPixels = 14);

struct CjkSamples {
    std::vector<FeatureMap> features;
    std::vector<std::uint16_t> classes;  // of each feature map
    int classesDrawn = 0;                // classes with at least one cell
};

// Draws the cells of every class the configuration trains, with `threads` threads; the result does not
// depend on their number. False with `error` set when a family is missing (naming its package).
bool CollectCjkSamples(ocr::CjkDataFile file, const std::vector<CjkClass>& classes,
                       const CjkSampleConfig& config, int threads, CjkSamples* samples, std::string* error);

// The engine's normalisation and feature map of a cell.
void CellFeatures(const InkCell& cell, FeatureMap* features);

// Whether class `c` of the file is trained by a configuration with that class limit.
bool TrainsClass(const ocr::CjkClassifierLayout& layout, int classLimit, std::uint32_t c);

// Opens the families' faces once (one drawer a thread).
class GlyphDrawer {
  public:
    bool Open(const std::vector<std::string>& families, std::string* error);
    int faces() const;
    bool Covers(int face, std::uint32_t codePoint) const;
    bool Draw(int face, std::uint32_t codePoint, int pixels, int margin, ocrrender::GrayGlyph* glyph) const;

  private:
    std::vector<std::unique_ptr<ocrrender::GlyphFace>> faces_;
};

}  // namespace ocrtrain
