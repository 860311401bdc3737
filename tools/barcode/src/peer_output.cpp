// Parsing the peers' output.
#include "peer_output.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace barcodetool {

TextsByFile ParseZXingLines(const std::string& output) {
    TextsByFile texts;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        const size_t space = line.find(' ');
        if (open == std::string::npos || close <= open || space == std::string::npos) continue;
        std::string text = line.substr(open + 1, close - open - 1);
        // "5901234123457 12345": main digits and add-on
        const size_t gap = text.find(' ');
        if (gap != std::string::npos && text.find_first_not_of("0123456789 ") == std::string::npos)
            text.erase(gap, 1);
        texts[line.substr(0, space)].push_back(text);
    }
    return texts;
}

TextsByFile ParseZbarXml(const std::string& output) {
    TextsByFile texts;
    size_t at = 0;
    for (;;) {
        const size_t source = output.find("<source href='", at);
        if (source == std::string::npos) break;
        const size_t nameStart = source + 14;
        const size_t nameEnd = output.find('\'', nameStart);
        const size_t sourceEnd = output.find("</source>", nameStart);
        if (nameEnd == std::string::npos || sourceEnd == std::string::npos) break;
        const std::string file = output.substr(nameStart, nameEnd - nameStart);
        std::vector<std::string> mains, addOns;
        for (size_t s = output.find("<symbol type='", nameEnd); s != std::string::npos && s < sourceEnd;
             s = output.find("<symbol type='", s + 1)) {
            const size_t typeEnd = output.find('\'', s + 14);
            const size_t data = output.find("<![CDATA[", s);
            const size_t dataEnd = output.find("]]>", data);
            if (typeEnd == std::string::npos || data == std::string::npos || dataEnd == std::string::npos)
                break;
            const std::string type = output.substr(s + 14, typeEnd - s - 14);
            const std::string text = output.substr(data + 9, dataEnd - data - 9);
            (type == "EAN-2" || type == "EAN-5" ? addOns : mains).push_back(text);
        }
        std::vector<std::string>& kept = texts[file];
        for (const std::string& m : mains) {
            for (const std::string& a : addOns)
                kept.push_back(m + a);
            kept.push_back(m);
        }
        at = sourceEnd;
    }
    return texts;
}

TextsByFile ParseReadLines(const std::string& output, const std::vector<std::string>& files) {
    TextsByFile texts;
    std::istringstream lines(output);
    std::string line;
    size_t next = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '{') {
            const auto json = nlohmann::json::parse(line, nullptr, false);
            if (json.is_object() && json.contains("image") && json["image"].is_string() &&
                json.contains("text") && json["text"].is_string())
                texts[json["image"].get<std::string>()].push_back(json["text"].get<std::string>());
            continue;
        }
        // The lines come in the order of the files; a file that could not be read has none.
        for (size_t f = next; f < files.size(); ++f) {
            const std::string prefix = files[f] + ": ";
            if (line.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string text = line.substr(prefix.size());
            if (text != "no barcode") texts[files[f]].push_back(text);
            next = f + 1;
            break;
        }
    }
    return texts;
}

}  // namespace barcodetool
