// Private: parser of string tables in the "key" = "value"; format (UTF-8, with /* */ and // comments and
// the escapes \" \\ \n \t \r \0 and \Uxxxx), the form of the localisations' tables.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform::strings_table {

using Table = std::map<std::string, std::string>;

// Nothing when the text is not a well-formed table.
std::optional<Table> parse(const std::string& text);

}  // namespace platform::strings_table
