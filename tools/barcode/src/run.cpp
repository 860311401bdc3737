// Command dispatch.
#include <ostream>

#include "commands.h"

namespace barcodetool {

int Run(const Args& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        const Args rest(args.begin() + 1, args.end());
        if (args[0] == "read") return ReadCommand(rest, out, err);
        if (args[0] == "corpus") return CorpusCommand(rest, out, err);
        if (args[0] == "compare") return CompareCommand(rest, out, err);
    }
    err << "usage: barcode read [--mode HEX] [--gray] IMAGE...\n"
           "       barcode corpus --out DIR [--seed N] [--reduced]\n"
           "       barcode compare DIR\n";
    return 2;
}

}  // namespace barcodetool
