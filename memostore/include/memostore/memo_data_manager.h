// MemoDataManager: the memo store as the memo application sees it. It opens the database (SqliteManager's
// start-up), loads all categories and all memos once into two lists, hands those lists out as the caller's
// working set and forwards every change to the database while changing the lists alongside: the list first,
// the database second, with no rollback of the list when the database refuses.
//
// Every category in a loaded memo's Tags is the very object held in the category list. The lists returned by
// getTags and getMemos are the caches themselves; the manager never sorts or reloads them. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "memostore/memo.h"
#include "memostore/tag.h"

namespace memostore {

class SqliteManager;

class MemoDataManager {
  public:
    MemoDataManager();
    ~MemoDataManager();
    MemoDataManager(const MemoDataManager&) = delete;
    MemoDataManager& operator=(const MemoDataManager&) = delete;

    // NO when the start-up refused the store (a file that is not a database, or a failed upgrade).
    bool isStoreAvailable() const;
    // YES after a failed upgrade: the lists hold what the old file holds, and every change is refused.
    bool isStoreReadOnly() const;

    // The category list, by Ord then id, loaded on first use.
    std::vector<TagPtr>& getTags();
    // The memo list, loaded on first use after the categories.
    std::vector<MemoPtr>& getMemos();

    // Appends to the list, then inserts the row (not its memberships); the insert's result.
    bool addMemo(const MemoPtr& memo);
    bool addTag(const TagPtr& tag);
    // The same for several records in one transaction; always YES.
    bool addMemoWithArray(const std::vector<MemoPtr>& memos);
    bool addTagWithArray(const std::vector<TagPtr>& tags);
    // NO when no cached memo has the GUID; otherwise removes it from the list and the database, YES.
    bool removeMemo(const MemoPtr& memo);
    // NO when no cached category has the GUID; otherwise strips it from every cached memo, the list and the
    // database (with its memberships), YES.
    bool removeTag(const TagPtr& tag);
    // LastModifyTime becomes now, then the row is rewritten.
    bool updateMemo(const MemoPtr& memo);
    bool updateTag(const TagPtr& tag);
    // Ord of the i-th category becomes i; the list order stays.
    bool updateTagOrder(const std::vector<TagPtr>& tags);
    bool addTagToMemo(const MemoPtr& memo, const std::vector<TagPtr>& tags);
    bool removeTagFromMemo(const MemoPtr& memo, const std::vector<TagPtr>& tags);

    // The cached built-in categories; null before the category list is loaded (these do not load it).
    TagPtr getCalendarTag() const;
    TagPtr getApplicationTag() const;
    TagPtr getEmailTag() const;
    TagPtr getArchiveTag() const;

  private:
    TagPtr cachedTag(const platform::NSUUID& guid) const;

    std::unique_ptr<SqliteManager> dbManager;
    std::unique_ptr<std::vector<TagPtr>> CurrentTags;
    std::unique_ptr<std::vector<MemoPtr>> CurrentNotes;
};

}  // namespace memostore
