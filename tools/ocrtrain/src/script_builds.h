// The alphabetic builds whose glyphs are cut by their own script passes and whose classes are not the
// characters of one code page (Arabic, Thai): each collects the samples of its table sets from lines its
// pipeline cuts, and the trainer fits, writes and checks every set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alpha_samples.h"
#include "alpha_source.h"

namespace ocrtrain {

// One table set of a build: what the source must hold, and how its classes meet in the build's candidate
// lists (FitRequest's groups and rivals).
struct ScriptSet {
    ExpectedSet expected;
    std::vector<std::uint16_t> groups;
    std::vector<std::uint32_t> rivals;
};

struct ScriptSamples {
    std::vector<std::vector<GlyphSample>> sets;  // one a table set, in the build's order
    std::string summary;                         // what was drawn and cut, one line
};

struct ScriptBuildTraining {
    std::string name;  // as `--build` names it
    std::vector<ScriptSet> (*sets)();
    bool (*config)(const std::string& name, AlphaConfig* config);
    bool (*collect)(const AlphaConfig& config, int threads, ScriptSamples* samples, std::string* error);
};

// The build of that name, or null.
const ScriptBuildTraining* ScriptBuildNamed(const std::string& name);

}  // namespace ocrtrain
