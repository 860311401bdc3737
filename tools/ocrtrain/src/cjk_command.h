// ocrtrain cjk: trains the four CJK classifier files (cocr_trad, cocr_sim, jocr, kocr) from installed fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ocrtrain/cjk_samples.h"

namespace ocrtrain {

int CjkCommand(const std::vector<std::string>& args);

// The run's seed when --seed is not given: the configurations' files are trained from it.
constexpr std::uint64_t kCjkDefaultSeed = 0x43a5eed0;

// The seed of one file's draws and fit in a run of the given seed.
std::uint64_t CjkSeedOf(std::uint64_t runSeed, ocr::CjkDataFile file);

// The fonts and cells of a configuration ("full" or "reduced") for one file; false for another name.
bool CjkConfigNamed(const std::string& name, ocr::CjkDataFile file, CjkSampleConfig* config);

// The file's held-out family (never trained): Noto Serif CJK TC, SC, JP or KR.
std::string HeldOutFamily(ocr::CjkDataFile file);

}  // namespace ocrtrain
