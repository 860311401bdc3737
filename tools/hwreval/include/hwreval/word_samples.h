// Held-out English word samples: lower-case words that the recogniser's dictionary steps can reach,
// written as ink in Hershey print (letters apart) and script (letters joined where their ends meet) by
// synthetic writers, and drawn to PNG for an OCR peer. The glyphs are the fonts the letter templates come
// from, so the figures measure the word pipeline, not real handwriting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hwrdata/augment.h"
#include "hwrdata/hershey.h"
#include "hwrdata/ink.h"

namespace hwreval {

enum class WordStyle { Print, Script };
const char* wordStyleName(WordStyle style);

// Words of the list (one a line) that are ASCII lower case of 2 to 12 letters and pass `reachable`, in
// list order, at most `limit` of them spread evenly over the list.
template <typename Reachable>
std::vector<std::string> pickWords(const std::vector<std::string>& list, Reachable reachable, size_t limit);

struct WordInkSettings {
    uint64_t seed = 0x574F52445348ull;  // held out
    double slant = 0.25;                // shear, both directions
    double scaleMin = 0.8, scaleMax = 1.2;
    double drift = 0.04;   // each letter moved on its own, in letter heights
    double jitter = 0.01;  // pen noise, in letter heights
    // How much of each point's noise carries on to the next one. A hand's tremor is slow beside a pad's
    // point rate, so the noise wanders rather than zigzagging from one point to the next.
    double jitterCarry = 0.9;
    double deferShare = 0.5;  // dots and bars written after the word
    // Script: a letter that starts away from the join (a, c, d, e, g, o, q, w) is reached without
    // lifting the pen, as a hand writes it; off, the pen lifts there as the font's plotter does.
    bool bridgeJoins = false;
};

// The ink of `word` in the font's glyphs (ASCII order from the space), y down, about 120 units a letter.
// Print: letters apart; script: a letter's last stroke joined to the next letter's first where they meet.
hwrdata::IntInk writeWord(const std::vector<hwrdata::HersheyGlyph>& font, const std::string& word,
                          WordStyle style, uint64_t seed, const WordInkSettings& settings);

// How a writer's pen turns strokes in font units into writing-area ink: the slant (shear about y = 0), the
// writing-area units a font unit, the spread of the pen noise and the distance between pen points (font
// units), and a lift added to y before scaling.
struct PenWay {
    double slant = 0, scale = 1, sigma = 0, step = 1, rise = 0;
};

// The pen's ink of the strokes: noise that wanders (`settings.jitterCarry`), points every `pen.step`, the
// whole moved to start at (60, 60) of the writing area.
hwrdata::IntInk penInk(const hwrdata::Strokes& strokes, const PenWay& pen, hwrdata::Random& random,
                       const WordInkSettings& settings);

// Draws ink as black lines on white into a PNG file; false when it cannot be written.
bool drawInkPng(const hwrdata::IntInk& ink, const std::string& path);

template <typename Reachable>
std::vector<std::string> pickWords(const std::vector<std::string>& list, Reachable reachable, size_t limit) {
    std::vector<std::string> fit;
    for (const std::string& w : list) {
        if (w.size() < 2 || w.size() > 12) continue;
        bool lower = true;
        for (char c : w)
            lower = lower && c >= 'a' && c <= 'z';
        if (lower && reachable(w)) fit.push_back(w);
    }
    if (fit.size() <= limit) return fit;
    std::vector<std::string> out;
    for (size_t i = 0; i < limit; ++i)
        out.push_back(fit[i * fit.size() / limit]);
    return out;
}

}  // namespace hwreval
