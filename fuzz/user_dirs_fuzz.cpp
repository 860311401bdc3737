// The XDG user-dirs.dirs file as the documents folder's rule reads it (the memo store, the dictionaries and
// the updater all find their folder through it): the input is the file, read with no $XDG_DOCUMENTS_DIR
// set. What comes back is an absolute path without a trailing slash.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "foundation/qz_path_controller.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = [] {
        setenv("HOME", (fuzzsupport::scratchDir() / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (fuzzsupport::scratchDir() / "config").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        return true;
    }();
    (void)configured;
    fuzzsupport::writeFile(fuzzsupport::scratchDir() / "config" / "user-dirs.dirs", data, size);
    const std::optional<std::string> documents = foundation::QZPathController::documentsDirectory();
    if (!documents || documents->empty() || (*documents)[0] != '/') __builtin_trap();
    if (documents->size() > 1 && documents->back() == '/') __builtin_trap();
    return 0;
}
