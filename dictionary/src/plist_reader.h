// Reading a property-list file (XML) into a Value: dict, array, string, integer, real, true, false, date
// (as its text) and data (as its text).
#pragma once

#include <optional>
#include <string>

#include "platform/value.h"

namespace dictionary {

// The top-level value of the file; nothing when it cannot be read or parsed.
std::optional<platform::Value> readPlistFile(const std::string& path);

}  // namespace dictionary
