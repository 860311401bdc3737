// UserDefaults: the program's typed settings, kept in $XDG_CONFIG_HOME/<bundle id>/defaults.json.
//
// Every UserDefaults object over the same bundle identifier shares one in-process domain, so a value set
// through one is read through the others at once. synchronize() writes the domain atomically (a temporary
// file renamed over the old one); a failed write leaves the previous file as it was. A file that cannot be
// read as settings is reported and moved aside to defaults.json.damaged, never overwritten.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace platform {

class UserDefaultsDomain;

// Posted (no object) after a setObject or removeObjectForKey that changed a stored value.
inline constexpr const char* kUserDefaultsDidChangeNotification = "NSUserDefaultsDidChangeNotification";

// Key of the ordered list of preferred language codes of the program.
inline constexpr const char* kAppleLanguagesKey = "AppleLanguages";

class UserDefaults {
  public:
    // The program's shared store.
    static UserDefaults& standardUserDefaults();
    // Writes every loaded domain and forgets them, so the next read loads from disk again (as after a
    // restart of the program).
    static void resetStandardUserDefaults();

    // A new store object for the running program (empty) or for another bundle identifier.
    explicit UserDefaults(const std::string& bundleIdentifier = {});

    // The stored value, else the registered default; Null when neither exists.
    Value objectForKey(const std::string& key) const;
    // Stores a value; a Null value removes the key. Either posts kUserDefaultsDidChangeNotification when
    // the stored value changed.
    void setObject(const Value& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    std::optional<std::string> stringForKey(const std::string& key) const;  // strings, and numbers as text
    std::optional<Bytes> dataForKey(const std::string& key) const;
    std::optional<Array> arrayForKey(const std::string& key) const;
    std::optional<Dictionary> dictionaryForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;  // 0 when absent or not a number
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;

    // Values answered for keys that hold nothing; kept in memory only, shared by the whole process.
    static void registerDefaults(const Dictionary& defaults);

    // Writes the domain's file when something changed; false when the write failed.
    bool synchronize();
    std::string filePath() const;
    Dictionary dictionaryRepresentation() const;

  private:
    std::shared_ptr<UserDefaultsDomain> domain_;
};

// The system's preferred languages, from LANGUAGE (a colon-separated list), else LC_ALL, LC_MESSAGES, LANG:
// encodings and modifiers cut off, "_" written as "-" ("ja_JP.UTF-8" gives "ja-JP"); "C" and "POSIX" are
// skipped; "en" when nothing is set.
std::vector<std::string> preferredLanguagesFromEnvironment();

// The folder for the user's configuration: $XDG_CONFIG_HOME, else $HOME/.config.
std::string userConfigDirectory();

}  // namespace platform
