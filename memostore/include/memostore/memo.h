// Memo: one handwritten memo, a plain value holder with identity by GUID. Its page images are PNG files in
// the store's image folder named after the lower-case GUID ("<guid>-<page>.png"); the record never creates,
// reads or deletes them. Accessors are atomic per property; there is no record-level lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "memostore/tag.h"
#include "platform/ns_uuid.h"
#include "platform/value.h"

namespace memostore {

// An sRGB colour, components 0..1.
struct MemoColor {
    double red = 1, green = 1, blue = 1, alpha = 1;
    bool operator==(const MemoColor&) const = default;
};

// A screen position.
struct MemoPoint {
    double x = 0, y = 0;
    bool operator==(const MemoPoint&) const = default;
};

class Memo : public platform::Object {
  public:
    // init: a new random GUID, empty texts, no reminder, both times now, opaque white, not pinned.
    Memo();
    // The full initialiser: every property as given (null stays null), an empty category list.
    Memo(const platform::NSUUID& guid, std::optional<std::string> title, std::optional<std::string> summary,
         std::optional<std::string> location, bool useNotify, std::optional<platform::Date> notifyTime,
         std::optional<platform::Date> lastModifyTime, std::optional<platform::Date> createTime,
         const MemoColor& background, bool isPinnerOnDesktop, const MemoPoint& pinnerPoint);

    platform::NSUUID GUID() const;
    void setGUID(const platform::NSUUID& v);
    std::optional<std::string> Title() const;
    void setTitle(std::optional<std::string> v);
    std::optional<std::string> Summary() const;
    void setSummary(std::optional<std::string> v);
    std::optional<std::string> Location() const;
    void setLocation(std::optional<std::string> v);
    bool UseNotify() const;
    void setUseNotify(bool v);
    std::optional<platform::Date> NotifyTime() const;
    void setNotifyTime(std::optional<platform::Date> v);
    std::optional<platform::Date> LastModifyTime() const;
    void setLastModifyTime(std::optional<platform::Date> v);
    std::optional<platform::Date> CreateTime() const;
    void setCreateTime(std::optional<platform::Date> v);
    std::vector<TagPtr> Tags() const;
    void setTags(std::vector<TagPtr> v);
    MemoColor BackgroundColor() const;
    void setBackgroundColor(const MemoColor& v);
    MemoPoint PinnerPoint() const;
    void setPinnerPoint(const MemoPoint& v);
    bool IsPinnerOnDesktop() const;
    void setIsPinnerOnDesktop(bool v);

    // The single-image file: "<guid>.png" in the image folder.
    std::string getImagePath() const;
    // Page `index`: "<guid>-<index>.png" in the image folder.
    std::string getImagePathWithIndex(std::int64_t index) const;
    // YES when some category of the memo is the Archive category.
    bool isArchive() const;
    // YES for a Memo (or a subclass) with an equal GUID.
    bool isEqual(const platform::Object* other) const;

    std::string description() const override;

  private:
    mutable std::mutex mu_;
    platform::NSUUID guid_;
    std::optional<std::string> title_, summary_, location_;
    bool useNotify_ = false;
    std::optional<platform::Date> notifyTime_, lastModifyTime_, createTime_;
    std::vector<TagPtr> tags_;
    MemoColor background_;
    MemoPoint pinnerPoint_;
    bool isPinnerOnDesktop_ = false;
};

using MemoPtr = std::shared_ptr<Memo>;

}  // namespace memostore
