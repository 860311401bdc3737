// The ocr tool's commands around the CJK classifiers: `char IMG --lang 1-4 [--mode HEX] [--second] [--ext]
// [--hints HEX] [--set CODES]` runs one on an image; `glyph NAME WIDTH HEIGHT FILE.bmp` writes a glyph that
// the fixture files hold a template of.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ocrtool {

bool IsCjkCharCommand(const std::string& command);
// Throws UsageError (usage_error.h) for a usage error, std::runtime_error for an image that cannot be read;
// returns the exit code.
int CjkCharCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out);
// The character of an engine code of language 1-4's code page in UTF-8, or its hex code when the code page
// has none.
std::string CharText(std::uint16_t code, int language);

}  // namespace ocrtool
