#include "platform/bundle.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {
#ifndef HWR_INSTALLED_RESOURCE_DIR
#define HWR_INSTALLED_RESOURCE_DIR "../share/quorvine"
#endif
// An installed program's resource folder, from the program's folder.
constexpr const char* kInstalledResourceDirectory = HWR_INSTALLED_RESOURCE_DIR;

std::mutex& bundleMutex() {
    static std::mutex mu;
    return mu;
}
std::string& bundleIdentifier() {
    static std::string id;
    return id;
}
}  // namespace

std::string executableDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path().string();
    return exe.parent_path().string();
}

std::string mainBundleIdentifier() {
    std::lock_guard<std::mutex> lock(bundleMutex());
    if (bundleIdentifier().empty()) {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::string name = ec ? std::string("program") : exe.filename().string();
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        bundleIdentifier() = "com.quorvine." + name;
    }
    return bundleIdentifier();
}

void setMainBundleIdentifier(std::string identifier) {
    std::lock_guard<std::mutex> lock(bundleMutex());
    bundleIdentifier() = std::move(identifier);
}

std::string resourceDirectory() {
    if (const char* dir = std::getenv("HWR_RESOURCE_DIR"); dir && *dir) return dir;
    const std::filesystem::path programs = executableDirectory();
    // The build tree's data/ beside bin/; else the installed folder (share/quorvine beside bin/).
    const std::filesystem::path built = programs.parent_path() / "data";
    const std::filesystem::path installed = (programs / kInstalledResourceDirectory).lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_directory(built, ec) && std::filesystem::is_directory(installed, ec))
        return installed.string();
    return built.string();
}

std::string pathForResource(const std::string& name, const std::string& type) {
    std::filesystem::path p =
        std::filesystem::path(resourceDirectory()) / (type.empty() ? name : name + "." + type);
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
}

}  // namespace platform
