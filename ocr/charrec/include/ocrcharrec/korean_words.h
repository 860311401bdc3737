// The Korean build of the phrase pass: runs of phrase characters each get their own lattice, and readings
// of a run made of the first two candidates of its characters that split into a dictionary word and a
// listed grammatical ending, or into one or two dictionary words and a root word, join the run's
// candidates. The word lists (ksc_grammar.dat, ksc_rootword.dat) are little-endian: a word area offset W
// at byte 4, cumulative unit counts C[1..25] from byte 8, then words of L units sorted within each length.
#pragma once

#include <cstdint>

#include "ocrcharrec/phrase_pass.h"

namespace ocr {

// 0 found, -1 absent, -2 empty or longer than 25, no list, or no words of that length.
int KoGrammarFind(const std::uint16_t* word);
int KoRootFind(const std::uint16_t* word);
// 0 when the word (2 characters or more) is a Korean dictionary phrase; 1 when its first character's entry
// has no record of its length; else 2 + the longest run of matching characters after the first; -1 for a
// shorter word or a first character without an entry.
int Ph30WordStatus(const std::uint16_t* word);
// 0 when the word (3-29 characters) is a listed ending plus a dictionary phrase (the phrase in `out`);
// -1 otherwise or for a language other than 4.
int KoGrammarSplit(int language, const std::uint16_t* word, std::uint16_t* out);
// 0 when the word (4-19 characters) is one or two dictionary phrases and a listed root of 2-5 characters
// (the word in `out`); -1 otherwise or for a language other than 4.
int KoRootSplit(int language, const std::uint16_t* word, std::uint16_t* out);
// Adds the readings that split into listed words as candidates of the whole run.
void KoWordListRescore(Ph30Lattice* lattice);

// Zero-ended 16-bit strings.
int KoStrLen(const std::uint16_t* s);
std::uint16_t* KoStrCopy(std::uint16_t* dst, const std::uint16_t* src);  // without the ending 0
std::uint16_t* KoStrCopyN(std::uint16_t* dst, const std::uint16_t* src, int n);
int KoStrCompareN(const std::uint16_t* a, const std::uint16_t* b, int n);
const std::uint16_t* KoStrFind(const std::uint16_t* s, const std::uint16_t* t);
std::uint16_t* KoStrAppend(std::uint16_t* dst, const std::uint16_t* src);

}  // namespace ocr
