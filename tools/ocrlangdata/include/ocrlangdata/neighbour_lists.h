// The CJK neighbour lists (fphrase1/bphrase1 .big and .gbk, bphrase1.jap, bphrase1.ksc) from word-internal
// character pairs: the backward list of a character names the characters written after it inside words,
// the forward list those written before it, each record ordered by the summed weight of the words that
// hold the pair and cut to the 36 codes a classifier uses of a code set. A record holds only codes that the
// page's classifier takes from a code set (Big5 level 1, GB level 1, the Japanese classifier's kana and
// kanji, Hangul), and the list has a record, empty or not, for every index its readers look up.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ocrlangdata/neighbour_words.h"

namespace ocrlangdata {

enum NeighbourPage : int { kPageBig5 = 1, kPageGb = 2, kPageJis = 3, kPageKsc = 4 };

inline constexpr int kNeighbourRecordCodes = 36;

// A code page's characters as the lists see them: Unicode to the double-byte code (lead byte high), the
// list index of a code, and whether a classifier takes the code.
class NeighbourCodePage {
  public:
    explicit NeighbourCodePage(int page);

    int page() const { return page_; }
    // Records in the page's lists: one for every index the readers take (Big5 0-5400, GB 0-6767,
    // Shift-JIS 0-4397, the Korean classes 0-7331).
    int records() const;
    // The page's code of a character, 0 for none.
    std::uint16_t codeOf(char32_t u) const;
    // The index of a code in the page's lists, -1 when no reader looks it up.
    int indexOf(std::uint16_t code) const;
    // Whether a classifier of the page takes the code from a code set.
    bool classifierTakes(std::uint16_t code) const;
    // The character as the Japanese classifier reads it: small kana as their full forms, katakana ヘ ベ ペ
    // as the hiragana they look like. Other pages: unchanged.
    char32_t asRead(char32_t u) const;

  private:
    int page_;
    std::unordered_map<char32_t, std::uint16_t> codes_;
};

struct NeighbourRecords {
    std::vector<std::vector<std::uint16_t>> backward, forward;  // natural codes, lead byte high
};

// Both lists of a page from weighted words; held-out words are left out.
NeighbourRecords buildNeighbourRecords(const NeighbourCodePage& page, const std::vector<WeightedWord>& words);

// A list's bytes: records + 1 little-endian 32-bit offsets from the start, then each record's codes lead
// byte first.
std::string encodeNeighbourList(const std::vector<std::vector<std::uint16_t>>& records);

// Writes a page's lists (both for Big5 and GB, the backward list for Shift-JIS and KS X 1001) into `dir`;
// false when a file cannot be written. `summary` gets a line a file.
bool writeNeighbourLists(const std::string& dir, int page, const std::vector<WeightedWord>& words,
                         std::string* summary);

}  // namespace ocrlangdata
