// The trained classifier tables of the alphabetic builds, compiled in from the sources that ocrtrain alpha
// writes into the build tree.
#pragma once

#include "alphaline/records.h"

namespace alphaline {

const ClassifierTables& TrainedEnglishTables();
const ClassifierTables& TrainedAlnumTables();

struct SecondBuildTables;
// The matcher tables trained for a second-generation build (by its code page); null for another build.
const ClassifierTables* TrainedSecondTables(const SecondBuildTables& build);

// The Arabic build's letter model (241 classes, shift 7) and ligature model (70 classes, shift 5).
const ClassifierTables& TrainedArabicTables();
// The Thai build's set 0 (classify) and set 1 (re-check), 1,109 classes at shift 6.
const ClassifierTables& TrainedThaiTables();
// The Vietnamese build's one set (230 classes, 1,339 prototypes, shift 7), in both slots.
const ClassifierTables& TrainedVietnameseTables();

}  // namespace alphaline
