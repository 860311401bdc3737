// ocrtrain cjk: trains the four CJK classifier files (cocr_trad, cocr_sim, jocr, kocr) from installed fonts.
#pragma once

#include <string>
#include <vector>

#include "ocrtrain/cjk_samples.h"

namespace ocrtrain {

int CjkCommand(const std::vector<std::string>& args);

// The fonts and cells of a configuration ("full" or "reduced") for one file; false for another name.
bool CjkConfigNamed(const std::string& name, ocr::CjkDataFile file, CjkSampleConfig* config);

// The file's held-out family (never trained): Noto Serif CJK TC, SC, JP or KR.
std::string HeldOutFamily(ocr::CjkDataFile file);

}  // namespace ocrtrain
