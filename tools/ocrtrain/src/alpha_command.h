// The alpha subcommand of ocrtrain.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ocrtrain {

int AlphaCommand(const std::vector<std::string>& args);

// The number of `--seed`: decimal, or hex after 0x; false for anything else, a sign, or more than 64 bits.
bool SeedOfText(const std::string& text, std::uint64_t* seed);

}  // namespace ocrtrain
