// The alpha subcommand of ocrtrain.
#pragma once

#include <string>
#include <vector>

namespace ocrtrain {

int AlphaCommand(const std::vector<std::string>& args);

}  // namespace ocrtrain
