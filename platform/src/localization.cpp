// Choosing the localisation from the locale variables, and reading its string tables.
#include "platform/localization.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/bundle.h"
#include "platform/diagnostics.h"
#include "strings_table.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Chinese is localised by script: the script a locale names ("zh_Hant_HK", "zh-Hans"), else the one its
// region writes (Taiwan, Hong Kong and Macao traditional, everywhere else simplified).
std::string chineseScriptOf(const std::string& dashed) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= dashed.size()) {
        std::size_t end = dashed.find('-', start);
        if (end == std::string::npos) end = dashed.size();
        parts.push_back(dashed.substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "Hant" || parts[i] == "Hans") return "zh-" + parts[i];
        if (parts[i] == "TW" || parts[i] == "HK" || parts[i] == "MO") return "zh-Hant";
    }
    return "zh-Hans";
}

std::vector<std::string> candidatesFor(std::string value) {
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") return {};
    std::string dashed = value;
    std::replace(dashed.begin(), dashed.end(), '_', '-');
    std::string language = value.substr(0, value.find_first_of("_-"));
    std::vector<std::string> out;
    if (language == "zh") out.push_back(chineseScriptOf(dashed));
    for (const std::string& c : {value, dashed, language})
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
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
std::mutex& missRecorderMutex() {
    static std::mutex mu;
    return mu;
}
Localization::MissRecorder& missRecorder() {
    static Localization::MissRecorder r;
    return r;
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
    std::vector<std::string> folders{chosen_};
    for (const char* fallback : {"en", "Base"})
        if (chosen_ != fallback) folders.push_back(fallback);
    for (const auto& folder : folders) {
        fs::path path = fs::path(directory_) / (folder + ".lproj") / (table + ".strings");
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto parsed = strings_table::parse(text)) {
            entries = std::move(*parsed);
            if (folder == chosen_) fromChosen_.insert(table);
            return entries;
        }
        reportDiagnostic("The string table " + path.string() +
                         " is not a well-formed strings table; its texts show in English.");
    }
    return entries;
}

std::string Localization::localizedString(const std::string& key, const std::string& table) const {
    std::unique_lock<std::mutex> lock(mu_);
    const auto& entries = tableNamed(table);
    auto it = entries.find(key);
    const bool missed = chosen_ != "en" && (it == entries.end() || fromChosen_.count(table) == 0);
    std::string text = it == entries.end() ? key : it->second;
    lock.unlock();
    if (missed) {
        std::lock_guard<std::mutex> recorderLock(missRecorderMutex());
        if (missRecorder()) missRecorder()(chosen_, table, key);
    }
    return text;
}

void Localization::setMissRecorder(MissRecorder recorder) {
    std::lock_guard<std::mutex> lock(missRecorderMutex());
    missRecorder() = std::move(recorder);
}

std::string localizedString(const std::string& key) {
    return Localization::main()->localizedString(key);
}

}  // namespace platform
