// Tag.
#include "memostore/tag.h"

#include "memostore/sqlite_manager.h"

namespace memostore {

Tag::Tag(std::optional<std::string> title) : title_(std::move(title)) {}

Tag::Tag(const platform::NSUUID& guid, std::optional<std::string> title)
    : title_(std::move(title)), guid_(guid) {}

std::optional<std::string> Tag::Title() const {
    std::lock_guard<std::mutex> lock(mu_);
    return title_;
}

void Tag::setTitle(std::optional<std::string> title) {
    std::lock_guard<std::mutex> lock(mu_);
    title_ = std::move(title);
}

platform::NSUUID Tag::GUID() const {
    std::lock_guard<std::mutex> lock(mu_);
    return guid_;
}

void Tag::setGUID(const platform::NSUUID& guid) {
    std::lock_guard<std::mutex> lock(mu_);
    guid_ = guid;
}

bool Tag::isEqual(const platform::Object* other) const {
    const auto* tag = dynamic_cast<const Tag*>(other);
    return tag && (tag == this || tag->GUID() == GUID());
}

bool Tag::isArchiveTag() const {
    return GUID() == SqliteManager::archiveUUID();
}

std::string Tag::description() const {
    return "<Tag " + GUID().UUIDString() + " \"" + Title().value_or("(null)") + "\">";
}

}  // namespace memostore
