// The Central European word check as the passes use it, and the word-correction class tables.
#include "alphaline_ce/ce_word_check.h"

#include "alphaline_ce/ce_build.h"

namespace alphaline::ce {

const char kRelaxedCorrectionCodes[] =
    "cgoprsuvwxzCGOPSUVWXZ09-_',."
    "\x8A\x8C\x8E\x8F\x9A\x9C\x9E\x9F\xAA\xAF\xBA\xC6\xC7\xC8\xD3\xD4\xD5\xD6\xE6\xE7\xE8\xF3\xF4\xF5\xF6";
const char kCaseBySizeCodes[] =
    "ckopsvwxzCKOPSVWXZ"
    "\x8A\x8C\x8E\x8F\x9A\x9C\x9E\x9F\xAA\xAF\xBA\xBF\xC6\xC7\xC8\xD3\xD4\xD5\xD6\xD9\xDA\xDB\xDC\xE6\xE7\xE8"
    "\xF3\xF4\xF5\xF6\xF9\xFA\xFB\xFC";
const char kJoinableMarkCodes[] = "`~!$%^*=[{]};',?/\\\"|";

const std::uint8_t* RelaxedCorrectionClasses() {
    return BuildTables().relaxedCorrection;
}
const std::uint8_t* CaseBySizeClasses() {
    return BuildTables().caseBySize;
}
const std::uint8_t* JoinableMarkClasses() {
    return BuildTables().joinableMarks;
}

namespace {

std::int32_t isBuildWord(const LineRecognitionContext*, const char* word) {
    return IsLexiconWord(BuildWordList(), word);
}

}  // namespace

// The process holds this single list, constructed on the first call and handed out by reference,
// so mapping or unmapping it changes the answer of both checks here and of listMapped in the word
// passes.
WordListState& BuildWordList() {
    static WordListState list;
    return list;
}

// Maps the 1 or 0 of IsLexiconWord to 1 or -1: a word neither listed nor reducible by its
// language's endings votes against, never neutrally.
std::int32_t LexiconWordVote(const char* word) {
    return IsLexiconWord(BuildWordList(), word) == 1 ? 1 : -1;
}

const WordHooks kWordHooks = {FoldCase1250, isBuildWord};

}  // namespace alphaline::ce
