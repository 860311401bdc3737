// memopost NAME [--object TEXT] [--path FILE]...
// Posts the distributed notification NAME on the session bus with the object "ZavellHandwriter" (or TEXT)
// and, when paths are given, the user info {"filePath": [FILE, ...]}; without --path it has no user info.
#include <iostream>
#include <string>
#include <vector>

#include "platform/distributed_notifications.h"
#include "platform/main_loop.h"

namespace {

constexpr const char* kUsage = "usage: memopost NAME [--object TEXT] [--path FILE]...\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string name, object = "ZavellHandwriter";
    platform::Array paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--object" || a == "--path") && i + 1 >= args.size()) {
            std::cerr << "memopost: " << a << " needs a value\n" << kUsage;
            return 2;
        }
        if (a == "--object") {
            object = args[++i];
        } else if (a == "--path") {
            paths.emplace_back(args[++i]);
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (name.empty() && a.rfind("--", 0) != 0) {
            name = a;
        } else {
            std::cerr << "memopost: unexpected argument " << a << "\n" << kUsage;
            return 2;
        }
    }
    if (name.empty()) {
        std::cerr << kUsage;
        return 2;
    }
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
