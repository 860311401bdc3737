// The ocr tool's page commands: `layout` prints the text blocks of document analysis, `page` recognises a
// whole page and prints its text and its page stream.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ocrtool {

// Throw std::runtime_error for a usage error or an unreadable file; return the exit code.
int LayoutCommand(const std::vector<std::string>& args, std::ostream& out);
int PageCommand(const std::vector<std::string>& args, std::ostream& out);
bool IsPageCommand(const std::string& command);

}  // namespace ocrtool
