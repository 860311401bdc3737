// What the peer readers print, put in our form: per file the longest text read, add-ons joined to the main
// digits.
#pragma once

#include <map>
#include <string>

namespace barcodetool {

using TextsByFile = std::map<std::string, std::string>;

// ZXingReader -1: "FILE FORMAT \"TEXT\"" lines (or "FILE None"); an add-on follows its main digits after a
// space.
TextsByFile ParseZXingLines(const std::string& output);
// zbarimg --xml: <source href='FILE'> with <symbol type='T'><data><![CDATA[TEXT]]></data></symbol>; EAN-2
// and EAN-5 symbols are the add-on of the main symbol of their source.
TextsByFile ParseZbarXml(const std::string& output);

}  // namespace barcodetool
