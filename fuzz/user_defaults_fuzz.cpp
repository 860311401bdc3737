// The user-defaults file as the platform loads it: the bytes as defaults.json of a bundle in a private
// configuration folder, read through UserDefaults with every typed accessor, then forgotten so that the
// next input is loaded afresh; and the file's JSON decoded and encoded again on its own.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/diagnostics.h"
#include "platform/json_value.h"
#include "platform/user_defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = [] {
        setenv("XDG_CONFIG_HOME", fuzzsupport::scratchDir().c_str(), 1);
        platform::setDiagnosticSink([](const std::string&) {});
        platform::UserDefaults::resetStandardUserDefaults();
        return true;
    }();
    (void)configured;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto v = platform::decodeJson(text)) (void)platform::encodeJson(*v);

    fuzzsupport::writeFile(fuzzsupport::scratchDir() / "fuzz.defaults" / "defaults.json", data, size);
    {
        platform::UserDefaults defaults("fuzz.defaults");
        for (const auto& [key, value] : defaults.dictionaryRepresentation()) {
            (void)defaults.stringForKey(key);
            (void)defaults.dataForKey(key);
            (void)defaults.arrayForKey(key);
            (void)defaults.dictionaryForKey(key);
            (void)defaults.integerForKey(key);
            (void)defaults.doubleForKey(key);
            (void)defaults.boolForKey(key);
        }
    }
    platform::UserDefaults::resetStandardUserDefaults();
    fuzzsupport::clearScratch();
    return 0;
}
