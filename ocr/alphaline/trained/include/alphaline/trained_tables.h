// The trained classifier tables of the English and alphanumeric builds, compiled in from the source that
// ocrtrain alpha writes into the build tree.
#pragma once

#include "alphaline/records.h"

namespace alphaline {

const ClassifierTables& TrainedEnglishTables();
const ClassifierTables& TrainedAlnumTables();

struct SecondBuildTables;
// The matcher tables trained for a second-generation build (by its code page); null for another build.
const ClassifierTables* TrainedSecondTables(const SecondBuildTables& build);

}  // namespace alphaline
