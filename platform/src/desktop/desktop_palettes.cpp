// The desktop's keyboard viewer and character palette: programs found by their desktop entries.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/diagnostics.h"
#include "platform/input_sources.h"
#include "spawn.h"

namespace platform {

namespace {

struct Palette {
    const char* id;
    const char* type;
    std::vector<const char*> entries;  // desktop entry files, the preferred first
};

const std::vector<Palette>& palettes() {
    static const std::vector<Palette> all = {
        {kKeyboardViewerSourceID, kTISTypeKeyboardViewer, {"onboard.desktop"}},
        {kCharacterPaletteSourceID,
         kTISTypeCharacterPalette,
         {"org.gnome.Characters.desktop", "gucharmap.desktop", "org.gnome.Gucharmap.desktop"}},
    };
    return all;
}

std::vector<std::string> defaultApplicationFolders() {
    std::vector<std::string> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    const char* user = std::getenv("HOME");
    if (home && *home)
        folders.push_back(std::string(home) + "/applications");
    else if (user && *user)
        folders.push_back(std::string(user) + "/.local/share/applications");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    std::string dir;
    while (std::getline(list, dir, ':'))
        if (!dir.empty()) folders.push_back(dir + "/applications");
    return folders;
}

// The value of `key` in the entry's [Desktop Entry] group; nullopt when it has none.
std::optional<std::string> entryValue(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup || line.rfind(key, 0) != 0) continue;
        std::size_t at = key.size();
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at < line.size() && line[at] == '=') {
            std::size_t start = line.find_first_not_of(' ', at + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return std::nullopt;
}

const Palette* paletteWithID(const std::string& id) {
    for (const Palette& p : palettes())
        if (id == p.id) return &p;
    return nullptr;
}

}  // namespace

std::vector<std::string> desktopEntryArguments(const std::string& exec) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = inArgument = true;
        } else if (c == ' ' || c == '\t') {
            if (inArgument) args.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '%' && i + 1 < exec.size()) {
            // Field codes stand for files, addresses and the entry's own names, none of which is given here.
            if (exec[++i] == '%') {
                current += '%';
                inArgument = true;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) return {};
    if (inArgument) args.push_back(current);
    return args;
}

DesktopInputSources::DesktopInputSources(std::vector<std::string> applicationFolders,
                                         KeyboardSourceSettings keyboards)
    : folders_(applicationFolders.empty() ? defaultApplicationFolders() : std::move(applicationFolders)),
      keyboards_(std::move(keyboards)) {}

std::string DesktopInputSources::desktopEntryFor(const std::string& id) const {
    const Palette* palette = paletteWithID(id);
    if (!palette) return {};
    for (const char* name : palette->entries)
        for (const std::string& folder : folders_) {
            std::filesystem::path file = std::filesystem::path(folder) / name;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            if (entryValue(file, "Hidden").value_or("") == "true") continue;
            if (entryValue(file, "Exec").value_or("").empty()) continue;
            return file.string();
        }
    return {};
}

std::vector<InputSource> DesktopInputSources::list(const InputSourceFilter& filter,
                                                   bool includeAllInstalled) {
    std::vector<InputSource> out;
    for (const Palette& p : palettes()) {
        InputSource source{p.id, p.type, kTISCategoryPaletteInputSource, {}, true};
        if (filter.matches(source) && !desktopEntryFor(p.id).empty()) out.push_back(source);
    }
    if (filter.category && *filter.category != kTISCategoryKeyboardInputSource) return out;
    for (const InputSource& s : keyboards_.list())
        if ((includeAllInstalled || s.enabled) && filter.matches(s)) out.push_back(s);
    return out;
}

bool DesktopInputSources::enable(const std::string& id) {
    if (paletteWithID(id)) return !desktopEntryFor(id).empty();
    for (const InputSource& s : keyboards_.list())
        if (s.id == id) return true;
    return false;
}

bool DesktopInputSources::select(const std::string& id) {
    if (!paletteWithID(id)) {
        std::string why;
        if (keyboards_.select(id, &why)) return true;
        reportDiagnostic("The input source " + id + " is not switched to: " + why + ".");
        return false;
    }
    const std::string entry = desktopEntryFor(id);
    if (entry.empty()) return false;
    std::vector<std::string> args = desktopEntryArguments(entryValue(entry, "Exec").value_or(""));
    if (args.empty()) return false;
    std::string program = args.front();
    args.erase(args.begin());
    return spawnDetached(program, args, true, nullptr);
}

}  // namespace platform
