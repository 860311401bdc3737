// NSString(Additions): lookups in the localisation tables of the resource directory.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "foundation/ns_string_additions.h"
#include "platform/bundle.h"
#include "platform/user_defaults.h"
#include "strings_table.h"

namespace {

// Folders to try: each preferred language, its language part, then English and the base localisation.
std::vector<std::string> localizationFolders() {
    std::vector<std::string> out;
    auto add = [&](const std::string& l) {
        if (!l.empty() && std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    };
    platform::Value list =
        platform::UserDefaults::standardUserDefaults().objectForKey(platform::kAppleLanguagesKey);
    if (const auto* a = list.array())
        for (const auto& v : *a)
            if (const auto* s = v.string()) {
                add(*s);
                size_t dash = s->rfind('-');
                if (dash != std::string::npos) add(s->substr(0, dash));
                size_t first = s->find('-');
                if (first != std::string::npos) add(s->substr(0, first));
            }
    add("en");
    add("Base");
    return out;
}

}  // namespace

std::string NSStringAdditions::localizedFromTable(const std::string& s, const std::string& table,
                                                  const std::string& bundleDirectory) {
    if (s.empty() || bundleDirectory.empty()) return s;
    const std::string name = (table.empty() ? "Localizable" : table) + ".strings";
    for (const auto& language : localizationFolders()) {
        auto path = std::filesystem::path(bundleDirectory) / (language + ".lproj") / name;
        if (auto t = strings_table::load(path.string())) {
            auto it = t->find(s);
            if (it != t->end()) return it->second;
            return s;
        }
    }
    return s;
}

std::string NSStringAdditions::localizedFromTable(const std::string& s, const std::string& table) {
    return localizedFromTable(s, table, platform::resourceDirectory());
}

std::string NSStringAdditions::localized(const std::string& s) {
    return localizedFromTable(s, "Localizable");
}
