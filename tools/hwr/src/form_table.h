// The table of template forms the data builder writes beside a data file (DATA.forms): for each template
// of both sets, the form of the character it was built from and that form's stroke source.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace hwrtool {

struct TemplateForm {
    std::string form;    // the form's name ("" for a character's usual form)
    std::string source;  // the stroke source ("hershey", "kanjivg", "uji", ...)
};

class FormTable {
  public:
    // Reads `path` (lines "character|alnum TAB seq TAB code TAB form TAB source"); nullopt when it cannot
    // be opened, and `error` for a line that does not parse.
    static std::optional<FormTable> read(const std::string& path, std::string* error);
    // The table beside a data file.
    static std::string pathFor(const std::string& dataFile) { return dataFile + ".forms"; }
    const TemplateForm* find(bool alnumSet, int32_t seq) const;

  private:
    std::map<std::pair<bool, int32_t>, TemplateForm> forms_;
};

inline std::optional<FormTable> FormTable::read(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    FormTable t;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string f; std::getline(cells, f, '\t');)
            fields.push_back(f);
        char* end = nullptr;
        const long seq = fields.size() >= 2 ? std::strtol(fields[1].c_str(), &end, 10) : -1;
        if (fields.size() < 4 || (fields[0] != "character" && fields[0] != "alnum") || !end || *end ||
            seq < 0) {
            if (error) *error = path + ":" + std::to_string(number) + ": not a form line";
            return std::nullopt;
        }
        t.forms_[{fields[0] == "alnum", static_cast<int32_t>(seq)}] = {fields[3],
                                                                       fields.size() > 4 ? fields[4] : ""};
    }
    return t;
}

inline const TemplateForm* FormTable::find(bool alnumSet, int32_t seq) const {
    auto it = forms_.find({alnumSet, seq});
    return it == forms_.end() ? nullptr : &it->second;
}

}  // namespace hwrtool
