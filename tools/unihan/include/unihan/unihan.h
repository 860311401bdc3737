// Reader of the Unihan database files (Unihan_*.txt.bz2 of the Unicode data package). Build-time table
// generators load the fields they need from here.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace unihan {

// Where the Unihan files are installed; $UNIHAN_DIR overrides it.
std::string defaultDirectory();

// Each record of a field: code point -> raw value text (as in the file, e.g. "U+4E94<kMatthews").
using FieldValues = std::map<char32_t, std::string>;

class Database {
  public:
    // Loads the named fields (for example "kBigFive", "kTraditionalVariant") from every Unihan file in `dir`.
    // Answers nothing and sets `error` when a file cannot be read.
    static std::optional<Database> load(const std::string& dir, const std::set<std::string>& fields,
                                        std::string* error);

    const FieldValues& field(const std::string& name) const;
    std::optional<std::string> value(char32_t cp, const std::string& name) const;
    // The code points named in a variant field's value ("U+4E94<kMatthews U+4E95" gives both).
    std::vector<char32_t> codePoints(char32_t cp, const std::string& name) const;

  private:
    std::map<std::string, FieldValues> fields_;
};

// Parses "U+4E94" (and ignores any "<source" tail); nullopt when it is not a code point.
std::optional<char32_t> parseCodePoint(const std::string& text);

// Reads a whole bzip2 file into memory; nullopt on any error.
std::optional<std::string> readBzip2File(const std::string& path);

}  // namespace unihan
