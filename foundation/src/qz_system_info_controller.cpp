// QZSystemInfoController: the language and region tables and the locale read from the environment.
#include "foundation/qz_system_info_controller.h"

#include <unicode/locid.h>

#include <array>
#include <cstdlib>

#include "platform/user_defaults.h"

namespace foundation {

namespace {

// An entry's position is its language index, given out by languageIndexFor and taken back by
// stringWithLanguage, so reordering changes what an index means. languageIndexFor also has 0 (en),
// 1 (zh-Hant) and 8 (zh-Hans) written into it.
constexpr std::array<const char*, QZSystemInfoController::kLanguageCount> kLanguages = {
    "en", "zh-Hant", "ko", "ja", "es", "de", "pt", "it", "zh-Hans", "nl", "fr",
    "da", "fi",      "nb", "sv", "ru", "pl", "tr", "uk", "ar",      "hr", "cs",
    "el", "he",      "ro", "sk", "th", "id", "ms", "ca", "hu",      "vi", "hi"};

// As with the languages, the position is the result: TW is at 8, so regionIndexFor("TW") gives 8.
// The list is not sorted and has to be searched from the start.
constexpr std::array<const char*, 249> kRegions = {
    "BA", "CM", "RW", "SZ", "IL", "PN", "NF", "TZ", "TW", "LI", "TH", "IN",  "EA", "GF",  "001", "TR", "CH",
    "TG", "NG", "SC", "HN", "AG", "KZ", "ET", "MO", "BE", "KH", "MM", "MZ",  "GH", "EC",  "GB",  "ME", "MK",
    "MR", "BM", "AI", "ES", "PR", "ML", "MG", "TL", "LC", "SG", "LV", "US",  "PT", "LR",  "NL",  "CA", "UG",
    "MH", "TO", "ZA", "MA", "KM", "AL", "BJ", "VU", "DE", "CD", "RE", "KE",  "GL", "TN",  "PA",  "PL", "NE",
    "GQ", "GN", "PW", "NO", "RS", "FR", "ZW", "BO", "AF", "BS", "CX", "ZM",  "HT", "GP",  "GR",  "CY", "GT",
    "HK", "UY", "NR", "PE", "SN", "CZ", "BT", "JO", "CF", "TD", "BW", "AS",  "BN", "CN",  "AM",  "CG", "MP",
    "SA", "FI", "LY", "AT", "NA", "NU", "PH", "KI", "JE", "AU", "IR", "UZ",  "PF", "IT",  "BZ",  "KW", "GW",
    "VC", "DJ", "SV", "MS", "ST", "SD", "IQ", "MT", "GE", "SR", "DO", "419", "MU", "EE",  "IE",  "CL", "CV",
    "CI", "NZ", "KG", "KN", "SJ", "RU", "AX", "VG", "BF", "MW", "LS", "NC",  "IS", "FO",  "LT",  "QA", "CO",
    "AZ", "BI", "VI", "MY", "LU", "SY", "JM", "PM", "MD", "IM", "NI", "SX",  "TC", "EG",  "MC",  "CR", "EH",
    "GD", "BL", "SB", "PK", "SO", "MF", "WS", "CU", "JP", "IO", "GG", "AO",  "RO", "UM",  "SE",  "KY", "GI",
    "BR", "TJ", "PY", "SS", "TK", "LK", "DZ", "AD", "AR", "SK", "SH", "ER",  "BQ", "SI",  "GM",  "CW", "HR",
    "FJ", "BY", "FK", "SL", "BH", "LA", "NP", "IC", "XK", "HU", "AE", "FM",  "KP", "150", "MQ",  "VE", "WF",
    "UA", "TM", "MN", "KR", "DG", "CC", "SM", "TT", "OM", "MX", "GU", "LB",  "TV", "AW",  "PS",  "BB", "PG",
    "BD", "DK", "YT", "YE", "ID", "GY", "DM", "GA", "VN", "CK", "BG"};

// The locale name of the environment, as the C library picks it for messages.
std::string environmentLocale() {
    // The first variable with a non-empty value wins. One that is set but empty counts as unset,
    // so an empty LC_ALL lets LC_MESSAGES or LANG decide.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return {};
}

}  // namespace

// Gives the country part alone: zh_TW.UTF-8 becomes TW.
std::optional<std::string> QZSystemInfoController::localeString() {
    std::string name = environmentLocale();
    // C and POSIX name no country, nor do forms such as C.UTF-8, which the rfind at position 0
    // catches as a prefix test.
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return std::nullopt;
    icu::Locale loc = icu::Locale::createCanonical(name.c_str());
    // A name with a language but no country, such as plain fr, ends here with nothing.
    if (loc.isBogus() || !*loc.getCountry()) return std::nullopt;
    return std::string(loc.getCountry());
}

// A missing country compares unequal to CN, so an unset or C locale gives false.
bool QZSystemInfoController::isLocaleCountryCodeCN() {
    return localeString() == std::optional<std::string>("CN");
}

std::int64_t QZSystemInfoController::languageIndexFor(const std::string& preferred,
                                                      const std::optional<std::string>& country) {
    if (preferred == "en") return 0;
    // Plain zh does not say which script is meant, so the country decides: CN gives 8 (zh-Hans),
    // and another country or none gives 1 (zh-Hant).
    if (preferred == "zh") return country == std::optional<std::string>("CN") ? 8 : 1;
    for (size_t i = 0; i < kLanguages.size(); ++i)
        if (preferred == kLanguages[i]) return static_cast<std::int64_t>(i);
    // A tag equal to no entry falls back to 0, the same index as en.
    return 0;
}

// Only the first entry of the preferred list is looked at. If the list is missing, empty or does
// not start with a string, the tag stays empty and the index is 0.
std::int64_t QZSystemInfoController::language() {
    platform::Value list =
        platform::UserDefaults::standardUserDefaults().objectForKey(platform::kAppleLanguagesKey);
    std::string first;
    if (const auto* a = list.array(); a && !a->empty() && a->front().string()) first = *a->front().string();
    return languageIndexFor(first, localeString());
}

std::optional<std::string> QZSystemInfoController::stringWithLanguage(std::int64_t index) {
    // The range is checked while the index is still signed; cast first, a negative one would turn
    // into a huge position.
    if (index < 0 || index >= kLanguageCount) return std::nullopt;
    return std::string(kLanguages[static_cast<size_t>(index)]);
}

// No country and an unlisted country both give kDefaultRegionIndex, so the caller cannot tell
// these cases apart.
std::int64_t QZSystemInfoController::regionIndexFor(const std::optional<std::string>& country) {
    if (!country) return kDefaultRegionIndex;
    for (size_t i = 0; i < kRegions.size(); ++i)
        if (*country == kRegions[i]) return static_cast<std::int64_t>(i);
    return kDefaultRegionIndex;
}

std::int64_t QZSystemInfoController::locale() {
    return regionIndexFor(localeString());
}

}  // namespace foundation
