// The ocr tool's commands over the line-image kernel: single, linerects, components, barcode.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ocrtool {

bool IsKernelCommand(const std::string& command);
// A usage error is thrown as UsageError (usage_error.h); other errors go to `err` as "error: ..." with exit
// 1; a failing status prints "status N" and exits 1.
int KernelCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

}  // namespace ocrtool
