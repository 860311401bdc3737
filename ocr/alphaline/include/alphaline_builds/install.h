// Puts the alphabetic builds into the tables the language loader and the line driver call
// through (in place of their stand-ins).
#pragma once

namespace alphaline {

void InstallAlphabeticBuilds();

}  // namespace alphaline
