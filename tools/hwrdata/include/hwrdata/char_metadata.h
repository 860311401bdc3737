// What the numbering needs to know of each CJK character, read from Unihan: its Big5 and GB 2312 codes,
// its traditional and simplified counterparts, its stroke count and how common it is.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace unihan {
class Database;
}

namespace hwrdata {

struct CharInfo {
    uint16_t big5 = 0;                  // two-byte Big5 code, 0 when none
    uint16_t gb = 0;                    // two-byte EUC code of GB 2312, 0 when none
    std::vector<char32_t> traditional;  // kTraditionalVariant, without the character itself
    std::vector<char32_t> simplified;   // kSimplifiedVariant, without the character itself
    int strokes = 0;                    // kTotalStrokes (first value), 0 when unknown
    int frequency = 0;                  // kFrequency 1 (most common) .. 5, 0 when not rated
};

// Big5 level 1 (A440..C67E, the common characters) and level 2 (C940..F9D5).
int big5Level(uint16_t big5);
// GB 2312 level 1 (rows 16..55) and level 2 (rows 56..87).
int gbLevel(uint16_t gb);

class CharMetadata {
  public:
    // Reads the Unihan fields from `dir`; nullopt and `error` when the files cannot be read.
    static std::optional<CharMetadata> load(const std::string& dir, std::string* error);
    static CharMetadata fromDatabase(const unihan::Database& db);
    // Metadata of the given characters only (small fixtures in tests).
    static CharMetadata fromRecords(std::map<char32_t, CharInfo> records);

    // The character's record; an empty record for a character Unihan does not describe.
    const CharInfo& info(char32_t cp) const;
    // Characters of one GB 2312 level (1 or 2) in code order.
    std::vector<char32_t> gbCharacters(int level) const;
    // Characters of one Big5 level (1 or 2) in code order.
    std::vector<char32_t> big5Characters(int level) const;

  private:
    std::map<char32_t, CharInfo> chars_;
};

}  // namespace hwrdata
