// Training glyphs of the alphabetic classifier: lines of words drawn by the page renderer in many fonts,
// faces and sizes, damaged as scans damage print, cut into the pieces the line recognizer classifies and
// labelled from the renderer's glyph boxes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace ocrtrain {

struct CutGlyph;

struct GlyphSample {
    std::array<std::uint8_t, alphaline::kFeatureLength> features;
    std::uint16_t classNumber;  // of the build's classes
    bool smallPrint = false;    // cut from a line so crowded that the recognizer cleans it first
};

// What a run draws: each class's character and the words its pages are made of.
struct SampleAlphabet {
    std::vector<std::uint32_t> unicode;  // a class; 0 for a class without a character to draw
    std::vector<std::u32string> words;
    bool dottedCapitalI = false;  // i capitalises to İ and ı to I (Turkish)
    // The build's own steps from a line to its glyphs (null: the English build's), and whether a glyph
    // must reach the top and bottom of its box (BoxMatchedLines).
    std::vector<CutGlyph> (*cut)(ocr::OcrImage image) = nullptr;
    bool wholeHeight = false;
    // Letters taught only from glyphs that reach the top and bottom of their box, whatever `wholeHeight`
    // says.
    std::vector<std::string> wholeHeightLetters;
    // Letters drawn as one glyph (the ligature fi) or touching (a close ll) that the build's word suggestions
    // spell out again from one letter: the letters and the letter they are taught as (BoxMatchedLines).
    std::vector<std::pair<std::string, std::string>> joined;
    bool touchingLeftOut = false;  // glyphs that hold two boxes whole and are not `joined` are not taught
};

// The English build's 98 classes over the system's English word list.
SampleAlphabet EnglishAlphabet();

// Which fonts, sizes and damage a run draws; the full run and the reduced one differ only here.
struct AlphaConfig {
    std::string name;
    std::vector<std::string> families;
    std::vector<int> capHeights;  // pixels
    int linesPerPage = 10;
    int samplesPerClass = 2500;  // kept a class and a table set, drawn evenly from everything cut
    std::uint64_t seed = 0x5eed0a1fa;
    bool strictSet = true;     // draw the heavier damage that only the second English set learns from
    bool wholeGlyphs = false;  // top up classes that the cutting rarely yields with whole glyph boxes
    bool scanDamage = false;   // draw the scan variants too (kVariants)
    // Teach small print doubled as well, binarised as the page road binarises a block of it (DoubledInk).
    bool doubledSmallPrint = false;
    // Ask the fit to part the look-alikes the reading passes cannot (LookAlikeMargins: same-shape case
    // pairs, small letters and their marked forms, j and J); the second-generation builds only.
    bool lookAlikeMargins = false;
    // Each face draws every sizeStride-th of the sizes, the faces in turn starting one size on, so that a
    // long list of faces costs what a short one drawn at every size does and every size is still drawn.
    int sizeStride = 1;
    // Families of `families` drawn in their italic face alone: italic designs whose upright faces the
    // tables are not to learn.
    std::vector<std::string> italicOnly;
    // Families of `families` whose glyphs a class keeps this many times as often as another face's (a
    // design few of the faces share); every other family weighs 1.
    std::vector<std::pair<std::string, double>> familyWeights;
    // A glyph that the build's cutting leaves in two or more pieces, none of them the glyph, is taught whole
    // as well (what the build's joining passes classify); the build-matched runs only.
    bool splitGlyphsWhole = false;
};

bool AlphaConfigNamed(const std::string& name, AlphaConfig* config);

// Leaves the comma-separated families out of the configuration's list; a name that is not in the list,
// or a list that would leave no family, is an error.
bool HoldOutFamilies(const std::string& list, AlphaConfig* config, std::string* error);

// Glyphs of the two English sets: set 0 from print with light damage, set 1 (the strict re-match) from a
// harder mix: bold and italic faces weigh more, and heavier damage joins in.
struct SamplePools {
    std::vector<GlyphSample> sets[2];
    std::uint64_t cut = 0;       // pieces cut from the lines
    std::uint64_t labelled = 0;  // of them, those that match one glyph's box
    std::uint64_t wholes = 0;    // whole glyph boxes added to classes that the cutting rarely yields
    int faces = 0;               // font faces drawn
};

bool CollectAlphaSamples(const AlphaConfig& config, int threads, SamplePools* pools, std::string* error);
bool CollectAlphaSamples(const AlphaConfig& config, const SampleAlphabet& alphabet, int threads,
                         SamplePools* pools, std::string* error);

// The pieces of a line image (ink 1, top row first) after the recognizer's clean-up and joining, before
// classification; none when the image's size does not match its pixels.
std::vector<CutGlyph> CutLineInk(const std::vector<std::uint8_t>& ink, int width, int height);

// The UTF-8 text of one code point.
std::string Utf8OfCodePoint(std::uint32_t c);
// The code points of UTF-8 text (no check of the bytes: the text comes from the trainer's own pages).
std::u32string CodePointsOfUtf8(const std::string& text);

// One glyph bitmap (bottom row first, 0 ink) to its feature vector, as the classifier takes it.
bool GlyphFeatures(int width, int height, const std::uint8_t* bitmap, std::uint8_t* features);

}  // namespace ocrtrain
