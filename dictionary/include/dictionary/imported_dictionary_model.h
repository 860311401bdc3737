// BaseSpecialDictionaryModel: one imported dictionary, its display name and the GUID that names its folder.
// Archived with the keys "displayName" and "dictionaryID".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/keyed_coder.h"

namespace dictionary {

class BaseSpecialDictionaryModel : public platform::KeyedCoding {
  public:
    static constexpr const char* kClassName = "BaseSpecialDictionaryModel";

    // A plain model with both values, whatever subclass is wanted later.
    static std::shared_ptr<BaseSpecialDictionaryModel> modelWithDisplayName(
        const std::optional<std::string>& name, const std::optional<std::string>& id);
    // Registers the class with the keyed archiver (done once, by the registry too).
    static void registerClass();

    std::string className() const override { return kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    void decodeWithCoder(platform::KeyedUnarchiver& coder);

    std::string description() const;       // "<%p>"
    std::string debugDescription() const;  // "<class: %p:\":name\", ID:id>"

    std::optional<std::string> displayName;
    std::optional<std::string> dictionaryID;
};
using BaseSpecialDictionaryModelPtr = std::shared_ptr<BaseSpecialDictionaryModel>;

}  // namespace dictionary
