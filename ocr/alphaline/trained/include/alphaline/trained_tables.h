// The trained classifier tables of the English and alphanumeric builds, compiled in from the source that
// ocrtrain alpha writes into the build tree.
#pragma once

#include "alphaline/records.h"

namespace alphaline {

const ClassifierTables& TrainedEnglishTables();
const ClassifierTables& TrainedAlnumTables();

}  // namespace alphaline
