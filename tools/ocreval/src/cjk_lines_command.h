// ocreval lines for Chinese, Japanese and Korean (--lang 1-4), beside the alphabetic `lines --lang 5`.
#pragma once

#include <string>
#include <vector>

namespace ocreval {

// Whether a `lines` request names language 1-4.
bool IsCjkLinesRequest(const std::vector<std::string>& args);
int CjkLinesCommand(const std::vector<std::string>& args, const char* self);

}  // namespace ocreval
