// dicteng: writes the English dictionary table from the installed hunspell dictionary and scowl lists.
//   dicteng [--aff FILE] [--dic FILE] [--scowl DIR] OUTPUT
#include <dicteng/dict_table.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    dicteng::DictSources sources;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--aff") == 0 && hasValue) {
            sources.affixFile = argv[++i];
        } else if (std::strcmp(argv[i], "--dic") == 0 && hasValue) {
            sources.dicFile = argv[++i];
        } else if (std::strcmp(argv[i], "--scowl") == 0 && hasValue) {
            sources.scowlDirectory = argv[++i];
        } else if (argv[i][0] != '-' && output == nullptr) {
            output = argv[i];
        } else {
            output = nullptr;
            break;
        }
    }
    if (output == nullptr) {
        std::cerr << "usage: dicteng [--aff FILE] [--dic FILE] [--scowl DIR] OUTPUT\n";
        return 2;
    }
    std::string error;
    const std::vector<uint8_t> table = dicteng::buildDictTable(sources, &error);
    if (table.empty()) {
        std::cerr << "dicteng: " << error << "\n";
        return 1;
    }
    const std::string temp = std::string(output) + ".tmp";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
    out.close();
    if (!out || std::rename(temp.c_str(), output) != 0) {
        std::remove(temp.c_str());
        std::cerr << "dicteng: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
