// The phrase dictionaries of the CJK phrase passes (phbig30.dat, phgbk30.dat, phjis30.dat, phksc30.dat)
// with the code table of their language (tab_b5.dat, tab_gb.dat, tab_jp.dat, tab_ks.dat) and, for Korean,
// the two word lists (ksc_grammar.dat, ksc_rootword.dat). A dictionary file is big-endian: an entry count
// N, N offsets into the record area, then records of one length byte B and B bytes of UTF-16 units (the
// phrase after its first character); the entry is the first character. Each build (Chinese, Japanese,
// Korean) keeps one dictionary of its own. Files are checked when they are mapped: one whose offsets,
// records or counts leave the file does not load.
#pragma once

#include <cstdint>

#include "ocrcore/data_file_map.h"

namespace ocr {

struct Ph30Dictionary {
    DataFileMap file;
    std::uint32_t count = 0;  // entries of the offset table
    const std::uint8_t* offsets = nullptr;
    const std::uint8_t* records = nullptr;
    std::uint32_t recordBytes = 0;
    DataFileMap grammar, roots;  // Korean word lists
    DataFileMap codeTable;
    int languageIndex = 0;           // 1 Big5, 2 GB, 3 Shift-JIS, 4 KS X 1001; 0 none loaded
    std::uint16_t outputScript = 0;  // 0x10 traditional, 0x20 simplified (Chinese lines)
};

// The dictionary of each build.
Ph30Dictionary& Ph30ChineseDictionary();
Ph30Dictionary& Ph30JapaneseDictionary();
Ph30Dictionary& Ph30KoreanDictionary();

// Maps the dictionary of languageIndex 1-4 (for 4 also the word lists) and its code table: 1 loaded or
// already loaded (an index outside 1-4 loads nothing), 0 when a file is missing or damaged.
int Ph30Load(Ph30Dictionary* dictionary, int languageIndex);
void Ph30Unload(Ph30Dictionary* dictionary);
// The Japanese form, which resets the language index only when a dictionary was mapped.
void Ph30UnloadJapanese(Ph30Dictionary* dictionary);

// Entry of a phrase's first character times 4 (kana, CJK ideographs, Hangul), or -1.
int Ph30FirstCharEntry(std::uint16_t unicode);
// The records of an entry: [begin, end) of the record area; false when it has none.
bool Ph30EntryRecords(const Ph30Dictionary& dictionary, std::uint16_t first, const std::uint8_t** begin,
                      const std::uint8_t** end);
// Whether the zero-ended Unicode phrase (2 characters or more) is a phrase of the dictionary.
bool Ph30Contains(const Ph30Dictionary& dictionary, const std::uint16_t* phrase);
int Ph30CompareBytes(const std::uint8_t* a, const std::uint8_t* b, int n);
// 0 for the characters of phrases (CJK ideographs and their extensions, kana, U+3005, Hangul, private
// use), 1 for every other character.
int IsNonPhraseChar(std::uint16_t unicode);

// The check a dictionary file passes when it is mapped.
bool Ph30FileFits(const std::uint8_t* bytes, std::uint32_t size);
// The check a Korean word list passes: its word area and the 25 cumulative counts lie in the file.
bool KoWordListFits(const std::uint8_t* bytes, std::uint32_t size);

}  // namespace ocr
