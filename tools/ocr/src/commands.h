// The subcommands of `ocr`, each in its own source file. A command gets its arguments after the command
// name and returns the exit code: 0 done, 1 a negative answer (nothing found, a conversion cut short),
// 2 a usage error.
#pragma once

#include <string>
#include <vector>

#include "usage_error.h"

namespace ocrtool {

using Args = std::vector<std::string>;

// A usage error: `what` in the one form on stderr; returns the exit status 2.
int usageError(const std::string& what);

int langsCommand(const Args& args);
int maskCommand(const Args& args);
int prototypeCommand(const Args& args);
int predictCommand(const Args& args);
int codepageCommand(const Args& args);
int stardictCommand(const Args& args);
// The alphabetic line recognizer: one image as a text line, word-list lookups.
int textlineCommand(const Args& args);
// `ocr glyph IMG --lang ID --single`: one image as one glyph of the Western European build.
int singleGlyphCommand(const Args& args);
int lookupCommand(const Args& args);
// Word suggestions of the Central European, Greek and Cyrillic builds.
int suggestCommand(const Args& args);

}  // namespace ocrtool
