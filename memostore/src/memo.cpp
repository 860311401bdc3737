// Memo.
#include "memostore/memo.h"

#include <filesystem>

#include "memostore/sqlite_manager.h"

namespace memostore {

using platform::Date;

Memo::Memo() : title_(""), summary_(""), location_("") {
    lastModifyTime_ = Date::now();
    createTime_ = Date::now();
}

Memo::Memo(const platform::NSUUID& guid, std::optional<std::string> title, std::optional<std::string> summary,
           std::optional<std::string> location, bool useNotify, std::optional<Date> notifyTime,
           std::optional<Date> lastModifyTime, std::optional<Date> createTime, const MemoColor& background,
           bool isPinnerOnDesktop, const MemoPoint& pinnerPoint)
    : guid_(guid),
      title_(std::move(title)),
      summary_(std::move(summary)),
      location_(std::move(location)),
      useNotify_(useNotify),
      notifyTime_(notifyTime),
      lastModifyTime_(lastModifyTime),
      createTime_(createTime),
      background_(background),
      pinnerPoint_(pinnerPoint),
      isPinnerOnDesktop_(isPinnerOnDesktop) {}

#define MEMO_PROPERTY(Type, Getter, Setter, field) \
    Type Memo::Getter() const {                    \
        std::lock_guard<std::mutex> lock(mu_);     \
        return field;                              \
    }                                              \
    void Memo::Setter(Type v) {                    \
        std::lock_guard<std::mutex> lock(mu_);     \
        field = std::move(v);                      \
    }
MEMO_PROPERTY(std::optional<std::string>, Title, setTitle, title_)
MEMO_PROPERTY(std::optional<std::string>, Summary, setSummary, summary_)
MEMO_PROPERTY(std::optional<std::string>, Location, setLocation, location_)
MEMO_PROPERTY(bool, UseNotify, setUseNotify, useNotify_)
MEMO_PROPERTY(std::optional<Date>, NotifyTime, setNotifyTime, notifyTime_)
MEMO_PROPERTY(std::optional<Date>, LastModifyTime, setLastModifyTime, lastModifyTime_)
MEMO_PROPERTY(std::optional<Date>, CreateTime, setCreateTime, createTime_)
MEMO_PROPERTY(std::vector<TagPtr>, Tags, setTags, tags_)
MEMO_PROPERTY(bool, IsPinnerOnDesktop, setIsPinnerOnDesktop, isPinnerOnDesktop_)
#undef MEMO_PROPERTY

platform::NSUUID Memo::GUID() const {
    std::lock_guard<std::mutex> lock(mu_);
    return guid_;
}
void Memo::setGUID(const platform::NSUUID& v) {
    std::lock_guard<std::mutex> lock(mu_);
    guid_ = v;
}
MemoColor Memo::BackgroundColor() const {
    std::lock_guard<std::mutex> lock(mu_);
    return background_;
}
void Memo::setBackgroundColor(const MemoColor& v) {
    std::lock_guard<std::mutex> lock(mu_);
    background_ = v;
}
MemoPoint Memo::PinnerPoint() const {
    std::lock_guard<std::mutex> lock(mu_);
    return pinnerPoint_;
}
void Memo::setPinnerPoint(const MemoPoint& v) {
    std::lock_guard<std::mutex> lock(mu_);
    pinnerPoint_ = v;
}

std::string Memo::getImagePath() const {
    return (std::filesystem::path(SqliteManager::getMemoImageFolder()) / (GUID().lowercaseString() + ".png"))
        .string();
}

std::string Memo::getImagePathWithIndex(std::int64_t index) const {
    return (std::filesystem::path(SqliteManager::getMemoImageFolder()) /
            (GUID().lowercaseString() + "-" + std::to_string(index) + ".png"))
        .string();
}

bool Memo::isArchive() const {
    for (const auto& tag : Tags())
        if (tag && tag->isArchiveTag()) return true;
    return false;
}

bool Memo::isEqual(const platform::Object* other) const {
    const auto* memo = dynamic_cast<const Memo*>(other);
    return memo && (memo == this || memo->GUID() == GUID());
}

std::string Memo::description() const {
    return "<Memo " + GUID().UUIDString() + " \"" + Title().value_or("(null)") + "\">";
}

}  // namespace memostore
