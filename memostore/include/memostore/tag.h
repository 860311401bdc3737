// Tag: one memo category, a plain value holder with identity by GUID. Categories that memos list are shared
// objects: renaming one renames it in every memo that holds it. Accessors are atomic per property.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ns_uuid.h"
#include "platform/value.h"

namespace memostore {

class Tag : public platform::Object {
  public:
    // initWithTitle: a new category with a new random GUID.
    explicit Tag(std::optional<std::string> title);
    // initWithGUID:withTitle:
    Tag(const platform::NSUUID& guid, std::optional<std::string> title);

    std::optional<std::string> Title() const;
    void setTitle(std::optional<std::string> title);
    platform::NSUUID GUID() const;
    void setGUID(const platform::NSUUID& guid);

    // YES for a Tag (or a subclass) with an equal GUID.
    bool isEqual(const platform::Object* other) const;
    // YES when the GUID is the built-in Archive category's.
    bool isArchiveTag() const;

    std::string description() const override;

  private:
    mutable std::mutex mu_;
    std::optional<std::string> title_;
    platform::NSUUID guid_;
};

using TagPtr = std::shared_ptr<Tag>;

}  // namespace memostore
