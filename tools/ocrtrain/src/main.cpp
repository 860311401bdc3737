// ocrtrain: trains the OCR engine's classifier tables from fonts installed as packages.
//
//   ocrtrain alpha ...   the alphabetic line recognizer's table sets (ocrtrain alpha --help)
//   ocrtrain cjk ...     the CJK classifier files cocr_trad, cocr_sim, jocr and kocr
#include <iostream>
#include <string>
#include <vector>

#include "alpha_command.h"
#include "cjk_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "alpha") return ocrtrain::AlphaCommand(args);
    if (command == "cjk") return ocrtrain::CjkCommand(args);
    std::cerr
        << "usage: ocrtrain alpha [--config full|reduced] [--out FILE.cpp] | alpha --check [FILE.cpp]\n"
           "       ocrtrain cjk [--config full|reduced] [--out DIR] [--threads N] | cjk --check [DIR]\n";
    return 2;
}
