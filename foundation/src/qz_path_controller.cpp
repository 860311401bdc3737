// QZPathController over the XDG environment variables and the user-dirs.dirs file.
#include "foundation/qz_path_controller.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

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

// The value of XDG_<name>_DIR in user-dirs.dirs: a double-quoted path with backslash escapes, absolute or
// starting with "$HOME"; lines starting with '#' are comments.
std::optional<std::string> userDirectory(const std::string& name, const std::string& home) {
    auto config = xdgDirectory("XDG_CONFIG_HOME", ".config");
    if (!config) return std::nullopt;
    std::ifstream in(*config + "/user-dirs.dirs");
    const std::string key = "XDG_" + name + "_DIR=";
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, key.size(), key) != 0) continue;
        const std::string raw = line.substr(start + key.size());
        if (raw.size() < 2 || raw.front() != '"') continue;
        std::string value;
        size_t i = 1;
        for (; i < raw.size() && raw[i] != '"'; ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
            value += raw[i];
        }
        if (i == raw.size()) continue;  // no closing quote
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) value = home + value.substr(5);
        if (value.empty() || value[0] != '/') continue;
        return value;
    }
    return std::nullopt;
}

// "~" and "~/..." stand for the home folder; anything else counts only when absolute.
std::optional<std::string> expandedPath(const std::string& path, const std::string& home) {
    if (path == "~") return home;
    if (path.rfind("~/", 0) == 0) return home + path.substr(1);
    if (!path.empty() && path[0] == '/') return path;
    return std::nullopt;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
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
    if (auto v = env("XDG_DOCUMENTS_DIR"))
        if (auto d = expandedPath(*v, *home)) return withoutTrailingSlashes(*d);
    if (auto d = userDirectory("DOCUMENTS", *home)) return withoutTrailingSlashes(*d);
    return *home + "/Documents";
}

std::optional<std::string> QZPathController::makePrivateDocumentsFolder(const std::string& relative) {
    auto documents = documentsDirectory();
    if (!documents || relative.empty() || relative[0] == '/') return std::nullopt;
    std::vector<std::filesystem::path> parts;
    for (const auto& part : std::filesystem::path(relative)) {
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.push_back(part);
    }
    if (parts.empty()) return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(*documents, ec);
    std::filesystem::path at(*documents);
    for (const auto& part : parts) {
        at /= part;
        // Made here: for the user alone. Already there: as its maker left it.
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    }
    if (!std::filesystem::is_directory(at, ec)) return std::nullopt;
    return at.string();
}

std::string QZPathController::tempDirectory() {
    if (auto t = env("TMPDIR"); t && (*t)[0] == '/') return *t;
    return "/tmp";
}

}  // namespace foundation
