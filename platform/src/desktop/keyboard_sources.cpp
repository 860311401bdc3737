// The desktop's keyboard sources: IBus's engines (its component files and its "engine" command) and GNOME's
// input-source settings (read through GSettings).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "platform/diagnostics.h"
#include "platform/input_sources.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

namespace platform {

namespace {

constexpr const char* kGnomeSchema = "org.gnome.desktop.input-sources";

// The ISO 639-1 code of a language written in IBus's component files ("ja", "zh_CN", "eng").
std::string languageCode(std::string language) {
    const std::size_t cut = language.find_first_of("_-.@");
    if (cut != std::string::npos) language.resize(cut);
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::map<std::string, std::string> threeLetters = {
        {"eng", "en"}, {"jpn", "ja"}, {"zho", "zh"}, {"chi", "zh"}, {"kor", "ko"}, {"deu", "de"},
        {"ger", "de"}, {"fra", "fr"}, {"fre", "fr"}, {"spa", "es"}, {"ita", "it"}, {"rus", "ru"},
        {"por", "pt"}, {"nld", "nl"}, {"dut", "nl"}, {"swe", "sv"}, {"tha", "th"}, {"vie", "vi"},
        {"ara", "ar"}, {"ell", "el"}, {"gre", "el"}, {"tur", "tr"}, {"pol", "pl"}, {"ces", "cs"},
        {"cze", "cs"}, {"dan", "da"}, {"fin", "fi"}, {"nor", "no"}};
    auto it = threeLetters.find(language);
    return it == threeLetters.end() ? language : it->second;
}

// The language an XKB layout ("us", "jp", "de+neo") is typed in, or "" for a layout not known here.
std::string layoutLanguage(const std::string& layout) {
    const std::string base = layout.substr(0, layout.find('+'));
    static const std::map<std::string, std::string> languages = {
        {"us", "en"}, {"gb", "en"}, {"au", "en"}, {"ie", "en"}, {"nz", "en"}, {"za", "en"}, {"jp", "ja"},
        {"cn", "zh"}, {"tw", "zh"}, {"kr", "ko"}, {"de", "de"}, {"at", "de"}, {"ch", "de"}, {"fr", "fr"},
        {"be", "fr"}, {"es", "es"}, {"it", "it"}, {"ru", "ru"}, {"pt", "pt"}, {"br", "pt"}, {"nl", "nl"},
        {"se", "sv"}, {"no", "no"}, {"dk", "da"}, {"fi", "fi"}, {"pl", "pl"}, {"cz", "cs"}, {"tr", "tr"},
        {"gr", "el"}, {"th", "th"}, {"vn", "vi"}, {"ara", "ar"}};
    auto it = languages.find(base);
    return it == languages.end() ? std::string() : it->second;
}

// Runs the program with the arguments; its standard output when it exits 0.
std::optional<std::string> runForOutput(const std::string& program, const std::vector<std::string>& args) {
    std::vector<gchar*> argv;
    argv.push_back(const_cast<gchar*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<gchar*>(a.c_str()));
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    const gboolean ran =
        g_spawn_sync(nullptr, argv.data(), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                     nullptr, &out, nullptr, &status, &error);
    if (error) g_error_free(error);
    std::optional<std::string> result;
    if (ran && g_spawn_check_wait_status(status, nullptr)) result = std::string(out ? out : "");
    g_free(out);
    return result;
}

std::string trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start])))
        ++start;
    return s.substr(start);
}

std::string xmlText(const std::string& block, const std::string& tag) {
    const std::regex element("<" + tag + ">\\s*([^<]*?)\\s*</" + tag + ">");
    std::smatch m;
    return std::regex_search(block, m, element) ? m[1].str() : std::string();
}

}  // namespace

KeyboardSources::KeyboardSources(KeyboardSourceSettings settings) : settings_(std::move(settings)) {
    if (settings_.ibusComponentFolders.empty()) {
        const char* path = std::getenv("IBUS_COMPONENT_PATH");
        std::stringstream list(path && *path ? path : "/usr/share/ibus/component");
        std::string dir;
        while (std::getline(list, dir, ':'))
            if (!dir.empty()) settings_.ibusComponentFolders.push_back(dir);
    }
}

std::vector<KeyboardSources::Engine> KeyboardSources::engines() const {
    std::vector<Engine> out;
    for (const std::string& folder : settings_.ibusComponentFolders) {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            if (e.path().extension() == ".xml") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            for (std::size_t at = 0; (at = text.find("<engine>", at)) != std::string::npos;) {
                const std::size_t end = text.find("</engine>", at);
                if (end == std::string::npos) break;
                const std::string block = text.substr(at, end - at);
                at = end;
                Engine engine{xmlText(block, "name"), languageCode(xmlText(block, "language")),
                              xmlText(block, "layout")};
                if (!engine.name.empty()) out.push_back(engine);
            }
        }
    }
    return out;
}

std::optional<std::vector<std::pair<std::string, std::string>>> KeyboardSources::gnomeSources(
    const char* key) const {
    GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        schemas ? g_settings_schema_source_lookup(schemas, kGnomeSchema, TRUE) : nullptr;
    if (!schema) return std::nullopt;
    GSettingsBackend* backend = nullptr;
    if (!settings_.gnomeSettingsKeyFile.empty()) {
        backend = g_keyfile_settings_backend_new(settings_.gnomeSettingsKeyFile.c_str(), "/", nullptr);
    } else {
        // Without a settings store (dconf) GSettings keeps values in memory: there are no user settings.
        backend = g_settings_backend_get_default();
        if (std::string(G_OBJECT_TYPE_NAME(backend)) == "GMemorySettingsBackend") {
            g_object_unref(backend);
            g_settings_schema_unref(schema);
            return std::nullopt;
        }
    }
    GSettings* settings = g_settings_new_full(schema, backend, nullptr);
    std::vector<std::pair<std::string, std::string>> out;
    GVariant* value = g_settings_get_value(settings, key);
    GVariantIter it;
    g_variant_iter_init(&it, value);
    const gchar* type = nullptr;
    const gchar* id = nullptr;
    while (g_variant_iter_next(&it, "(&s&s)", &type, &id))
        out.emplace_back(type, id);
    g_variant_unref(value);
    g_object_unref(settings);
    g_object_unref(backend);
    g_settings_schema_unref(schema);
    return out;
}

std::optional<std::string> KeyboardSources::ibusEngine() const {
    auto out = runForOutput(settings_.ibusProgram, {"engine"});
    if (!out) return std::nullopt;
    std::string name = trimmed(*out);
    if (name.empty()) return std::nullopt;
    return name;
}

std::vector<InputSource> KeyboardSources::list() const {
    std::vector<InputSource> out;
    const std::vector<Engine> installed = engines();
    auto engineNamed = [&](const std::string& name) -> const Engine* {
        for (const Engine& e : installed)
            if (e.name == name) return &e;
        return nullptr;
    };
    // GNOME's list when the user has one (an empty list leaves the keyboard to the system's layout).
    auto gnome = gnomeSources("sources");
    if (gnome && gnome->empty()) gnome.reset();
    std::vector<std::string> named;
    if (gnome)
        for (const auto& [type, id] : *gnome) {
            InputSource s;
            s.id = type + ":" + id;
            s.category = kTISCategoryKeyboardInputSource;
            if (type == "xkb") {
                s.type = kTISTypeKeyboardLayout;
                const std::string language = layoutLanguage(id);
                if (!language.empty()) s.languages.push_back(language);
            } else {
                s.type = kTISTypeKeyboardInputMode;
                const Engine* e = engineNamed(id);
                if (e && !e->language.empty()) s.languages.push_back(e->language);
                named.push_back(id);
            }
            out.push_back(s);
        }
    for (const Engine& e : installed) {
        if (std::find(named.begin(), named.end(), e.name) != named.end()) continue;
        InputSource s;
        s.id = "ibus:" + e.name;
        s.type = e.name.rfind("xkb:", 0) == 0 ? kTISTypeKeyboardLayout : kTISTypeKeyboardInputMode;
        s.category = kTISCategoryKeyboardInputSource;
        if (!e.language.empty()) s.languages.push_back(e.language);
        // GNOME's list is the user's choice; without GNOME every engine installed is offered.
        s.enabled = !gnome;
        out.push_back(s);
    }
    if (out.empty()) reportOnce(describe());
    return out;
}

std::optional<InputSource> KeyboardSources::current() const {
    const std::vector<InputSource> all = list();
    auto withID = [&](const std::string& id) -> std::optional<InputSource> {
        for (const InputSource& s : all)
            if (s.id == id) return s;
        return std::nullopt;
    };
    if (auto engine = ibusEngine()) {
        // IBus's engine for an XKB layout stands for GNOME's source of that layout: "xkb:us::eng" for
        // "xkb:us", "xkb:de:neo:deu" for "xkb:de+neo".
        if (engine->rfind("xkb:", 0) == 0) {
            std::stringstream parts(engine->substr(4));
            std::string layout, variant;
            std::getline(parts, layout, ':');
            std::getline(parts, variant, ':');
            if (auto s = withID("xkb:" + layout + (variant.empty() ? "" : "+" + variant))) return s;
        }
        if (auto s = withID("ibus:" + *engine)) return s;
    }
    if (auto mru = gnomeSources("mru-sources"))
        for (const auto& [type, id] : *mru)
            if (auto s = withID(type + ":" + id)) return s;
    for (const InputSource& s : all)
        if (s.enabled) return s;
    return std::nullopt;
}

std::optional<InputSource> KeyboardSources::forLanguage(const std::string& language) const {
    for (const InputSource& s : list())
        if (s.enabled && !s.languages.empty() && s.languages.front() == language) return s;
    return std::nullopt;
}

bool KeyboardSources::select(const std::string& id, std::string* why) const {
    auto say = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    std::string engine;
    if (id.rfind("ibus:", 0) == 0) {
        engine = id.substr(5);
    } else if (id.rfind("xkb:", 0) == 0) {
        // GNOME's layout "us" or "de+neo": IBus's engine for it ("xkb:us::eng", "xkb:de:neo:deu").
        const std::string layout =
            id.substr(4, id.find('+') == std::string::npos ? std::string::npos : id.find('+') - 4);
        const std::string variant = id.find('+') == std::string::npos ? "" : id.substr(id.find('+') + 1);
        for (const Engine& e : engines())
            if (e.name.rfind("xkb:" + layout + ":" + variant + ":", 0) == 0) {
                engine = e.name;
                break;
            }
        if (engine.empty())
            return say("GNOME offers programs no way to switch its layouts and IBus has no engine for \"" +
                       id.substr(4) + "\"; switch it from the desktop's keyboard menu");
    } else {
        return say("it is neither an IBus engine nor a GNOME input source");
    }
    if (!ibusEngine())
        return say("IBus does not run (\"" + settings_.ibusProgram + " engine\" answers nothing)");
    if (!runForOutput(settings_.ibusProgram, {"engine", engine}))
        return say("IBus refused its engine \"" + engine + "\"");
    return true;
}

std::string KeyboardSources::describe() const {
    const bool ibus = !engines().empty();
    const auto sources = gnomeSources("sources");
    const bool gnome = sources && !sources->empty();
    if (ibus && gnome) return "IBus's engines and GNOME's input-source settings";
    if (ibus) return "IBus's engines";
    if (gnome) return "GNOME's input-source settings";
    return "no keyboard input sources: IBus has no engines installed and GNOME's input-source settings (" +
           std::string(kGnomeSchema) + ") name none, so the keyboard stays as it is";
}

void KeyboardSources::reportOnce(const std::string& what) const {
    if (reported_) return;
    reported_ = true;
    reportDiagnostic("Input sources: " + what + ".");
}

}  // namespace platform
