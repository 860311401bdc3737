// What the numbering needs to know of each CJK character, read from Unihan: its Big5 and GB 2312 codes,
// its traditional and simplified counterparts, its stroke count and how common it is; and the Japanese
// lists it belongs to (Joyo, Jinmeiyo, JIS X 0208), for the coverage the builder checks.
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
    uint16_t jis = 0;                   // JIS X 0208 row and cell (kJis0 "1601" as 0x1001), 0 when none
    bool joyo = false;                  // one of the 2,136 Joyo kanji (kJoyoKanji with a year)
    bool jinmeiyo = false;              // a Jinmeiyo kanji (kJinmeiyoKanji)
    // The character this one is templated as: a compatibility ideograph's unified form
    // (kCompatibilityVariant), a Joyo kanji beyond 16 bits' admitted variant (kJoyoKanji).
    char32_t compatibilityOf = 0;
};

// Big5 level 1 (A440..C67E, the common characters) and level 2 (C940..F9D5).
int big5Level(uint16_t big5);
// GB 2312 level 1 (rows 16..55) and level 2 (rows 56..87).
int gbLevel(uint16_t gb);
// JIS X 0208 level 1 (rows 16..47) and level 2 (rows 48..84).
int jisLevel(uint16_t jis);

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
    // Characters of one JIS X 0208 level (1 or 2), the Joyo kanji and the Jinmeiyo kanji, in code point
    // order.
    std::vector<char32_t> jisCharacters(int level) const;
    std::vector<char32_t> joyoCharacters() const;
    std::vector<char32_t> jinmeiyoCharacters() const;

  private:
    std::map<char32_t, CharInfo> chars_;
};

}  // namespace hwrdata
