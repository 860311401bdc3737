// The calendar's sign-in token file as the token store reads it at start: the input is the file, in a
// folder of the user's own with the modes the store writes (0700, 0600). A token read is saved again and
// must read back the same.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "calendar/oauth.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzzsupport::scratchDir() / "tokens";
    const calendar::TokenStore store(folder.string());
    const std::string file = store.pathFor("Google");
    fuzzsupport::writeFile(file, data, size);
    ::chmod(folder.c_str(), 0700);
    ::chmod(file.c_str(), 0600);
    std::string error;
    const std::optional<calendar::Authorization> auth = store.load("Google", &error);
    if (auth) {
        if (!store.save("Google", *auth, &error)) __builtin_trap();
        const std::optional<calendar::Authorization> again = store.load("Google", &error);
        if (!again || again->accessToken != auth->accessToken || again->refreshToken != auth->refreshToken ||
            again->email != auth->email)
            __builtin_trap();
    }
    fuzzsupport::clearScratch();
    return 0;
}
