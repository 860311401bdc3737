// ocr: the OCR engine's command-line front.
#include <iostream>

#include "ocr_commands.h"

int main(int argc, char** argv) {
    return ocrtool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
