// hwr phrase: whether words are phrases of the data file's phrase dictionary 1 or 2.
#include <hwrkernel/phrase_lookup.h>

#include <ostream>

#include "commands.h"
#include "kernel_session.h"

namespace hwrtool {

int runPhrase(const Args& args, std::ostream& out, std::ostream& err) {
    Args options, words;
    int dict = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dict" && i + 1 < args.size() && (args[i + 1] == "1" || args[i + 1] == "2")) {
            dict = args[++i][0] - '0';
        } else if (args[i].rfind("--", 0) == 0 && i + 1 < args.size() && args[i] != "--dict") {
            options.push_back(args[i]);
            options.push_back(args[++i]);
        } else if (args[i].rfind("--", 0) == 0) {
            return usageError(err, args[i] + " needs a value (--dict takes 1 or 2)");
        } else {
            words.push_back(args[i]);
        }
    }
    SessionOptions o;
    std::string error;
    if (words.empty() || !parseSessionOptions(options, &o, &error)) {
        return usageError(err, error.empty() ? "phrase needs its words" : error);
    }
    KernelSession session(o);
    if (!session.ok()) {
        err << "hwr: " << session.error() << "\n";
        return 1;
    }
    for (const std::string& w : words) {
        std::vector<uint16_t> codes;
        if (!utf16Of(w, &codes)) {
            err << "hwr: " << w << " is not UTF-8\n";
            return 1;
        }
        codes.push_back(0);
        out << w << " phrase=" << hwr::inspect::is_phrase(session.handle(), dict, codes.data()) << "\n";
    }
    return 0;
}

}  // namespace hwrtool
