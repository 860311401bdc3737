// Stroke attributes: per-stroke geometric measures and direction-label runs of the character's 80 x 120
// normalised form, read by the rule-based adjustments after template matching.
#pragma once

#include <hwrfeature/feature_work.h>

namespace hwr {

void compute_attribute(FeatureWork& fw);
// Labels one stroke from its n segment directions and lengths, sampling every `step` length units.
void get_one_stroke_attribute(FeatureWork& fw, int n, const uint8_t* dirs, const uint16_t* lens, int step);
// Copies stroke k's runs into strokeLabelMasks and strokeLabelLengths.
void setup(FeatureWork& fw, int k);
void pred_label(FeatureWork& fw, int label);

}  // namespace hwr
