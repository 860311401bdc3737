// QZSystemInfoController: the current locale's country and the user's first preferred language as small
// index numbers of fixed tables. The locale comes from LC_ALL, else LC_MESSAGES, else LANG ("zh_TW.UTF-8"
// has the country "TW"); the preferred languages are the program's "AppleLanguages" list of the user
// defaults, which falls back to the environment's languages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace foundation {

struct QZSystemInfoController {
    // Index of "US" in the region list: the answer of `locale` for unknown or missing countries.
    static constexpr std::int64_t kDefaultRegionIndex = 45;
    static constexpr std::int64_t kLanguageCount = 33;

    static std::optional<std::string> localeString();
    static bool isLocaleCountryCodeCN();
    // 0 "en" ... 32 "hi"; a bare "zh" goes by country (CN gives 8 "zh-Hans", any other 1 "zh-Hant"); codes
    // outside the table, region forms such as "en-GB" included, give 0.
    static std::int64_t language();
    static std::optional<std::string> stringWithLanguage(std::int64_t index);
    // Position of the country in the fixed list of 249 region codes.
    static std::int64_t locale();

    // The table lookups behind `language` and `locale`, for a given language and country.
    static std::int64_t languageIndexFor(const std::string& preferredLanguage,
                                         const std::optional<std::string>& country);
    static std::int64_t regionIndexFor(const std::optional<std::string>& country);
};

}  // namespace foundation
