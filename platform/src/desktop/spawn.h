// Private: starting a program by posix_spawn with an argument vector and reaping it in the background.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ns_error.h"

namespace platform {

// argv[0] is `program`; with `searchPath` a program without "/" is looked up on PATH. Answers whether the
// program started; its exit is collected by a background thread so no zombie is left, and that thread hands
// `ended` (when given) the wait status.
bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments, bool searchPath,
                   NSErrorPtr* error, std::function<void(int status)> ended = {});

}  // namespace platform
