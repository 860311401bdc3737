// Option reading of ocreval's subcommands.
#include <algorithm>
#include <cstdlib>

#include "eval_commands.h"

namespace ocreval {

bool ParseOptions(const std::vector<std::string>& args, const std::vector<std::string>& known,
                  std::map<std::string, std::string>* options, std::string* error) {
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (std::find(known.begin(), known.end(), args[i]) == known.end()) {
            *error = "unknown option " + args[i];
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = args[i] + " needs a value";
            return false;
        }
        (*options)[args[i]] = args[i + 1];
    }
    return true;
}

bool IntegerOption(const std::map<std::string, std::string>& options, const std::string& name, int* value) {
    auto it = options.find(name);
    if (it == options.end()) return false;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str() || *end != 0) return false;
    *value = static_cast<int>(v);
    return true;
}

}  // namespace ocreval
