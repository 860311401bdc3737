// The same held-out samples through zinnia with its Tegaki models, for comparison.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hwreval/sample_writer.h"
#include "hwreval/scoring.h"

namespace hwreval {

// Folder of the Tegaki zinnia models; $HWR_ZINNIA_MODELS overrides it.
std::string defaultZinniaModels();

// Model file for a set: simplified Chinese or Japanese; empty for the other sets.
std::string zinniaModelFor(SampleSet set, const std::string& dir);

struct ZinniaResult {
    Score score;
    double secondsPerSample = 0;
};

// nullopt and `error` when the model cannot be opened.
std::optional<ZinniaResult> runZinnia(const std::string& model, const std::vector<Sample>& samples,
                                      const hwrdata::WritingArea& area, std::string* error);

}  // namespace hwreval
