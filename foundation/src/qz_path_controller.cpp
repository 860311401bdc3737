// QZPathController over the XDG environment variables and the user-dirs.dirs file.
#include "foundation/qz_path_controller.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace foundation {

namespace {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// An XDG variable counts only when it holds an absolute path.
std::optional<std::string> xdgDirectory(const char* variable, const char* homeRelative) {
    if (auto v = env(variable); v && (*v)[0] == '/') return v;
    auto home = QZPathController::homeDirectory();
    if (!home) return std::nullopt;
    return *home + "/" + homeRelative;
}

// The value of XDG_<name>_DIR in user-dirs.dirs: a double-quoted path, absolute or starting with "$HOME/".
std::optional<std::string> userDirectory(const std::string& name, const std::string& home) {
    auto config = xdgDirectory("XDG_CONFIG_HOME", ".config");
    if (!config) return std::nullopt;
    std::ifstream in(*config + "/user-dirs.dirs");
    const std::string key = "XDG_" + name + "_DIR=";
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() < 2 || value.front() != '"') continue;
        size_t close = value.find('"', 1);
        if (close == std::string::npos) continue;
        value = value.substr(1, close - 1);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (value.empty() || value[0] != '/') continue;
        while (value.size() > 1 && value.back() == '/')
            value.pop_back();
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> QZPathController::homeDirectory() {
    if (auto h = env("HOME")) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return std::string(pw->pw_dir);
    return std::nullopt;
}

std::optional<std::string> QZPathController::cachesDirectory() {
    return xdgDirectory("XDG_CACHE_HOME", ".cache");
}

std::optional<std::string> QZPathController::libraryDirectory() {
    return xdgDirectory("XDG_DATA_HOME", ".local/share");
}

std::optional<std::string> QZPathController::documentsDirectory() {
    auto home = homeDirectory();
    if (!home) return std::nullopt;
    if (auto d = userDirectory("DOCUMENTS", *home)) return d;
    return *home + "/Documents";
}

std::string QZPathController::tempDirectory() {
    if (auto t = env("TMPDIR"); t && (*t)[0] == '/') return *t;
    return "/tmp";
}

}  // namespace foundation
