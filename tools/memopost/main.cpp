// memopost NAME [--object TEXT] [--path FILE]...
// Posts the distributed notification NAME on the session bus with the object "ZavellHandwriter" (or TEXT)
// and, when paths are given, the user info {"filePath": [FILE, ...]}; without --path it has no user info.
#include <iostream>
#include <string>
#include <vector>

#include "platform/distributed_notifications.h"
#include "platform/main_loop.h"
#include "toolcli/command_line.h"

namespace {

constexpr const char* kUsage = "usage: memopost NAME [--object TEXT] [--path FILE]...\n";

}  // namespace

int main(int argc, char** argv) {
    std::string object = "ZavellHandwriter";
    platform::Array paths;
    bool help = false;
    toolcli::CommandLine line("memopost", kUsage);
    line.option("--object", &object)
        .option("--path", [&](const std::string& path) { paths.emplace_back(path); })
        .flag("-h", &help);
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (help) {
        std::cout << kUsage;
        return 0;
    }
    if (line.arguments().empty()) return line.error(std::cerr, "no notification name");
    if (line.arguments().size() > 1)
        return line.error(std::cerr, "unexpected argument " + line.arguments()[1]);
    const std::string name = line.arguments()[0];
    platform::NSErrorPtr error;
    auto bus =
        platform::DBusSession::connect("com.quorvine.memopost", platform::MainLoop::main(), {}, &error);
    if (!bus) {
        std::cerr << "memopost: " << error->localizedDescription() << "\n";
        return 1;
    }
    platform::Dictionary userInfo;
    if (!paths.empty()) userInfo["filePath"] = platform::Value(std::move(paths));
    bus->postNotification(name, object, userInfo, true);
    return 0;
}
