// The weights of the letter models, chosen against samples of every letter: a model's weight scales its
// shape score, so it settles how a model fares against the models of the letters it resembles.
#pragma once

#include <cstdint>
#include <vector>

#include "model_training.h"

namespace structgen {

// A sample of a known letter, and how much it counts.
struct LabelledSample {
    uint16_t code;
    int count;
    Sample sample;
};

// Sets the weight (80 to 150) of every model in `models` whose weight is not fixed, all of them models of
// n strokes over the stroke models `tables`, so that as many samples as possible find their letter first,
// or else among the first three codes, that the models' costs put forward (a letter whose cases differ
// only in size holding two places). Models are adjusted one at a time, a weight kept unless another wins
// more.
void tuneWeights(const std::vector<CharModel*>& models, const std::vector<bool>& fixed,
                 const ModelTables& tables, const std::vector<LabelledSample>& samples, int n);

// The cost that the recogniser's scoring gives `sample` against model character `m`, or -1 when the masks
// reject it or a stroke does not match; `weight` in place of the model's own.
int modelCost(const CharModel& m, int weight, const sr::StructModels& models, const Sample& sample, int n);

}  // namespace structgen
