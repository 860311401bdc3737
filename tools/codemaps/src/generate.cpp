// Build-time generator of the code maps: reads the Unihan files and writes the C++ tables behind
// hwrcodemaps/code_maps.h. Usage: hwr_codemaps_gen OUTPUT.cpp [UNIHAN_DIR]
#include <hwrcodemaps/code_maps.h>
#include <unihan/unihan.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "toolcli/command_line.h"

namespace {

using hwr::codemaps::CodePair;
using hwr::codemaps::PrivateCode;

// The kernel's private-use block; codes past it are left out of the maps.
constexpr uint32_t kPrivateFirst = 0xE000, kPrivateLast = 0xF7EE;

bool bmp(char32_t c) {
    return c <= 0xFFFF;
}

std::vector<CodePair> big5_to_gb(const unihan::Database& db, const std::set<char32_t>& traditionalSet) {
    std::vector<CodePair> out;
    for (char32_t t : traditionalSet) {
        char32_t s = t;
        for (char32_t v : db.codePoints(t, "kSimplifiedVariant"))
            if (bmp(v) && v != t) {
                s = v;
                break;
            }
        out.push_back({static_cast<uint16_t>(t), static_cast<uint16_t>(s)});
    }
    return out;
}

std::vector<CodePair> gb_to_big5(const unihan::Database& db, const std::set<char32_t>& simplifiedSet) {
    std::vector<CodePair> out;
    for (char32_t s : simplifiedSet) {
        bool any = false;
        for (char32_t v : db.codePoints(s, "kTraditionalVariant"))
            if (bmp(v) && v != s) {
                out.push_back({static_cast<uint16_t>(s), static_cast<uint16_t>(v)});
                any = true;
            }
        if (!any) out.push_back({static_cast<uint16_t>(s), static_cast<uint16_t>(s)});
    }
    return out;
}

std::vector<PrivateCode> private_codes(const unihan::Database& db) {
    std::map<uint16_t, uint32_t> byCode;
    for (const auto& [cp, value] : db.field("kHKSCS")) {
        if (bmp(cp) && !(cp >= 0x9FC7 && cp <= 0x9FCB)) continue;
        const uint16_t big5 = static_cast<uint16_t>(std::strtoul(value.c_str(), nullptr, 16));
        const uint16_t code = hwr::codemaps::big5_private_code(big5);
        if (code < kPrivateFirst || code > kPrivateLast) continue;
        byCode.emplace(code, static_cast<uint32_t>(cp));
    }
    std::vector<PrivateCode> out;
    for (const auto& [code, cp] : byCode)
        out.push_back({code, cp});
    return out;
}

void write_pairs(std::ostream& o, const char* name, const std::vector<CodePair>& pairs) {
    o << "const CodePair " << name << "[] = {\n";
    int col = 0;
    for (const auto& p : pairs) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "{0x%04X,0x%04X},", p.from, p.to);
        o << buf << (++col % 8 == 0 ? "\n" : "");
    }
    o << "};\n";
}

void write_private(std::ostream& o, const char* name, const std::vector<PrivateCode>& codes) {
    o << "const PrivateCode " << name << "[] = {\n";
    int col = 0;
    for (const auto& p : codes) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "{0x%04X,0x%05X},", p.code, p.codePoint);
        o << buf << (++col % 6 == 0 ? "\n" : "");
    }
    o << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    toolcli::CommandLine line(
        "hwr_codemaps_gen",
        "usage: hwr_codemaps_gen OUTPUT.cpp [UNIHAN_DIR]\n"
        "Writes the recogniser's Big5, GB and private-use code maps as C++ tables, from the\n"
        "Unihan files of UNIHAN_DIR (default: the system's).\n");
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    const std::vector<std::string>& args = line.arguments();
    if (args.empty()) return line.error(std::cerr, "no output file");
    if (args.size() > 2) return line.error(std::cerr, "one output file and at most one Unihan folder");
    const std::string outPath = args[0];
    const std::string dir = args.size() > 1 ? args[1] : unihan::defaultDirectory();
    std::string error;
    auto db = unihan::Database::load(
        dir, {"kBigFive", "kHKSCS", "kGB0", "kSimplifiedVariant", "kTraditionalVariant"}, &error);
    if (!db) {
        std::fprintf(stderr, "hwr_codemaps_gen: %s\n", error.c_str());
        return 1;
    }
    std::set<char32_t> traditional, simplified;
    for (const char* f : {"kBigFive", "kHKSCS"})
        for (const auto& [cp, v] : db->field(f))
            if (bmp(cp)) traditional.insert(cp);
    for (const auto& [cp, v] : db->field("kGB0"))
        if (bmp(cp)) simplified.insert(cp);
    auto t2s = big5_to_gb(*db, traditional);
    for (const auto& p : t2s)
        if (p.from != p.to) simplified.insert(p.to);
    auto s2t = gb_to_big5(*db, simplified);
    auto priv = private_codes(*db);
    auto privByCp = priv;
    std::sort(privByCp.begin(), privByCp.end(),
              [](const PrivateCode& a, const PrivateCode& b) { return a.codePoint < b.codePoint; });
    if (t2s.empty() || s2t.empty() || priv.empty()) {
        std::fprintf(stderr, "hwr_codemaps_gen: the Unihan files in %s lack the mapping fields\n",
                     dir.c_str());
        return 1;
    }

    std::ostringstream o;
    o << "// Generated by hwr_codemaps_gen from the Unihan files; do not edit.\n"
         "#include <hwrcodemaps/code_maps.h>\n\nnamespace hwr::codemaps {\nnamespace {\n";
    write_pairs(o, "kBig5ToGb", t2s);
    write_pairs(o, "kGbToBig5", s2t);
    write_private(o, "kPrivateByCode", priv);
    write_private(o, "kPrivateByCodePoint", privByCp);
    o << "}  // namespace\n\n"
         "std::span<const CodePair> big5_to_gb() { return kBig5ToGb; }\n"
         "std::span<const CodePair> gb_to_big5() { return kGbToBig5; }\n"
         "std::span<const PrivateCode> private_by_code() { return kPrivateByCode; }\n"
         "std::span<const PrivateCode> private_by_code_point() { return kPrivateByCodePoint; }\n\n"
         "}  // namespace hwr::codemaps\n";
    std::ofstream out(outPath, std::ios::binary);
    out << o.str();
    if (!out) {
        std::fprintf(stderr, "hwr_codemaps_gen: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("code maps: %zu traditional, %zu simplified pairs, %zu private-use codes\n", t2s.size(),
                s2t.size(), priv.size());
    return 0;
}
