// Reader of localisation tables in the "key" = "value"; format (UTF-8, with /* */ and // comments and the
// escapes \" \\ \n \t \r \0 and \Uxxxx).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace strings_table {

using Table = std::map<std::string, std::string>;

// Nothing when the text is not a well-formed table.
std::optional<Table> parse(const std::string& text);
// The table of a file; nothing when it cannot be read or parsed. Parsed files are kept for the process.
std::optional<Table> load(const std::string& path);

}  // namespace strings_table
