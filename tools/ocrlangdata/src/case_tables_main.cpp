// ocrcasetables: writes the case partners of the OCR language resources as C++ source, from ICU's simple
// case mappings: every UTF-16 unit of the Basic Multilingual Plane outside ASCII whose small or capital
// form is another such unit, with both forms.
//
//   ocrcasetables OUT.cpp
#include <unicode/uchar.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "toolcli/command_line.h"

namespace {

// A unit of the Basic Multilingual Plane that is not a surrogate.
bool plainUnit(UChar32 c) {
    return c >= 0 && c <= 0xFFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

int main(int argc, char** argv) {
    toolcli::CommandLine line("ocrcasetables",
                              "usage: ocrcasetables OUT.cpp   writes the case partners of the BMP as C++\n");
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (line.arguments().size() != 1) return line.error(std::cerr, "one OUT.cpp is needed");
    const std::string path = line.arguments()[0];
    std::string body;
    int count = 0;
    for (UChar32 c = 0x80; c <= 0xFFFF; ++c) {
        if (!plainUnit(c)) continue;
        UChar32 small = u_tolower(c), capital = u_toupper(c);
        if (!plainUnit(small)) small = c;
        if (!plainUnit(capital)) capital = c;
        if (small == c && capital == c) continue;
        char row[64];
        std::snprintf(row, sizeof row, "    {0x%04X, 0x%04X, 0x%04X},\n", static_cast<unsigned>(c),
                      static_cast<unsigned>(small), static_cast<unsigned>(capital));
        body += row;
        ++count;
    }
    std::ofstream out(path, std::ios::trunc);
    out << "// Written by ocrcasetables from ICU " << U_ICU_VERSION
        << "'s simple case mappings; do not edit.\n"
        << "#include \"langres/case_partners.h\"\n\nnamespace langres {\n\n"
        << "extern const CasePartner kCasePartners[] = {\n"
        << body << "};\nextern const int kCasePartnerCount = " << count << ";\n\n}  // namespace langres\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "ocrcasetables: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
