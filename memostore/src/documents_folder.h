// The user's documents folder on Linux, by the rule of foundation::QZPathController: $XDG_DOCUMENTS_DIR,
// else the XDG_DOCUMENTS_DIR entry of user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config), else
// $HOME/Documents. Read afresh on every call.
#pragma once

#include <string>

namespace memostore {

std::string documentsDirectory();

}  // namespace memostore
