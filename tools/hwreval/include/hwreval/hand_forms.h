// Forms drawn by hand for evaluation only (data/hand_forms.txt): kana, print letters and digits, and the
// small letters of joined writing, written independently of every stroke source the data builder reads, so
// the sets made of them measure writing by another hand. The builder never reads the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hwrdata/ink.h"
#include "hwrdata/source_char.h"
#include "hwreval/word_samples.h"

namespace hwreval {

enum class HandKind { Kana, Print, Joined };

// A point the pen passes through, in a 100 x 100 cell, y down; at a corner the path turns sharply.
struct HandPoint {
    double x = 0, y = 0;
    bool corner = false;
};
using HandStroke = std::vector<HandPoint>;

struct HandForm {
    char32_t code = 0;
    HandKind kind = HandKind::Print;
    std::string name;
    std::vector<HandStroke> strokes;  // in writing order
    std::vector<HandStroke> after;    // joined letters: dots and bars written once the word's stroke is done
};

// The pen's path through a stroke's points: a smooth curve between corners, sampled closely.
hwrdata::Stroke drawOut(const HandStroke& stroke);

// The file hwreval reads by default.
std::string defaultHandFormsPath();

// Parses the forms file; nullopt and `error` (with the line number) for a line it cannot read.
std::optional<std::vector<HandForm>> parseHandForms(const std::string& text, std::string* error);
std::optional<std::vector<HandForm>> readHandForms(const std::string& path, std::string* error);

enum class HandSet { Kana, Latin, Digits };

// The characters of a set as source characters in the builder's 1000-unit box: every kana, letter or digit
// form, and for kana also the small kana (the plain one drawn at about half size in the cell's lower part)
// and the kana with voicing marks (the plain one with the marks at its upper right). Form names start with
// "hand".
std::vector<hwrdata::SourceChar> handCharacters(const std::vector<HandForm>& forms, HandSet set);

// The ink of a word in the hand forms: print letters written apart, or the joined letters in one stroke
// with dots and bars after the word (or, in a share of the words, each right after its letter, the pen then
// starting the next letter afresh). Each word has its writer: a form for every letter, slant, size, letter
// drift, pen noise and point rate, drawn from `seed`.
hwrdata::IntInk writeHandWord(const std::vector<HandForm>& forms, const std::string& word, bool joined,
                              uint64_t seed, const WordInkSettings& settings);

// Whether every letter of the word has a form of the kind (print or joined).
bool handWritable(const std::vector<HandForm>& forms, const std::string& word, bool joined);

}  // namespace hwreval
