// CommandLine over getopt_long, read in order ("-" mode) so that handlers see the arguments as given.
#include "toolcli/command_line.h"

#include <getopt.h>

#include <cstring>

namespace toolcli {

namespace {

// getopt_long's codes of the declared long options start here, clear of every single letter.
constexpr int kFirstLongCode = 0x100;
constexpr int kHelpCode = 0xFF;

// The option as typed, without a "=VALUE" part.
std::string optionText(const char* arg) {
    std::string text = arg ? arg : "";
    if (text.rfind("--", 0) == 0) text = text.substr(0, text.find('='));
    return text;
}

}  // namespace

std::string usageLine(const std::string& program, const std::string& what) {
    return program + ": " + what + "; see " + program + " --help";
}

CommandLine::CommandLine(std::string program, std::string usage)
    : program_(std::move(program)), usage_(std::move(usage)) {}

int CommandLine::error(std::ostream& err, const std::string& what) const {
    err << usageLine(program_, what) << "\n";
    return kUsageStatus;
}

CommandLine& CommandLine::declare(Declared d) {
    declared_.push_back(std::move(d));
    return *this;
}

CommandLine& CommandLine::flag(const std::string& name, std::function<void()> seen) {
    return declare({name, false, false, [seen = std::move(seen)](const std::string&) { seen(); }, {}});
}

CommandLine& CommandLine::flag(const std::string& name, bool* seen) {
    return flag(name, [seen] { *seen = true; });
}

CommandLine& CommandLine::option(const std::string& name, std::function<void(const std::string&)> value) {
    return declare({name, true, false, std::move(value), {}});
}

CommandLine& CommandLine::option(const std::string& name, std::string* value) {
    return option(name, [value](const std::string& v) { *value = v; });
}

CommandLine& CommandLine::option(const std::string& name, std::vector<std::string>* values) {
    return option(name, [values](const std::string& v) { values->push_back(v); });
}

CommandLine& CommandLine::rest(const std::string& name,
                               std::function<void(const std::vector<std::string>&)> after) {
    return declare({name, false, true, {}, std::move(after)});
}

CommandLine& CommandLine::rest(const std::string& name, std::vector<std::string>* after) {
    return rest(name, [after](const std::vector<std::string>& args) { *after = args; });
}

CommandLine& CommandLine::onArgument(std::function<void(const std::string&)> argument) {
    onArgument_ = std::move(argument);
    return *this;
}

CommandLine& CommandLine::stopAtArgument() {
    stopAtArgument_ = true;
    return *this;
}

std::optional<int> CommandLine::parse(int argc, char** argv, std::ostream& out, std::ostream& err) {
    return parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), out, err);
}

std::optional<int> CommandLine::parse(const std::vector<std::string>& args, std::ostream& out,
                                      std::ostream& err) {
    arguments_.clear();
    remaining_.clear();
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(program_);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // '-' hands over every other argument in order (code 1); '+' stops at the first; ':' reports a missing
    // value apart from an unknown option.
    std::string shorts = stopAtArgument_ ? "+:" : "-:";
    std::vector<::option> longs;
    for (std::size_t i = 0; i < declared_.size(); ++i) {
        const Declared& d = declared_[i];
        const int code = kFirstLongCode + static_cast<int>(i);
        if (d.name.size() == 2 && d.name[0] == '-' && d.name[1] != '-') {
            shorts += d.name[1];
            if (d.takesValue) shorts += ':';
        } else {
            longs.push_back(
                {d.name.c_str() + 2, d.takesValue ? required_argument : no_argument, nullptr, code});
        }
    }
    longs.push_back({"help", no_argument, nullptr, kHelpCode});
    longs.push_back({nullptr, 0, nullptr, 0});

    auto fail = [&](const std::string& what) { return error(err, what); };
    auto byLetter = [&](int letter) -> const Declared* {
        for (const Declared& d : declared_)
            if (d.name.size() == 2 && d.name[0] == '-' && d.name[1] == letter) return &d;
        return nullptr;
    };
    auto argument = [&](const std::string& a) {
        if (onArgument_)
            onArgument_(a);
        else
            arguments_.push_back(a);
    };

    optind = 0;  // starts glibc's reading afresh
    opterr = 0;
    for (;;) {
        const int at = optind == 0 ? 1 : optind;
        const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        const std::string typed = at < argc ? optionText(argv[at]) : std::string();
        if (c == 1) {
            argument(optarg);
            continue;
        }
        if (c == '?') {
            if (optopt == kHelpCode) return fail("--help takes no value");
            if (optopt > 0 && optopt < kFirstLongCode && typed.rfind("--", 0) != 0)
                return fail("unknown option -" + std::string(1, static_cast<char>(optopt)));
            if (optopt >= kFirstLongCode && typed == declared_[optopt - kFirstLongCode].name)
                return fail(typed + " takes no value");
            return fail("unknown option " + typed);
        }
        if (c == ':') {
            const Declared* d =
                optopt >= kFirstLongCode ? &declared_[optopt - kFirstLongCode] : byLetter(optopt);
            return fail((d ? d->name : typed) + " needs a value");
        }
        if (c == kHelpCode || c >= kFirstLongCode) {
            // getopt_long takes a unique beginning of a name for the name; the tools take names whole.
            const std::string& name =
                c == kHelpCode ? std::string("--help") : declared_[c - kFirstLongCode].name;
            if (typed != name) return fail("unknown option " + typed);
        }
        if (c == kHelpCode) {
            out << usage_;
            return 0;
        }
        const Declared* d = c >= kFirstLongCode ? &declared_[c - kFirstLongCode] : byLetter(c);
        if (!d) return fail("unknown option " + typed);
        if (d->takesRest) {
            d->rest(std::vector<std::string>(words.begin() + optind, words.end()));
            return std::nullopt;
        }
        d->handler(d->takesValue && optarg ? std::string(optarg) : std::string());
    }
    for (int i = optind; i < argc; ++i) {
        if (stopAtArgument_)
            remaining_.push_back(words[static_cast<std::size_t>(i)]);
        else
            argument(words[static_cast<std::size_t>(i)]);
    }
    return std::nullopt;
}

}  // namespace toolcli
