// The ocr tool's commands around the Korean line recognizer: `kotables` prints its syllable tables (a line
// `open KEY`, `lookalike KEY VALUE`, `barA KEY VALUE` or `barB KEY VALUE` an entry); `verify IMG --cands
// C,C,...` runs the Hangul verifier on the image's ink box read as those candidates at distances 1000,
// 1001, ... and prints the structure entry, each check's measured part and `final C D C D ...`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ocrtool {

bool IsKocrCommand(const std::string& command);
// Throws UsageError (usage_error.h) for a usage error, std::runtime_error for a bad candidate; returns the
// exit code.
int KocrCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out);

}  // namespace ocrtool
