// NotewellMac's command line.
#include "command_line.h"

#include <charconv>
#include <cstdlib>

namespace notewell {

platform::Value settingValue(const std::string& text) {
    if (text == "YES") return platform::Value(true);
    if (text == "NO") return platform::Value(false);
    long long integer = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), integer);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size())
        return platform::Value(integer);
    char* stop = nullptr;
    double real = std::strtod(text.c_str(), &stop);
    if (!text.empty() && stop == text.c_str() + text.size()) return platform::Value(real);
    return platform::Value(text);
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--answer") {
            if (++i >= args.size()) return fail("--answer needs a button number");
            int n = 0;
            auto [end, ec] = std::from_chars(args[i].data(), args[i].data() + args[i].size(), n);
            if (ec != std::errc() || end != args[i].data() + args[i].size() || n < 1)
                return fail("--answer needs a button number from 1, not \"" + args[i] + "\"");
            out.answers.push_back(n);
        } else if (a == "--set") {
            if (++i >= args.size()) return fail("--set needs KEY=VALUE");
            auto eq = args[i].find('=');
            if (eq == std::string::npos || eq == 0)
                return fail("--set needs KEY=VALUE, not \"" + args[i] + "\"");
            out.settings.emplace_back(args[i].substr(0, eq), settingValue(args[i].substr(eq + 1)));
        } else if (a.rfind("--", 0) == 0) {
            return fail("unknown option " + a);
        }
    }
    return true;
}

}  // namespace notewell
