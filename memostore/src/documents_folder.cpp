// The documents folder, as the XDG user-directories convention names it.
#include "documents_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace memostore {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// "~" and "~/..." become the home folder; anything else must be absolute.
std::optional<std::string> expanded(const std::string& path, const std::string& home) {
    if (path == "~") return home;
    if (path.rfind("~/", 0) == 0) return home + path.substr(1);
    if (!path.empty() && path[0] == '/') return path;
    return std::nullopt;
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: a double-quoted "$HOME/..." or absolute path,
// with backslash escapes.
std::optional<std::string> userDirsEntry(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, key.size(), key) != 0) continue;
        std::string raw = line.substr(start + key.size());
        if (raw.size() < 2 || raw.front() != '"') continue;
        std::string value;
        size_t i = 1;
        for (; i < raw.size() && raw[i] != '"'; ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
            value += raw[i];
        }
        if (i == raw.size()) continue;  // no closing quote
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) return home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return std::nullopt;
}

}  // namespace

std::string homeDirectory() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string documentsDirectory() {
    const std::string home = homeDirectory();
    if (auto dir = expanded(env("XDG_DOCUMENTS_DIR"), home)) return *dir;
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = home + "/.config";
    if (auto dir = userDirsEntry(config + "/user-dirs.dirs", home)) return *dir;
    return (std::filesystem::path(home) / "Documents").string();
}

}  // namespace memostore
