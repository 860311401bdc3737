// Which slots of the engine's entry-point tables still hold their stand-ins. The engine's folders call each
// other through tables (the core's services, character recognition's neighbours, the language resources'
// builds, the front's image entries); a slot left on its stand-in answers "nothing" without a word. Each
// table registers a check from its own file, so every table a program links is checked; the installer
// (ocrinstall/engine_install.h) seats the slots, and the programs print the list or refuse to run on it.
#pragma once

#include <string>
#include <vector>

namespace ocr {

// Appends "Table.slot" for each slot of one table that is on its stand-in.
using OcrSlotCheck = void (*)(std::vector<std::string>* standIns);

// Adds a table's check (once per check); returns true so that a file can register while it initialises.
bool OcrRegisterSlotCheck(OcrSlotCheck check);

// Every slot on its stand-in, table by table; empty when the engine is whole.
std::vector<std::string> OcrStandInSlots();

// The list as one line: "none", or the names apart by ", ".
std::string OcrStandInSlotLine();

}  // namespace ocr
