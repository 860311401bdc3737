// barcode: the barcode reader's command-line front.
#include <iostream>

#include "barcodetool/commands.h"

int main(int argc, char** argv) {
    barcodetool::KeepFreedMemory();
    return barcodetool::Run(barcodetool::Args(argv + 1, argv + argc), std::cout, std::cerr);
}
