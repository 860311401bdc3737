// QZPathController: the user's standard folders, following the XDG base-directory and user-directory
// conventions: caches $XDG_CACHE_HOME (~/.cache), documents XDG_DOCUMENTS_DIR of user-dirs.dirs
// (~/Documents), library $XDG_DATA_HOME (~/.local/share), home $HOME, temporary $TMPDIR (/tmp).
// Each answers nothing when the home folder cannot be found.
#pragma once

#include <optional>
#include <string>

namespace foundation {

struct QZPathController {
    static std::optional<std::string> cachesDirectory();
    static std::optional<std::string> documentsDirectory();
    static std::optional<std::string> libraryDirectory();
    static std::optional<std::string> homeDirectory();
    static std::string tempDirectory();
};

}  // namespace foundation
