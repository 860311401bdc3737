// The symbol list of the symbol keyboard: the resource "SymbolList.plist", a property-list dictionary whose
// "half" and "full" strings hold the half-width and full-width symbols in display order.
#pragma once

#include <map>
#include <string>

namespace tolvane {

// The string entries of the file's top dictionary; empty when the file is missing or not such a list.
std::map<std::string, std::string> loadSymbolList(const std::string& path);

}  // namespace tolvane
