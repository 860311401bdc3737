// Samples of the builds whose cut glyphs are labelled by the one glyph box each covers (the English, the
// second-generation and the Thai builds): every glyph the build's own cutting yields is matched against the
// renderer's glyph boxes and offered to both table sets, set 0 from print with light damage (plain faces
// weighing more), set 1 from the harder mix.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"
#include "training_lines.h"

namespace ocrtrain {

struct CutGlyph {
    alphaline::Box box;  // rows from the bottom
    int width, height;
    std::vector<std::uint8_t> bitmap;  // bottom row first, 0 ink
    bool smallPrint = false;           // of a line so crowded that the recognizer cleans it first
};

// The glyphs of a line's members (space entries and members without a bitmap left out).
std::vector<CutGlyph> GlyphsOfLine(const alphaline::ComponentRecord* line);

struct BoxMatchedLines {
    LineSource source;
    int classes = 0;
    // The class a glyph box's text stands for, 0xFFFF for none.
    std::function<std::uint16_t(const std::string& text)> classOfText;
    // The build's own steps from a line image to the glyph bitmaps it classifies.
    std::vector<CutGlyph> (*cut)(ocr::OcrImage image) = nullptr;
    // A glyph must reach the top and bottom rows of its box: a letter is taught only with all its marks.
    bool wholeHeight = false;
    // Classes that must reach them whatever `wholeHeight` says.
    std::vector<std::uint16_t> wholeHeightClasses;
    // Glyph boxes of two letters (a ligature) and pairs of touching letters taught as one class: the
    // letters, UTF-8, and the class. A glyph that holds two boxes whole and is no such pair is left out
    // when `touchingLeftOut` (it is no one letter, whichever box it covers most).
    std::vector<std::pair<std::string, std::uint16_t>> joined;
    bool touchingLeftOut = false;
};

// The boxes of `boxes` whose ink the piece holds almost all of (`ink` the line's, 1 for ink, rows from the
// top; `boxInk` the ink inside each box), in order.
std::vector<std::size_t> BoxesHeldWhole(const CutGlyph& g, const std::vector<std::uint8_t>& ink, int width,
                                        int height, const std::vector<LabelledBox>& boxes,
                                        const std::vector<int>& boxInk);

// The class of the glyph box a piece matches: each covers at least half of the other (the box grown by a
// pixel, as damage moves edges) and the piece holds most of the box's ink, so that one part of a glyph
// of several (the M of the trade mark sign) is not taught as the whole; or -1. With `wholeHeight` the
// piece's top and bottom rows must also lie near the box's, so that a letter whose mark was not joined to
// it (or that took another letter's mark) is not taught as the marked letter. `boxInk` holds the ink
// inside each box.
int MatchBox(const CutGlyph& g, int imageHeight, const std::vector<LabelledBox>& boxes,
             const std::vector<int>& boxInk, bool wholeHeight);

// A build's steps from a line image to its glyphs: `labels` holds width x height zeroed u16, `pool` is
// empty; true with the line record's members holding their glyph bitmaps.
using LineCutting =
    std::function<bool(ocr::OcrImage image, alphaline::ComponentPool* pool, std::uint16_t* labels)>;
// The glyphs one such cutting leaves on the line (space entries left out), its pool freed.
std::vector<CutGlyph> GlyphsCutBy(const LineCutting& cutting, ocr::OcrImage image);

bool CollectBoxMatchedSamples(const AlphaConfig& config, const BoxMatchedLines& lines, int threads,
                              SamplePools* pools, std::string* error);

}  // namespace ocrtrain
