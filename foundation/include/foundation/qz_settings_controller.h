// QZSettingsController: a typed store over the running program's user defaults. Every setter and removal
// writes through to the settings file before it returns. Integers use -99 as the mark of a missing value:
// the getter answers it for an absent key and the setter ignores it; stored integers are read back through
// their 32-bit value, as the store has always done.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/user_defaults.h"
#include "platform/value.h"

namespace foundation {

class QZSettingsController {
  public:
    static constexpr std::int64_t kMissingInteger = -99;

    // A controller over a user-defaults object of its own for the running program (not the shared one).
    QZSettingsController();
    static QZSettingsController& sharedInstance();

    std::shared_ptr<platform::UserDefaults> defaults() const;
    void setDefaults(std::shared_ptr<platform::UserDefaults> d);

    // Default setters write only when nothing at all is stored under the key.
    void setDefaultArrayValue(const platform::Value& value, const std::string& key);
    void setDefaultDictionaryValue(const platform::Value& value, const std::string& key);
    void setDefaultDataValue(const std::optional<platform::Bytes>& value, const std::string& key);
    void setDefaultIntegerValue(std::int64_t value, const std::string& key);
    void setDefaultStringValue(const std::optional<std::string>& value, const std::string& key);
    void setDefaultDateValue(const std::optional<platform::Date>& value, const std::string& key);
    void setDefaultNumberValue(const platform::Value& value, const std::string& key);

    // Setters: a null value writes nothing (and removes nothing).
    void setArrayValue(const platform::Value& value, const std::string& key);
    void setDictionaryValue(const platform::Value& value, const std::string& key);
    void setDataValue(const std::optional<platform::Bytes>& value, const std::string& key);
    void setIntegerValue(std::int64_t value, const std::string& key);
    void setStringValue(const std::optional<std::string>& value, const std::string& key);
    void setDateValue(const std::optional<platform::Date>& value, const std::string& key);
    void setNumberValue(const platform::Value& value, const std::string& key);

    // Array, dictionary, date and number getters answer whatever object is stored (no type check).
    platform::Value arrayValueWithKey(const std::string& key) const;
    platform::Value dictionaryValueWithKey(const std::string& key) const;
    std::optional<platform::Bytes> dataValueWithKey(const std::string& key) const;
    std::int64_t integerValueWithKey(const std::string& key) const;
    std::optional<std::string> stringValueWithKey(const std::string& key) const;
    platform::Value dateValueWithKey(const std::string& key) const;
    platform::Value numberValueWithKey(const std::string& key) const;

    void removeValueWithKey(const std::string& key);

  private:
    void store(const platform::Value& value, const std::string& key);
    void storeIfAbsent(const platform::Value& value, const std::string& key);
    std::shared_ptr<platform::UserDefaults> defaults_;
    mutable std::mutex mu_;
};

// The class-method forms: each forwards to QZSettingsController::sharedInstance().
namespace QZSettings {
#define QZ_SETTINGS_FORWARD(ret, name, type)                            \
    inline ret name(type value, const std::string& key) {               \
        return QZSettingsController::sharedInstance().name(value, key); \
    }
QZ_SETTINGS_FORWARD(void, setDefaultArrayValue, const platform::Value&)
QZ_SETTINGS_FORWARD(void, setDefaultDictionaryValue, const platform::Value&)
QZ_SETTINGS_FORWARD(void, setDefaultDataValue, const std::optional<platform::Bytes>&)
QZ_SETTINGS_FORWARD(void, setDefaultIntegerValue, std::int64_t)
QZ_SETTINGS_FORWARD(void, setDefaultStringValue, const std::optional<std::string>&)
QZ_SETTINGS_FORWARD(void, setDefaultDateValue, const std::optional<platform::Date>&)
QZ_SETTINGS_FORWARD(void, setDefaultNumberValue, const platform::Value&)
QZ_SETTINGS_FORWARD(void, setArrayValue, const platform::Value&)
QZ_SETTINGS_FORWARD(void, setDictionaryValue, const platform::Value&)
QZ_SETTINGS_FORWARD(void, setDataValue, const std::optional<platform::Bytes>&)
QZ_SETTINGS_FORWARD(void, setIntegerValue, std::int64_t)
QZ_SETTINGS_FORWARD(void, setStringValue, const std::optional<std::string>&)
QZ_SETTINGS_FORWARD(void, setDateValue, const std::optional<platform::Date>&)
QZ_SETTINGS_FORWARD(void, setNumberValue, const platform::Value&)
#undef QZ_SETTINGS_FORWARD
inline platform::Value arrayValueWithKey(const std::string& k) {
    return QZSettingsController::sharedInstance().arrayValueWithKey(k);
}
inline platform::Value dictionaryValueWithKey(const std::string& k) {
    return QZSettingsController::sharedInstance().dictionaryValueWithKey(k);
}
inline std::optional<platform::Bytes> dataValueWithKey(const std::string& k) {
    return QZSettingsController::sharedInstance().dataValueWithKey(k);
}
inline std::int64_t integerValueWithKey(const std::string& k) {
    return QZSettingsController::sharedInstance().integerValueWithKey(k);
}
inline std::optional<std::string> stringValueWithKey(const std::string& k) {
    return QZSettingsController::sharedInstance().stringValueWithKey(k);
}
inline platform::Value dateValueWithKey(const std::string& k) {
    return QZSettingsController::sharedInstance().dateValueWithKey(k);
}
inline platform::Value numberValueWithKey(const std::string& k) {
    return QZSettingsController::sharedInstance().numberValueWithKey(k);
}
inline void removeValueWithKey(const std::string& k) {
    QZSettingsController::sharedInstance().removeValueWithKey(k);
}
}  // namespace QZSettings

// NSUserDefaults(PreferredLanguageFixForiOs): rewrites the program's preferred-language list, kept under
// "AppleLanguages" in the standard user defaults.
namespace NSUserDefaultsPreferredLanguageFix {
// Moves `code` to the front of the list, or makes it the only entry when the list lacks it.
void setAppLanguage(const std::string& code);
// Drops the program's own list; when the system's list has three or more entries and `code` stands after
// position 1, it changes places with the entry at position 1, and the list is stored.
void fixPrefferedLanguagesWithDefaultLanguage(const std::string& code);
}  // namespace NSUserDefaultsPreferredLanguageFix

}  // namespace foundation
