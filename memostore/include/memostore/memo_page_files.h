// MemoPageFiles: the page images of a memo that is about to be stored. Each page is first written to a
// temporary file in the image folder whose name carries the page's final name ("<final name>.tmp-XXXXXX"),
// so a page file under its final name is always whole and always belongs to a stored memo:
//
//   MemoPageFiles pages(*memo);
//   pages.addPage(0, bytes)...;     // or addPageFromFile
//   if (store.addMemo(memo)) pages.commit(); // the copies take their final names
//   // otherwise the copies go when `pages` does
//
// A copy that a killed program left behind is settled at the store's next start (SqliteManager): renamed
// when its memo is stored, removed when it is not. Files with final names are never removed here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "memostore/memo.h"

namespace memostore {

class MemoPageFiles {
  public:
    // The suffix that marks a page copy not yet put in place.
    static constexpr const char* kCopySuffix = ".tmp-";

    // `memo` names the pages and must outlive this object.
    explicit MemoPageFiles(const Memo& memo);
    // Removes the copies that were not committed.
    ~MemoPageFiles();
    MemoPageFiles(const MemoPageFiles&) = delete;
    MemoPageFiles& operator=(const MemoPageFiles&) = delete;

    // Writes page `index` (mode 0600, synced) under a temporary name; false with the reason, leaving nothing.
    bool addPage(std::int64_t index, const void* data, std::size_t size, std::string* why = nullptr);
    bool addPageFromFile(std::int64_t index, const std::string& source, std::string* why = nullptr);
    bool hasPage(std::int64_t index) const;
    bool empty() const { return pages_.empty(); }

    // Once the memo's row has committed: every copy takes its final name. False when a rename failed (that
    // copy is put in place at the store's next start).
    bool commit();
    // Removes every copy not yet committed.
    void discard();

    // The final name of the page a copy's file name stands for, or "" when the name is no page copy.
    static std::string finalNameOfCopy(const std::string& fileName);

  private:
    struct Page {
        std::int64_t index;
        std::string copy;
        std::string final;
    };
    // Creates the temporary file of page `index` and hands it to `write`, which fills it.
    template <class Write>
    bool addWith(std::int64_t index, std::string* why, Write write);

    const Memo& memo_;
    std::vector<Page> pages_;
};

}  // namespace memostore
