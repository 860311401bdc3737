// hwr: the recogniser kernel's command-line front.
#include <iostream>

#include "commands.h"

int main(int argc, char** argv) {
    return hwrtool::run(hwrtool::Args(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
