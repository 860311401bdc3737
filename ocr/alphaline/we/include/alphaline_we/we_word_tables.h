// The Western European word-correction classes as code lists (code page 1252), from which the build's
// class tables are made: letters whose correction threshold is relaxed, letters whose case only size
// tells, and marks that may stand for a letter joining a word.
#pragma once

namespace alphaline::we {

inline constexpr char kRelaxedCorrectionCodes[] =
    "cgoprsuvwxzCGOPSUVWXZ09-_',."
    "\xD2\xD3\xD4\xD5\xD6\xD8\xDE\xF2\xF3\xF4\xF5\xF6\xF8\xFE";
inline constexpr char kCaseBySizeCodes[] =
    "ckopsvwxzCKOPSVWXZ"
    "\xC7\xD2\xD3\xD4\xD5\xD6\xD8\xDE\xE7\xF2\xF3\xF4\xF5\xF6\xF8\xFE";
inline constexpr char kJoinableMarkCodes[] = "`~!$%^*=[{]};',?/\\\"|";

// The numbers of word correction (the build's PassTables): letters kept of a word text and the longest
// word corrected.
inline constexpr int kWordTextLimit = 31;
inline constexpr int kCorrectableLength = 30;

}  // namespace alphaline::we
