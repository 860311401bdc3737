// The Thai build's training: lines of Thai words, strings of every cluster of the class model, Thai and
// Latin digits, Latin letters and the brackets the build reads, drawn in the TLWG faces, cut into cluster
// glyphs by the build's own steps and labelled by the codes of the glyph cluster each covers. Set 0
// classifies, set 1 re-checks doubtful glyphs (the harder mix); both over the 1,109 classes at shift 6.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script_builds.h"

namespace ocrtrain {

std::vector<ScriptSet> ThaiSets();
// Loma, Garuda, Kinnari, Waree, Umpush, Tlwg Typo, the loopless Sawasdee, whose glyphs weigh twice, and the
// loopless Kanit, IBM Plex Sans Thai and Chakra Petch of the npm font packages (the full run), or Loma and
// Garuda (the reduced one), with Noto Sans CJK SC for the CJK brackets; Norasi, Laksaman, Purisa, Prompt and
// the Noto Thai faces are never drawn.
bool ThaiConfigNamed(const std::string& name, AlphaConfig* config);
bool CollectThaiSamples(const AlphaConfig& config, int threads, ScriptSamples* samples, std::string* error);

// The class of a glyph cluster's text (one code, or a consonant with its marks); 0xFFFF for none.
std::uint16_t ThaiClassOfText(const std::string& text);

}  // namespace ocrtrain
