// The class tables of the two builds: the English build's 98 classes (letters, digits, 36 symbols) and the
// alphanumeric build's first 62 of them.
#pragma once

#include "alphaline/records.h"

namespace alphaline {

const Profile& EnglishProfile();
const Profile& AlphanumericProfile();

}  // namespace alphaline
