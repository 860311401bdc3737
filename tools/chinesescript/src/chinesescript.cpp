// chinesescript: writes the traditional and simplified character tables (one 16-bit code per character of
// U+4E00..U+9FA5) as a C++ source file.
//
//   chinesescript --unihan DIR --st ST.txt --ts TS.txt --out tables.cpp
//
// Candidates come from Unihan's kTraditionalVariant / kSimplifiedVariant; OpenCC's character tables (text
// form, "char<TAB>candidate candidate ...") give their order of preference, most common form first. A
// character keeps its own form when it is itself among its candidates and a semantic variant of the
// preferred one (台 and 臺 are interchangeable in traditional text, so 台 stays; 后 "empress" is not 後
// "after", so 后 becomes 後).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "toolcli/command_line.h"

#include "unihan/unihan.h"

namespace {

constexpr char32_t kFirst = 0x4E00;
constexpr char32_t kLast = 0x9FA5;

using Candidates = std::map<char32_t, std::vector<char32_t>>;

// Decodes one UTF-8 code point at s[i]; advances i. 0 on malformed input.
char32_t decodeUtf8(const std::string& s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0;
    }
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            i += k;
            return 0;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Single characters only: phrase entries of the table are of no use for a character table.
bool readOpenCC(const std::string& path, Candidates& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string key = line.substr(0, tab);
        size_t i = 0;
        char32_t k = decodeUtf8(key, i);
        if (!k || i != key.size()) continue;
        std::istringstream words(line.substr(tab + 1));
        std::string w;
        while (words >> w) {
            size_t j = 0;
            char32_t c = decodeUtf8(w, j);
            if (c && j == w.size()) out[k].push_back(c);
        }
    }
    return true;
}

std::vector<char16_t> buildTable(const unihan::Database& db, const Candidates& preferred,
                                 const std::string& field) {
    std::vector<char16_t> table;
    for (char32_t c = kFirst; c <= kLast; ++c) {
        std::vector<char32_t> ordered;
        auto add = [&](char32_t x) {
            if (x <= 0xFFFF && std::find(ordered.begin(), ordered.end(), x) == ordered.end())
                ordered.push_back(x);
        };
        if (auto it = preferred.find(c); it != preferred.end())
            for (char32_t x : it->second)
                add(x);
        for (char32_t x : db.codePoints(c, field))
            add(x);
        char32_t result = c;
        if (!ordered.empty() && ordered.front() != c) {
            const char32_t first = ordered.front();
            auto semantic = [&](char32_t a, char32_t b) {
                auto v = db.codePoints(a, "kSemanticVariant");
                return std::find(v.begin(), v.end(), b) != v.end();
            };
            bool selfListed = std::find(ordered.begin(), ordered.end(), c) != ordered.end();
            result = selfListed && (semantic(c, first) || semantic(first, c)) ? c : first;
        }
        table.push_back(static_cast<char16_t>(result));
    }
    return table;
}

void writeArray(std::ostream& out, const char* name, const std::vector<char16_t>& table) {
    out << "const char16_t " << name << "[" << table.size() << "] = {";
    for (size_t i = 0; i < table.size(); ++i) {
        if (i % 12 == 0) out << "\n   ";
        char buf[16];
        std::snprintf(buf, sizeof buf, " 0x%04X,", static_cast<unsigned>(table[i]));
        out << buf;
    }
    out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string unihanDir = unihan::defaultDirectory(), st, ts, outPath;
    toolcli::CommandLine line("chinesescript",
                              "usage: chinesescript [--unihan DIR] --st ST.txt --ts TS.txt --out FILE.cpp\n"
                              "Writes the traditional and simplified character tables as C++ source, with\n"
                              "OpenCC's character tables ST.txt and TS.txt giving the preferred forms.\n");
    line.option("--unihan", &unihanDir).option("--st", &st).option("--ts", &ts).option("--out", &outPath);
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (!line.arguments().empty()) return line.error(std::cerr, "unexpected argument " + line.arguments()[0]);
    if (st.empty() || ts.empty() || outPath.empty())
        return line.error(std::cerr, "--st, --ts and --out are needed");
    std::string error;
    auto db = unihan::Database::load(
        unihanDir, {"kTraditionalVariant", "kSimplifiedVariant", "kSemanticVariant"}, &error);
    if (!db) {
        std::cerr << "chinesescript: " << error << "\n";
        return 1;
    }
    Candidates toTraditional, toSimplified;
    if (!readOpenCC(st, toTraditional) || !readOpenCC(ts, toSimplified)) {
        std::cerr << "chinesescript: cannot read the OpenCC tables " << st << ", " << ts << "\n";
        return 1;
    }
    auto traditional = buildTable(*db, toTraditional, "kTraditionalVariant");
    auto simplified = buildTable(*db, toSimplified, "kSimplifiedVariant");

    const std::string temp = outPath + ".tmp";
    {
        std::ofstream out(temp);
        out << "// Generated by chinesescript from Unihan and OpenCC data; not to be edited.\n"
               "#include \"chinese_script_tables.h\"\n\nnamespace foundation::chinese_script {\n\n";
        writeArray(out, "kTraditional", traditional);
        out << "\n";
        writeArray(out, "kSimplified", simplified);
        out << "\n}  // namespace foundation::chinese_script\n";
        if (!out) {
            std::cerr << "chinesescript: cannot write " << temp << "\n";
            return 1;
        }
    }
    if (std::rename(temp.c_str(), outPath.c_str()) != 0) {
        std::cerr << "chinesescript: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
