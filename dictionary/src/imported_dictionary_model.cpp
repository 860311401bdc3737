// The archived model of an imported dictionary.
#include "dictionary/imported_dictionary_model.h"

#include <cstdio>

#include "platform/once.h"

namespace dictionary {

// Holds the display name and ID of a dictionary and carries them through a keyed archive.
// registerClass ties the class name to a factory that makes an empty model and fills it through
// decodeWithCoder, which reads what encodeWithCoder wrote. Both values are optional, and a missing
// one stays missing rather than becoming an empty string.
std::shared_ptr<BaseSpecialDictionaryModel> BaseSpecialDictionaryModel::modelWithDisplayName(
    const std::optional<std::string>& name, const std::optional<std::string>& id) {
    auto model = std::make_shared<BaseSpecialDictionaryModel>();
    model->displayName = name;
    model->dictionaryID = id;
    return model;
}

void BaseSpecialDictionaryModel::registerClass() {
    // The static guard makes repeated calls harmless: the factory is registered once per process.
    static platform::OnceGuard once;
    once.run([] {
        platform::registerKeyedClass(kClassName,
                                     [](platform::KeyedUnarchiver& coder) -> platform::KeyedCodingPtr {
                                         auto model = std::make_shared<BaseSpecialDictionaryModel>();
                                         model->decodeWithCoder(coder);
                                         return model;
                                     });
    });
}

void BaseSpecialDictionaryModel::encodeWithCoder(platform::KeyedArchiver& coder) const {
    // These keys are the archive format: decodeWithCoder must use the same ones, and renaming one
    // would lose the value in existing archives.
    coder.encodeString(displayName, "displayName");
    coder.encodeString(dictionaryID, "dictionaryID");
}

void BaseSpecialDictionaryModel::decodeWithCoder(platform::KeyedUnarchiver& coder) {
    displayName = coder.decodeString("displayName");
    dictionaryID = coder.decodeString("dictionaryID");
}

std::string BaseSpecialDictionaryModel::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<%p>", static_cast<const void*>(this));
    return buf;
}

std::string BaseSpecialDictionaryModel::debugDescription() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(this));
    // A missing value is printed as "(null)".
    return "<" + className() + ": " + buf + ":\":" + displayName.value_or("(null)") +
           "\", ID:" + dictionaryID.value_or("(null)") + ">";
}

}  // namespace dictionary
