// Reading the command line.
#include "command_line.h"

#include <cerrno>
#include <cstdlib>

namespace tolvane {

platform::Value settingValue(const std::string& text) {
    if (text == "YES") return true;
    if (text == "NO") return false;
    if (!text.empty()) {
        char* end = nullptr;
        errno = 0;
        const long long i = std::strtoll(text.c_str(), &end, 10);
        if (errno == 0 && end && *end == '\0') return static_cast<std::int64_t>(i);
        errno = 0;
        const double d = std::strtod(text.c_str(), &end);
        // Only plain decimal numbers: "nan", "inf" and hexadecimal floats stay strings.
        const bool decimal = text.find_first_not_of("0123456789+-.eE") == std::string::npos;
        if (decimal && errno == 0 && end && *end == '\0') return d;
    }
    return text;
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* option) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)option;
            return args[++i];
        };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--replay") {
            auto v = value("--replay");
            if (!v || v->empty()) return fail("--replay takes a session file");
            out.replay = *v;
        } else if (a == "--webview-dir") {
            auto v = value("--webview-dir");
            if (!v || v->empty()) return fail("--webview-dir takes a folder");
            out.webViewDir = *v;
        } else if (a == "--answer") {
            auto v = value("--answer");
            char* end = nullptr;
            const long n = v ? std::strtol(v->c_str(), &end, 10) : 0;
            if (!v || v->empty() || *end != '\0' || n < 1 || n > 100)
                return fail("--answer takes a button number from 1");
            out.answers.push_back(static_cast<int>(n));
        } else if (a == "--open") {
            auto v = value("--open");
            if (!v || v->empty()) return fail("--open takes a file");
            out.openFiles.push_back(*v);
        } else if (a == "--set") {
            auto v = value("--set");
            const auto eq = v ? v->find('=') : std::string::npos;
            if (!v || eq == std::string::npos || eq == 0) return fail("--set takes KEY=VALUE");
            out.settings.emplace_back(v->substr(0, eq), settingValue(v->substr(eq + 1)));
        } else if (a == "-h" || a == "--help") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return fail("unknown option " + a);
        }
    }
    return true;
}

}  // namespace tolvane
