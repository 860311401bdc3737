// XDG autostart entries: written atomically, found by the program their Exec starts.
#include "platform/login_items.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/diagnostics.h"
#include "platform/user_defaults.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// The general escapes of desktop-entry string values.
std::string escapeString(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string unescapeString(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char n = s[++i];
        out += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
    }
    return out;
}

// The [Desktop Entry] group's keys of a file.
std::vector<std::pair<std::string, std::string>> readEntry(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::pair<std::string, std::string>> keys;
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        auto eq = line.find('=');
        if (!inGroup || eq == std::string::npos) continue;
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(" \t"));
            s.erase(s.find_last_not_of(" \t") + 1);
            return s;
        };
        keys.emplace_back(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    return keys;
}

std::string valueOf(const std::vector<std::pair<std::string, std::string>>& keys, const std::string& key) {
    for (const auto& [k, v] : keys)
        if (k == key) return v;
    return {};
}

bool samePath(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec1, ec2;
    auto ca = fs::weakly_canonical(a, ec1), cb = fs::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

std::string runningExecutable() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

}  // namespace

std::string desktopEntryExecValue(const std::string& program) {
    // Quoted as one argument (its characters escaped inside the quotes, "%" doubled), then string-escaped.
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';
    }
    quoted += '"';
    return escapeString(quoted);
}

std::string desktopEntryExecProgram(const std::string& execValue) {
    std::string v = unescapeString(execValue);
    std::size_t i = v.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    std::string out;
    if (v[i] == '"') {
        for (++i; i < v.size() && v[i] != '"'; ++i) {
            if (v[i] == '\\' && i + 1 < v.size()) ++i;
            out += v[i];
        }
    } else {
        for (; i < v.size() && v[i] != ' ' && v[i] != '\t'; ++i)
            out += v[i];
    }
    std::string unpercent;
    for (std::size_t k = 0; k < out.size(); ++k) {
        unpercent += out[k];
        if (out[k] == '%' && k + 1 < out.size() && out[k + 1] == '%') ++k;
    }
    return unpercent;
}

XdgAutostartLoginItems::XdgAutostartLoginItems(std::string bundleIdentifier, std::string displayName,
                                               std::string executablePath, std::string autostartDirectory)
    : bundleIdentifier_(std::move(bundleIdentifier)),
      displayName_(std::move(displayName)),
      executable_(executablePath.empty() ? runningExecutable() : std::move(executablePath)),
      directory_(autostartDirectory.empty() ? (fs::path(userConfigDirectory()) / "autostart").string()
                                            : std::move(autostartDirectory)) {}

std::optional<std::string> XdgAutostartLoginItems::entryPath() const {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(directory_, ec))
        if (e.path().extension() == ".desktop") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::optional<std::string> found;
    for (const auto& f : files) {
        auto keys = readEntry(f);
        if (valueOf(keys, "Hidden") == "true") continue;
        std::string program = desktopEntryExecProgram(valueOf(keys, "Exec"));
        if (!program.empty() && samePath(program, executable_)) found = f.string();
    }
    return found;
}

bool XdgAutostartLoginItems::writeEntry() const {
    std::error_code ec;
    fs::create_directories(directory_, ec);
    fs::path target = fs::path(directory_) / (bundleIdentifier_ + ".desktop");
    fs::path temp = target;
    temp += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "[Desktop Entry]\n"
            << "Type=Application\n"
            << "Name=" << escapeString(displayName_) << "\n"
            << "Exec=" << desktopEntryExecValue(executable_) << "\n"
            << "Terminal=false\n"
            << "X-GNOME-Autostart-enabled=true\n";
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

bool XdgAutostartLoginItems::setLaunchAtStartup(bool wanted) {
    auto entry = entryPath();
    if (wanted == entry.has_value()) return true;
    if (executable_.empty()) return false;
    if (wanted) {
        if (!writeEntry()) {
            reportDiagnostic("The login item could not be written in " + directory_ + ".");
            return false;
        }
        return true;
    }
    std::error_code ec;
    return fs::remove(*entry, ec) && !ec;
}

}  // namespace platform
