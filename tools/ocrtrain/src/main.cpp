// ocrtrain: trains the OCR engine's classifier tables from fonts installed as packages.
//
//   ocrtrain alpha ...   the alphabetic line recognizer's table sets (ocrtrain alpha --help)
//   ocrtrain cjk ...     the CJK classifier files cocr_trad, cocr_sim, jocr and kocr
#include <iostream>
#include <string>
#include <vector>

#include "alpha_command.h"
#include "cjk_command.h"
#include "toolcli/command_line.h"

int main(int argc, char** argv) {
    toolcli::CommandLine top(
        "ocrtrain",
        "usage: ocrtrain alpha [--config full|reduced] [--out FILE.cpp] | alpha --check [FILE.cpp]\n"
        "       ocrtrain cjk [--config full|reduced] [--out DIR] [--threads N] | cjk --check [DIR]\n"
        "Each command's options: ocrtrain alpha --help, ocrtrain cjk --help.\n");
    top.stopAtArgument();
    if (auto status = top.parse(argc, argv, std::cout, std::cerr)) return *status;
    const std::vector<std::string>& words = top.remaining();
    if (words.empty()) return top.error(std::cerr, "no command (alpha, cjk)");
    const std::vector<std::string> args(words.begin() + 1, words.end());
    if (words[0] == "alpha") return ocrtrain::AlphaCommand(args);
    if (words[0] == "cjk") return ocrtrain::CjkCommand(args);
    return top.error(std::cerr, "unknown command " + words[0]);
}
