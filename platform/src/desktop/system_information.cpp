// Reading the system's facts from its text files. Every file is read to at most 1 MiB.
#include "platform/system_information.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr std::size_t kMaxFile = 1 << 20;

std::string trim(std::string s) {
    s.erase(0, s.find_first_not_of(" \t\r\n"));
    auto end = s.find_last_not_of(" \t\r\n");
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

// The value of the first "key : value" line of a /proc-style file whose key is `key`.
std::string field(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (trim(line.substr(0, colon)) == key) return trim(line.substr(colon + 1));
    }
    return {};
}

// An os-release value: unquoted, with the shell escapes of double quotes undone.
std::string unquote(const std::string& raw) {
    std::string v = trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        char q = v.front();
        std::string out;
        for (std::size_t i = 1; i + 1 < v.size(); ++i) {
            if (q == '"' && v[i] == '\\' && i + 2 < v.size() &&
                std::string("\"\\$`").find(v[i + 1]) != std::string::npos)
                ++i;
            out += v[i];
        }
        return out;
    }
    return v;
}

}  // namespace

std::string SystemInformation::read(const std::string& relative) const {
    std::ifstream in(fs::path(root_) / relative, std::ios::binary);
    if (!in) return {};
    std::string out;
    char buf[8192];
    while (out.size() < kMaxFile && in.read(buf, sizeof buf).gcount() > 0)
        out.append(buf, static_cast<std::size_t>(in.gcount()));
    if (out.size() > kMaxFile) out.resize(kMaxFile);
    return out;
}

std::string SystemInformation::processorBrand() const {
    std::string cpuinfo = read("proc/cpuinfo");
    for (const char* key : {"model name", "Processor", "Hardware", "cpu model"})
        if (auto v = field(cpuinfo, key); !v.empty()) return v;
    return {};
}

std::string SystemInformation::machineModel() const {
    return trim(read("sys/class/dmi/id/product_name"));
}

std::int64_t SystemInformation::processorFrequencyHz() const {
    std::string mhz = field(read("proc/cpuinfo"), "cpu MHz");
    char* end = nullptr;
    double v = std::strtod(mhz.c_str(), &end);
    if (end == mhz.c_str() || v <= 0 || v > 1e7) return 0;
    return static_cast<std::int64_t>(v * 1e6 + 0.5);
}

std::vector<std::pair<std::string, std::string>> SystemInformation::operatingSystemRelease() const {
    std::string text = read("etc/os-release");
    if (text.empty()) text = read("usr/lib/os-release");
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        out.emplace_back(line.substr(0, eq), unquote(line.substr(eq + 1)));
    }
    return out;
}

std::string SystemInformation::operatingSystemName() const {
    for (const auto& [k, v] : operatingSystemRelease())
        if (k == "NAME" && !v.empty()) return v;
    return "Linux";
}

std::string SystemInformation::operatingSystemVersion() const {
    auto entries = operatingSystemRelease();
    for (const char* key : {"VERSION", "VERSION_ID", "PRETTY_NAME"})
        for (const auto& [k, v] : entries)
            if (k == key && !v.empty()) return v;
    return {};
}

std::uint64_t SystemInformation::physicalMemory() const {
    std::string total = field(read("proc/meminfo"), "MemTotal");
    char* end = nullptr;
    unsigned long long kb = std::strtoull(total.c_str(), &end, 10);
    if (end != total.c_str() && kb > 0) return static_cast<std::uint64_t>(kb) * 1024;
    if (root_ != "/") return 0;
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) : 0;
}

std::string SystemInformation::processName() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.filename().string();
}

std::string currentLocaleIdentifier() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string id = std::string(v).substr(0, std::string(v).find_first_of(".@"));
        if (id == "C" || id == "POSIX") return "en_US_POSIX";
        if (!id.empty()) return id;
    }
    return "en_US_POSIX";
}

}  // namespace platform
