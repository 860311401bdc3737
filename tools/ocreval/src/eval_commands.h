// The subcommands of ocreval and the option reading they share.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ocreval {

int GlyphsCommand(const std::vector<std::string>& args);
int LinesCommand(const std::vector<std::string>& args, const char* self);
// CJK classifier files measured on single characters of a held-out font.
int CharsCommand(const std::vector<std::string>& args);

// "--name value" pairs; false when an option lacks its value or is not among `known`.
bool ParseOptions(const std::vector<std::string>& args, const std::vector<std::string>& known,
                  std::map<std::string, std::string>* options, std::string* error);
bool IntegerOption(const std::map<std::string, std::string>& options, const std::string& name, int* value);

}  // namespace ocreval
