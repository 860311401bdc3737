// The memo store opening a database file from outside: the bytes become the memo database of a private
// documents folder, and the store starts up on it (the check that it is a database, the backup, the
// upgrade, the built-in categories) and loads every category and memo through SQLite.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "memostore/memo_data_manager.h"
#include "platform/diagnostics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = [] {
        setenv("XDG_DOCUMENTS_DIR", fuzzsupport::scratchDir().c_str(), 1);
        platform::setDiagnosticSink([](const std::string&) {});
        return true;
    }();
    (void)configured;
    fuzzsupport::writeFile(fuzzsupport::scratchDir() / "Quorvine/QZNotewell/UserData/NoteDefault.sqlite",
                           data, size);
    {
        memostore::MemoDataManager store;
        if (store.isStoreAvailable()) {
            store.getTags();
            for (const auto& memo : store.getMemos())
                (void)memo;
        }
    }
    fuzzsupport::clearScratch();
    return 0;
}
