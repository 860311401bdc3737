// MemoDataManager.
#include "memostore/memo_data_manager.h"

#include <algorithm>

#include "memostore/sqlite_manager.h"

namespace memostore {

MemoDataManager::MemoDataManager() : dbManager(std::make_unique<SqliteManager>()) {}

MemoDataManager::~MemoDataManager() = default;

bool MemoDataManager::isStoreAvailable() const {
    return dbManager->isAvailable();
}

bool MemoDataManager::isStoreReadOnly() const {
    return dbManager->isReadOnly();
}

std::vector<TagPtr>& MemoDataManager::getTags() {
    if (!CurrentTags) CurrentTags = std::make_unique<std::vector<TagPtr>>(dbManager->LoadTags());
    return *CurrentTags;
}

std::vector<MemoPtr>& MemoDataManager::getMemos() {
    if (!CurrentNotes) {
        auto& tags = getTags();
        CurrentNotes = std::make_unique<std::vector<MemoPtr>>(dbManager->LoadNotes(tags));
    }
    return *CurrentNotes;
}

bool MemoDataManager::addMemo(const MemoPtr& memo) {
    if (!memo) return false;
    getMemos().push_back(memo);
    return dbManager->addNote(*memo);
}

bool MemoDataManager::addTag(const TagPtr& tag) {
    if (!tag) return false;
    getTags().push_back(tag);
    return dbManager->addTag(*tag);
}

namespace {

// Adds every item that is there to the cache and the store, in one transaction.
template <class Item, class Add>
bool addAllInOneTransaction(SqliteManager& db, std::vector<Item>& cache, const std::vector<Item>& items,
                            Add add) {
    db.BeginTransaction();
    for (const auto& item : items) {
        if (!item) continue;
        cache.push_back(item);
        add(*item);
    }
    db.EndTransaction();
    return true;
}

}  // namespace

bool MemoDataManager::addMemoWithArray(const std::vector<MemoPtr>& memos) {
    return addAllInOneTransaction(*dbManager, getMemos(), memos,
                                  [this](const Memo& memo) { dbManager->addNote(memo); });
}

bool MemoDataManager::addTagWithArray(const std::vector<TagPtr>& tags) {
    return addAllInOneTransaction(*dbManager, getTags(), tags,
                                  [this](const Tag& tag) { dbManager->addTag(tag); });
}

bool MemoDataManager::removeMemo(const MemoPtr& memo) {
    if (!memo) return false;
    auto& cache = getMemos();
    if (!SqliteManager::isContainObject(cache, *memo)) return false;
    std::erase_if(cache, [&](const MemoPtr& m) { return m && m->isEqual(memo.get()); });
    dbManager->removeNote(*memo);
    return true;
}

bool MemoDataManager::removeTag(const TagPtr& tag) {
    if (!tag) return false;
    auto& cache = getTags();
    TagPtr cached = SqliteManager::FindTag(tag->GUID(), cache);
    if (!cached) return false;
    if (CurrentNotes) {
        for (const auto& memo : *CurrentNotes) {
            if (!memo) continue;
            auto list = memo->Tags();
            if (std::erase_if(list, [&](const TagPtr& t) { return t && t->isEqual(cached.get()); }))
                memo->setTags(std::move(list));
        }
    }
    std::erase_if(cache, [&](const TagPtr& t) { return t && t->isEqual(cached.get()); });
    dbManager->removeTag(*cached);
    return true;
}

bool MemoDataManager::updateMemo(const MemoPtr& memo) {
    return memo && dbManager->updateNote(*memo);
}

bool MemoDataManager::updateTag(const TagPtr& tag) {
    return tag && dbManager->updateTag(*tag);
}

bool MemoDataManager::updateTagOrder(const std::vector<TagPtr>& tags) {
    return dbManager->updateTagPosition(tags);
}

bool MemoDataManager::addTagToMemo(const MemoPtr& memo, const std::vector<TagPtr>& tags) {
    return memo && dbManager->addTagToNote(*memo, tags);
}

bool MemoDataManager::removeTagFromMemo(const MemoPtr& memo, const std::vector<TagPtr>& tags) {
    return memo && dbManager->removeTagFromNote(*memo, tags);
}

TagPtr MemoDataManager::cachedTag(const platform::NSUUID& guid) const {
    return CurrentTags ? SqliteManager::FindTag(guid, *CurrentTags) : nullptr;
}

TagPtr MemoDataManager::getCalendarTag() const {
    return cachedTag(SqliteManager::calendarUUID());
}
TagPtr MemoDataManager::getApplicationTag() const {
    return cachedTag(SqliteManager::appUUID());
}
TagPtr MemoDataManager::getEmailTag() const {
    return cachedTag(SqliteManager::emailUUID());
}
TagPtr MemoDataManager::getArchiveTag() const {
    return cachedTag(SqliteManager::archiveUUID());
}

}  // namespace memostore
