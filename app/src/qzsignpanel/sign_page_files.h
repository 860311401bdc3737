// Where the memo panel keeps its pages: PNG files in a folder of the user's own, under the user's data
// folder ($XDG_DATA_HOME, else ~/.local/share) in Quorvine/QZSignPanel/Pages. Folders the panel creates are
// open to the user alone (0700), and so is every page file (0600). Files are never deleted here: the memo
// application reads them after they were handed over.
#pragma once

#include <optional>
#include <string>

#include "platform/image.h"

namespace tolvane {

// The page folder, created when missing; nothing when there is no home folder or it cannot be made.
std::optional<std::string> signPageDirectory();

// Writes the image as a new page file in the folder; its full path, or nothing on failure (reported).
std::optional<std::string> writeSignPage(const platform::Image& image);

}  // namespace tolvane
