// dicteng: writes the English dictionary table from the installed hunspell dictionary and scowl lists.
//   dicteng [--aff FILE] [--dic FILE] [--scowl DIR] OUTPUT
#include <dicteng/dict_table.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "toolcli/command_line.h"

int main(int argc, char** argv) {
    dicteng::DictSources sources;
    toolcli::CommandLine line(
        "dicteng",
        "usage: dicteng [--aff FILE] [--dic FILE] [--scowl DIR] OUTPUT\n"
        "Writes the English dictionary table to OUTPUT from a hunspell dictionary (default:\n"
        "the installed en_US one) and the scowl lists of DIR.\n");
    line.option("--aff", &sources.affixFile)
        .option("--dic", &sources.dicFile)
        .option("--scowl", &sources.scowlDirectory);
    // A status from the parser ends the program at once with that exit code.
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (line.arguments().size() != 1) return line.error(std::cerr, "one output file");
    const char* output = line.arguments()[0].c_str();
    std::string error;
    const std::vector<uint8_t> table = dicteng::buildDictTable(sources, &error);
    // Emptiness is the failure signal, since a table without words still has its offset arrays.
    if (table.empty()) {
        std::cerr << "dicteng: " << error << "\n";
        return 1;
    }
    // The table goes to a neighbouring file first and is renamed when complete, so a failed write
    // leaves an existing output as it was.
    const std::string temp = std::string(output) + ".tmp";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
    out.close();
    // Closing comes before this test because the last buffered bytes are written then, and a full
    // disk may show up just there. On failure the partial file is removed.
    if (!out || std::rename(temp.c_str(), output) != 0) {
        std::remove(temp.c_str());
        std::cerr << "dicteng: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
