// barcode corpus --out DIR [--seed N] [--reduced]
#include <cstdlib>
#include <ostream>

#include "commands.h"
#include "corpus.h"

namespace barcodetool {

int CorpusCommand(const Args& args, std::ostream& out, std::ostream& err) {
    CorpusOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size()) {
            options.out = args[++i];
        } else if (args[i] == "--seed" && i + 1 < args.size()) {
            char* end = nullptr;
            options.seed = static_cast<unsigned>(std::strtoul(args[++i].c_str(), &end, 10));
            if (args[i].empty() || *end) {
                err << "barcode corpus: --seed takes a number\n";
                return 2;
            }
        } else if (args[i] == "--reduced") {
            options.reduced = true;
        } else {
            err << "barcode corpus: unknown argument " << args[i] << "\n";
            return 2;
        }
    }
    if (options.out.empty()) {
        err << "barcode corpus: --out DIR is required\n";
        return 2;
    }
    std::vector<CorpusEntry> entries;
    std::string error;
    if (!WriteCorpus(options, &entries, &error)) {
        err << "barcode corpus: " << error << "\n";
        return 1;
    }
    out << entries.size() << " images in " << options.out << "\n";
    return 0;
}

}  // namespace barcodetool
