// Choosing the localisation from the locale variables, and JSON string tables.
#include "platform/localization.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/bundle.h"
#include "platform/diagnostics.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::vector<std::string> candidatesFor(std::string value) {
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") return {};
    std::vector<std::string> out{value};
    std::string dashed = value;
    std::replace(dashed.begin(), dashed.end(), '_', '-');
    if (dashed != value) out.push_back(dashed);
    std::string language = value.substr(0, value.find_first_of("_-"));
    if (language != value) out.push_back(language);
    return out;
}

std::mutex& mainMutex() {
    static std::mutex mu;
    return mu;
}
std::shared_ptr<const Localization>& mainLocalization() {
    static std::shared_ptr<const Localization> l;
    return l;
}

}  // namespace

std::vector<std::string> availableLocalizations(const std::string& resourceDirectory) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(resourceDirectory, ec)) {
        std::string name = e.path().filename().string();
        if (name.size() > 6 && name.ends_with(".lproj") && e.is_directory(ec))
            out.push_back(name.substr(0, name.size() - 6));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string preferredLocalization(const std::vector<std::string>& available, const std::string& fallback) {
    std::vector<std::string> values;
    if (const char* language = std::getenv("LANGUAGE")) {
        std::string list = language;
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            values.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name)) values.push_back(v);
    for (const auto& value : values)
        for (const auto& candidate : candidatesFor(value))
            if (std::find(available.begin(), available.end(), candidate) != available.end()) return candidate;
    return fallback;
}

Localization::Localization(std::string resourceDirectory)
    : directory_(std::move(resourceDirectory)),
      chosen_(preferredLocalization(availableLocalizations(directory_))) {}

std::shared_ptr<const Localization> Localization::main() {
    std::lock_guard<std::mutex> lock(mainMutex());
    if (!mainLocalization()) mainLocalization() = std::make_shared<const Localization>(resourceDirectory());
    return mainLocalization();
}

void Localization::reloadMain() {
    std::lock_guard<std::mutex> lock(mainMutex());
    mainLocalization().reset();
}

const std::map<std::string, std::string>& Localization::tableNamed(const std::string& table) const {
    auto it = tables_.find(table);
    if (it != tables_.end()) return it->second;
    std::map<std::string, std::string>& entries = tables_[table];
    fs::path path = fs::path(directory_) / (chosen_ + ".lproj") / (table + ".json");
    std::ifstream in(path);
    if (!in) return entries;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        reportDiagnostic("The string table " + path.string() +
                         " is not a JSON object; its texts show in English.");
        return entries;
    }
    for (auto e = j.begin(); e != j.end(); ++e)
        if (e.value().is_string()) entries[e.key()] = e.value().get<std::string>();
    return entries;
}

std::string Localization::localizedString(const std::string& key, const std::string& table) const {
    std::lock_guard<std::mutex> lock(mu_);
    const auto& entries = tableNamed(table);
    auto it = entries.find(key);
    return it == entries.end() ? key : it->second;
}

std::string localizedString(const std::string& key) {
    return Localization::main()->localizedString(key);
}

}  // namespace platform
