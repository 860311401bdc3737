// ocreval version: the engine's version and the slots of its tables still on a stand-in, as the program
// has set the engine up.
#include <iostream>

#include "eval_commands.h"
#include "ocrcore/engine_entry.h"
#include "ocrcore/engine_slots.h"

namespace ocreval {

int VersionCommand() {
    char buffer[ocr::kOcrVersionSize] = {};
    ocr::OcrGetVersion(buffer);
    std::cout << buffer << "\nstand-ins: " << ocr::OcrStandInSlotLine() << "\n";
    return 0;
}

}  // namespace ocreval
