// Localisation: the program's texts in the user's language. A text is looked up with its English literal
// as key; a key a table does not hold stands for itself.
//
// Localisations are folders "<code>.lproj" in the resource directory ("ja.lproj", "en.lproj",
// "zh-Hant.lproj"), each with string tables "<table>.strings" of lines "key" = "text"; in UTF-8, with
// comments (slash-star and double slash) and the escapes \" \\ \n \t \r \0 and \Uxxxx. The program's texts
// are in the table "Localizable". A table comes from the chosen localisation; where that has no readable
// table of the name, from "en", then from "Base".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform {

// The localisations the folder has, sorted.
std::vector<std::string> availableLocalizations(const std::string& resourceDirectory);

// The first of LANGUAGE (a colon-separated list), LC_ALL, LC_MESSAGES and LANG that one of `available`
// serves. Each value is tried with its encoding and modifier cut off, as it is ("zh_TW"), with "-" for "_"
// ("zh-TW") and as its language alone ("zh"); Chinese first by its script ("zh-Hant" for zh_TW, zh_HK and
// zh_MO or a locale that names Hant, else "zh-Hans"). "C" and "POSIX" are passed over. `fallback` when none
// is served.
std::string preferredLocalization(const std::vector<std::string>& available,
                                  const std::string& fallback = "en");

class Localization {
  public:
    // Chooses the localisation from the environment now. Tables are read on first use and kept.
    explicit Localization(std::string resourceDirectory);
    // The program's localisation, over resourceDirectory(), made on first use.
    static std::shared_ptr<const Localization> main();
    // Forgets the program's localisation, so the next main() chooses again.
    static void reloadMain();

    // The chosen localisation first; what the program shows its texts in.
    std::vector<std::string> preferredLocalizations() const { return {chosen_}; }
    std::string localizedString(const std::string& key, const std::string& table = "Localizable") const;

    // For the check of the shipped tables: told of every look-up, in a localisation other than "en", of a
    // key that the localisation's own table lacks (so the English literal or the English table's text is
    // shown). Null: nobody is told. Any thread.
    using MissRecorder = std::function<void(const std::string& localization, const std::string& table,
                                            const std::string& key)>;
    static void setMissRecorder(MissRecorder recorder);

  private:
    const std::map<std::string, std::string>& tableNamed(const std::string& table) const;
    std::string directory_;
    std::string chosen_;
    mutable std::mutex mu_;
    mutable std::map<std::string, std::map<std::string, std::string>> tables_;
    mutable std::set<std::string> fromChosen_;  // tables read from the chosen localisation's folder
};

// The text for `key` in the program's localisation.
std::string localizedString(const std::string& key);

}  // namespace platform
