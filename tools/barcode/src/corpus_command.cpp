// barcode corpus --out DIR [--seed N] [--reduced]
#include <cstdlib>
#include <ostream>

#include "barcodetool/commands.h"
#include "barcodetool/corpus.h"
#include "toolcli/command_line.h"

namespace barcodetool {

int CorpusCommand(const Args& args, std::ostream& out, std::ostream& err) {
    CorpusOptions options;
    std::optional<std::string> seedText;
    toolcli::CommandLine line("barcode", kUsage);
    line.option("--out", &options.out)
        .option("--seed", [&](const std::string& v) { seedText = v; })
        .flag("--reduced", &options.reduced);
    if (auto status = line.parse(args, out, err)) return *status;
    if (!line.arguments().empty())
        return line.error(err, "corpus: unexpected argument " + line.arguments()[0]);
    if (seedText) {
        char* end = nullptr;
        options.seed = static_cast<unsigned>(std::strtoul(seedText->c_str(), &end, 10));
        if (seedText->empty() || *end) return line.error(err, "--seed takes a number");
    }
    if (options.out.empty()) return line.error(err, "corpus: --out DIR is required");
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
