#include "platform/bundle.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {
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
    return (std::filesystem::path(executableDirectory()).parent_path() / "data").string();
}

std::string pathForResource(const std::string& name, const std::string& type) {
    std::filesystem::path p =
        std::filesystem::path(resourceDirectory()) / (type.empty() ? name : name + "." + type);
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
}

}  // namespace platform
