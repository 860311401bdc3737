// The language resources of an OCR mode mask: the line recognizer builds that serve its script, and the
// word list, root list, phrase file with the Korean lists, and double-byte code table mapped from the OCR
// data directory. Process-wide state; callers hold the OCR front's engine lock around load, use and unload.
//
// Every offset read from a mapped file is checked against the mapping first: a file too short for its
// header does not load (the look-ups then answer -2), and a group or record reaching past the end is
// treated as absent.
#pragma once

#include <cstdint>

#include "langres/file_mapping.h"
#include "langres/u16_string.h"

namespace langres {

// The phrase file in use: the mapping, its entry count, offset table and record area.
struct PhraseFileContext {
    MappedSlot file;
    std::uint32_t count = 0;
    const std::uint8_t* offsets = nullptr;
    const std::uint8_t* records = nullptr;
};

struct LanguageResources {
    std::uint16_t loadedLanguage = 0;  // OcrLoadedLanguage
    bool buildStarted[10] = {};
    MappedSlot dictionary;
    MappedSlot rootList;
    PhraseFileContext phrases;
    MappedSlot grammar;
    MappedSlot codeTable;
};

// The one instance.
LanguageResources& languageResources();

int OcrLoadLanguage(std::uint32_t modeMask);
int OcrUnloadLanguage();
int LexiconFilesLoad(int languageId);
int LexiconFilesUnload();
int PhraseFilesLoad(PhraseFileContext& context, int languageId);
void PhraseFilesUnload(PhraseFileContext& context);
int OcrCodeTableLoad(int languageId);
void OcrCodeTableUnload();

std::uint8_t CodePageToLower(int languageId, std::uint8_t byte);
int IsDictionaryWord(int languageId, const char* word, std::uint16_t flagMask);
int IsRootWord(int languageId, const char* word, std::uint16_t flagMask);
int Ph30FirstCharIndex(U16 unit);
int PhraseLookup(const U16* word);
int GrammarWordLookup(const U16* word);
int RootWordLookupWide(const U16* word);

// The fixed-width words of one length in a mapped list, as the look-ups read them.
struct WordGroup {
    const std::uint8_t* words = nullptr;  // first word (8-bit: L bytes each; 16-bit: L little-endian units)
    int count = 0;
    bool damaged = false;                 // the header points outside the file
    const std::uint8_t* flags = nullptr;  // flagged 8-bit lists: one 16-bit flag word per word
};

// The length-L words of an 8-bit list; `flagged` reads the layout of the English list.
WordGroup wordGroup8(const MappedSlot& list, int length, bool flagged);
// The length-L words of a 16-bit list (length 1 from the start of the word area).
WordGroup wordGroup16(const MappedSlot& list, int length);
// Longest length that a 16-bit list's header gives room for: (header word 1) / 4 - 2; 0 when unreadable.
int longestWideLength(const MappedSlot& list);
// Records of the phrase file that begin with `first`: [begin, end) inside the mapping; false without any.
bool phraseRecords(U16 first, const std::uint8_t*& begin, const std::uint8_t*& end);

// Reads a 16-bit little-endian unit of a list entry.
inline U16 wideUnit(const std::uint8_t* p, int i) {
    return static_cast<U16>(p[2 * i] | (p[2 * i + 1] << 8));
}

}  // namespace langres
