// The class tables of the two builds: the English build's 98 classes (letters, digits, 36 symbols) and the
// alphanumeric build's first 62 of them.
#pragma once

#include <string>

#include "alphaline/records.h"

namespace alphaline {

const Profile& EnglishProfile();
const Profile& AlphanumericProfile();

// Sets `value` in a per-class table for each character of `characters` (code-page bytes) that the build
// has a class for.
void MarkClasses(const Profile& profile, std::uint8_t* table, const char* characters, std::uint8_t value);
// A build's profile with its pass tables.
Profile WithPassTables(const Profile& base, const PassTables* passes);

// The Unicode character of a class code (code page 1252) and its UTF-8 bytes.
std::uint32_t UnicodeOfCode(std::uint16_t code);
std::string Utf8OfCode(std::uint16_t code);

}  // namespace alphaline
