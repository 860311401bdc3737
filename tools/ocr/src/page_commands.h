// The ocr tool's page commands: `layout` prints the text blocks of document analysis, `page` recognises a
// whole page and prints its text and its page stream, `point`, `span` and `rect` read phrases.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ocrtool {

// Throw UsageError (usage_error.h) for a usage error, std::runtime_error for an unreadable file; return the
// exit code.
int LayoutCommand(const std::vector<std::string>& args, std::ostream& out);
int PageCommand(const std::vector<std::string>& args, std::ostream& out);
// `point`, `span` and `rect`: the phrase entries, on a picture or (with --jpeg) a JPEG file stored turned.
int PhraseCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out);
bool IsPageCommand(const std::string& command);

}  // namespace ocrtool
