// NSString(Additions): lookups in the localisation tables, through the platform's localisation.
#include "foundation/ns_string_additions.h"
#include "platform/bundle.h"
#include "platform/localization.h"

namespace foundation {

std::string NSStringAdditions::localizedFromTable(const std::string& s, const std::string& table,
                                                  const std::string& bundleDirectory) {
    if (s.empty() || bundleDirectory.empty()) return s;
    const std::string name = table.empty() ? "Localizable" : table;
    // The program's own resources have one localisation for the whole process; another folder is read
    // for this lookup alone.
    if (bundleDirectory == platform::resourceDirectory())
        return platform::Localization::main()->localizedString(s, name);
    return platform::Localization(bundleDirectory).localizedString(s, name);
}

std::string NSStringAdditions::localizedFromTable(const std::string& s, const std::string& table) {
    return localizedFromTable(s, table, platform::resourceDirectory());
}

std::string NSStringAdditions::localized(const std::string& s) {
    return localizedFromTable(s, "Localizable");
}

}  // namespace foundation
