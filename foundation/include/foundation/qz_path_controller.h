// QZPathController: the user's standard folders, following the XDG base-directory and user-directory
// conventions: caches $XDG_CACHE_HOME (~/.cache), documents $XDG_DOCUMENTS_DIR (absolute, or "~/..."), else
// XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents, library $XDG_DATA_HOME
// (~/.local/share), home $HOME, temporary $TMPDIR (/tmp). Each answers nothing when the home folder cannot
// be found. The documents folder is the one rule that every reader of it (the memo store, the
// dictionaries, the updater) follows.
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
    // Makes the folders of `relative` ("Quorvine/AutoUpdate") in the documents folder, each one made here
    // readable by the user alone (0700; the programs keep memos, tokens and downloads there); a folder
    // already there keeps its mode. The full path; none without a documents folder, for an absolute path
    // or one with "..", or when a folder cannot be made.
    static std::optional<std::string> makePrivateDocumentsFolder(const std::string& relative);
};

}  // namespace foundation
