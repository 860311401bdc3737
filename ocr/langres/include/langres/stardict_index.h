// The sorted word index of an imported StarDict dictionary ("DE10"): conversion of a StarDict .idx, and the
// look-ups over the index and data file that stay mapped for the process while a dictionary is open.
#pragma once

#include <cstdint>
#include <string>

#include "langres/file_mapping.h"
#include "langres/u16_string.h"

namespace langres {

struct StarDictIndexEntry {
    U16 word[42];
    std::uint32_t offset;
    std::uint32_t size;
    std::uint32_t length;
    // 1 when the index gives an offset and size that do not lie inside the open data file (size is then 0).
    std::uint32_t outside;
};

// 0 written; -1 the source cannot be opened; -3 no memory for the entry table; -2 the target cannot be made.
int StarDictSortIndex(const char* sourcePath, const char* targetPath);
// 1 when both files are mapped and the index is a well-formed "DE10" file; else 0.
int StarDictOpen(const char* indexPath, const char* dataPath);
void StarDictClose();
// The entries found; one whose text does not lie inside the data file has size 0 and outside 1.
std::int16_t StarDictLookup(const U16* key, StarDictIndexEntry* entry);
std::int16_t StarDictLookupAll(const U16* key, StarDictIndexEntry entries[3]);
// Copies the entry's text with a 0 byte behind it, 0 bytes inside turned into line feeds. An entry reaching
// past the data file (or with no data file) gives the empty text.
void StarDictCopyEntry(std::int32_t offset, std::int32_t size, char* buffer);
// The sort order of the index: length, then ASCII-folded units, then ordinal.
int StarDictCompareWords(const StarDictIndexEntry& a, const StarDictIndexEntry& b);
U16 StarDictFoldChar(U16 unit);

// Entry texts whose elements carry Chinese tag names, as HTML paragraphs: the tags of headwords, parts of
// speech, senses and examples become <p>...</p>, the other tags go, and tabs and line feeds are removed.
std::string StarDictTaggedEntryToHtml(const std::string& text);
// Every occurrence of `from`, left to right and not overlapping, replaced by `to` (an empty `from`: none).
std::string StarDictReplaceAll(const std::string& text, const std::string& from, const std::string& to);
// The text without its tab and line-feed bytes.
std::string StarDictStripTabs(const std::string& text);

// The open index (null base: none) for the base-form search, prediction and phrase extraction.
const MappedSlot& starDictIndex();
// Entries of the open index's group of `length` units; 0 when the group is empty or unreadable.
int starDictGroup(int length, const std::uint8_t** first);

}  // namespace langres
