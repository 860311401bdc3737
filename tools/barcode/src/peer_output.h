// What the peer readers (and another build's `barcode read`) print, put in our form: per file every text
// read, add-ons joined to the main digits.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace barcodetool {

using TextsByFile = std::map<std::string, std::vector<std::string>>;

// ZXingReader -1: "FILE FORMAT \"TEXT\"" lines (or "FILE None"); an add-on follows its main digits after a
// space.
TextsByFile ParseZXingLines(const std::string& output);
// zbarimg --xml: <source href='FILE'> with <symbol type='T'><data><![CDATA[TEXT]]></data></symbol>; EAN-2
// and EAN-5 symbols are the add-on of the main symbol of their source, which is kept with and without it.
TextsByFile ParseZbarXml(const std::string& output);
// `barcode read FILE...`: "FILE: TEXT" or "FILE: no barcode" lines, or the JSON lines of earlier builds
// ({"image": FILE, "text": TEXT or null}); `files` are the names given, in order.
TextsByFile ParseReadLines(const std::string& output, const std::vector<std::string>& files);

}  // namespace barcodetool
