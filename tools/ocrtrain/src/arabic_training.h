// The Arabic build's training: lines of Arabic words, letter strings, numbers and the Latin the build also
// reads, shaped right to left by the page renderer, cut into letters by the build's own passes and labelled
// with the presentation form each letter takes from its neighbours' joining types. Letters and lam-alef
// feed the letter model (241 classes); pieces that hold one of the 70 ligatures, as the font drew it or as
// the cutting left it, feed the ligature model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script_builds.h"
#include "training_lines.h"

namespace ocrtrain {

std::vector<ScriptSet> ArabicSets();
// The fonts and sizes: the full run's Amiri, Scheherazade, Noto Naskh Arabic and the KACST text faces, or
// Amiri and Noto Naskh Arabic (the reduced one). Noto Sans Arabic, Noto Kufi Arabic and Lateef are never
// drawn.
bool ArabicConfigNamed(const std::string& name, AlphaConfig* config);
// The Kufi and sans display faces the full run draws besides its text faces, every fourth size with the scan
// variants, each class keeping a few of their glyphs beside the text faces' own (none for another run).
std::vector<std::string> ArabicDisplayFaces(const std::string& configName);
bool CollectArabicSamples(const AlphaConfig& config, int threads, ScriptSamples* samples, std::string* error);
// Leaves the Arabic-Indic digit one out of the display faces' letter glyphs: most of those faces draw it as
// the very bar of their alef, and taught from them it outranks the alef of square Kufi print. The text faces
// still teach it.
void LeaveOutDisplayDigitOne(std::vector<GlyphSample>* displayLetters);

// The most a clean line's leaning copy leans by, in pixels a row: each clean line of the full run (text and
// display faces) is also cut leaning left or right by half to all of it; none for another run, so the reduced
// tables stay as they were.
double ArabicLeanOf(const std::string& configName);
// A line (1 ink, rows from the top) whose rows move right by `lean` pixels for every row they lie above its
// middle row (left below it; a negative lean the other way), in a line wide enough to hold them; each glyph
// box widens to the columns its moved rows reach.
struct LeaningLine {
    int width = 0;
    std::vector<std::uint8_t> ink;
    std::vector<LabelledBox> boxes;
};
LeaningLine LeanLine(const std::vector<std::uint8_t>& ink, int width, int height,
                     const std::vector<LabelledBox>& boxes, double lean);

// What a piece of a word stands for: the letter set's class (set 0) or the ligature set's (set 1).
struct ArabicLabel {
    int set = -1;  // -1: nothing the build has a class for
    std::uint16_t classNumber = 0;
};

// The label of `text`, one or more characters of a word in logical order, where the first joins the letter
// before it (`joinsBefore`) and the last the letter after it (`joinsAfter`): a letter's positional form, a
// lam-alef ligature, a ligature of two or three letters in its form, a ligature's own code, or a digit,
// sign or Latin character the build reads.
ArabicLabel LabelOfArabicText(const std::u32string& text, bool joinsBefore, bool joinsAfter);

// Whether each character of a word joins the one before it and the one after it, by the characters'
// joining types (marks are skipped over).
struct Joining {
    bool before = false, after = false;
};
std::vector<Joining> JoiningOfWord(const std::u32string& word);

}  // namespace ocrtrain
