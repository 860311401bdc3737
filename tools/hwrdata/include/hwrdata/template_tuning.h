// Tuning of the letter and digit templates against each other (learning vector quantisation): a writing
// that lies nearer another character's template than its own, or nearly so, draws its own character's
// nearest template one step nearer and pushes the other's one step away, feature by feature.
#pragma once

#include <cstdint>
#include <vector>

#include "hwrdata/template_builder.h"

namespace hwrdata {

struct TuningOptions {
    int rounds = 8;
    // A writing moves templates while its own character's nearest template is no more than this many
    // distance units (4-bit L1) behind, or ahead by less than `margin`.
    int reach = 40;
    int margin = 6;
    // A feature of a template moves one step when the writings that moved it agree on the direction by
    // this share of them.
    double agreement = 0.25;
    int threads = 3;
};

struct TuningReport {
    // Writings whose nearest template is another character's, before and after.
    size_t writings = 0;
    size_t wrongBefore = 0, wrongAfter = 0;
    size_t steps = 0;                           // feature steps taken
    double ownDistance = 0, otherDistance = 0;  // mean distances to the nearest templates, before
};

// The forms' templates tuned in place. Each form has a class (forms of one class are one character, -1
// for a form left out), its writer (-1 for a drawn or font form) and its writings; only real writers'
// writings move templates, each judged against the templates of the other writers' and the drawn forms
// alone, as a writer the data never saw. A frozen form's templates compete but do not move.
TuningReport tuneTemplates(const std::vector<int>& classOf, const std::vector<int>& writerOf,
                           const std::vector<bool>& frozen,
                           const std::vector<std::vector<FeatureValues>>& writings,
                           std::vector<std::vector<BuiltTemplate>>& templates, const TuningOptions& options);

}  // namespace hwrdata
