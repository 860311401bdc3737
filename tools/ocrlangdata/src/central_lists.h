// The Central European build's word lists (code page 1250): one a language from its hunspell dictionary,
// and the general list from the union of the seven. Words are letters of the code page only, lowered as the
// front lowers them, 2 to 30 bytes, at most 32,768 a length, sorted as the build's lookup searches.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace ocrlangdata {

struct CentralList {
    int id;                  // the OCR language id
    const char* file;        // in the data directory
    const char* dictionary;  // hunspell's name
    bool forms;              // the dictionary's forms follow the stems
};

// Slovak takes its forms although the line recognizer reduces some verb endings: its rules undo no noun or
// adjective case (hodnotu, jednu, hlavičku stayed unlisted and were read hodnota, jedno, hlavička).
// Hungarian stays stems only.

inline constexpr CentralList kCentralLists[] = {
    {18, "dict_po.dat", "pl_PL", true},   {19, "dict_hu.dat", "hu_HU", false},
    {20, "dict_slvn.dat", "sl_SI", true}, {21, "dict_ro.dat", "ro_RO", true},
    {22, "dict_cz.dat", "cs_CZ", true},   {23, "dict_sk.dat", "sk_SK", true},
    {24, "dict_cr.dat", "hr_HR", true},
};
inline constexpr const char* kCentralGeneralList = "dict_eeu.dat";
inline constexpr int kCentralShortest = 2;
inline constexpr int kCentralLongest = 30;
inline constexpr std::size_t kCentralPerLength = 32768;

// The word in code page 1250 by iconv, lowered; Romanian s and t with comma below are written with the
// cedilla that the code page has. None when the word holds anything but letters the page can hold.
std::optional<std::string> toCentralBytes(const std::u32string& word);

// What a list dropped, by reason.
struct CentralReport {
    std::size_t stems = 0, forms = 0;  // written
    std::size_t misfits = 0;           // not letters of code page 1250
    std::size_t outsideLength = 0;     // outside 2-30 bytes
    std::size_t capitalised = 0;       // capitalised stems dropped from a length over its limit
    std::size_t sampled = 0;           // stems left out by the even sample of a length still over
    std::size_t formsWithoutRoom = 0;  // forms met when their length was full
};

// The words of one list: stems first (a length that overflows loses its capitalised stems, then keeps an
// even sample), then forms while their length has room; each spelling once.
class CentralWords {
  public:
    CentralWords();
    void addStems(const std::vector<std::u32string>& stems);
    void addForm(const std::u32string& form);
    // The general list: the words of every other list, then an even sample of each length that overflows
    // (counted as its words and sampled stems).
    void addUnion(const std::vector<std::vector<std::string>>& lengths);
    void sampleUnion();

    const std::vector<std::vector<std::string>>& byLength() const { return words_; }
    const CentralReport& report() const { return report_; }
    // The list file.
    std::string file() const;

  private:
    bool convert(const std::u32string& word, std::string* bytes);
    bool add(const std::string& bytes);

    std::vector<std::vector<std::string>> words_;           // per length, in the order added
    std::vector<std::unordered_set<std::string>> spelled_;  // per length
    CentralReport report_;
};

// "dict_po.dat: 1,234 words (...); dropped ..." for the build's output.
std::string describeCentralReport(const std::string& file, const CentralReport& report);

}  // namespace ocrlangdata
