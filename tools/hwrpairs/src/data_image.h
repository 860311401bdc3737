// A recognition data file held in memory for the pair search: the character set's template codes, and the
// two confusable-pair lists of its template table, which a search fills in before each run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hwrpairs {

// Pairs a list holds at most: the lists are 117 words each, the last one the terminating 0.
inline constexpr size_t kListPairs = 116;

// One entry of the lists: the template in list A and its partner in list B, both template numbers of the
// character set.
struct ListEntry {
    uint16_t a = 0, b = 0;
    bool operator==(const ListEntry&) const = default;
};

class DataImage {
  public:
    // Reads the file; nullopt and `error` when it cannot be read or holds no character template table with
    // room for the lists.
    static std::optional<DataImage> load(const std::string& path, std::string* error);

    const void* base() const { return words_.data(); }
    size_t templateCount() const { return codes_.size(); }
    // The type the file says it supports, which the recogniser is set to when no other is asked for.
    uint32_t defaultType() const;
    // The code template `seq` draws; 0 outside the set.
    uint16_t code(int seq) const;
    // Which of its code's templates `seq` is, counted in template-number order from 0.
    int indexInCode(int seq) const;
    // The template numbered `index` among the templates of `code`; -1 when there is none.
    int seqOf(uint16_t code, int index) const;
    // Writes the lists (at most kListPairs entries, then the terminating 0 of each).
    void setLists(const std::vector<ListEntry>& entries);
    // The entries the lists hold.
    std::vector<ListEntry> lists() const;

  private:
    std::vector<uint32_t> words_;  // the file, 4-byte aligned as the kernel wants it
    size_t size_ = 0;
    size_t table_ = 0;  // byte offset of the character template table
    std::vector<uint16_t> codes_;
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(words_.data()); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(words_.data()); }
};

}  // namespace hwrpairs
