// ocr class, unicode, phrase and koword, and the neighbour lists of data and fixture.
#include "cjkpass_commands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "langres/langres_services.h"
#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/code_tables.h"
#include "ocrcharrec/korean_words.h"
#include "ocrcharrec/neighbour_lists.h"
#include "ocrcharrec/phrase_dictionary.h"
#include "usage_error.h"

namespace ocrtool {

namespace {

[[noreturn]] void CjkpassFail(const std::string& message) {
    throw std::runtime_error(message);
}

// A code of the command's arguments in hex, with 0x or without, of at most four digits.
unsigned CjkpassHex(const std::string& text) {
    std::string digits = text;
    if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) digits = digits.substr(2);
    if (digits.empty() || digits.size() > 4 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw UsageError{"a code takes up to four hex digits, not \"" + text + "\""};
    return static_cast<unsigned>(std::stoul(digits, nullptr, 16));
}

// A code-page code (lead byte first) as an engine code (lead byte low).
ocr::EngineCharCode EngineCode(unsigned natural) {
    return natural > 0xFF ? static_cast<ocr::EngineCharCode>(natural >> 8 | (natural & 0xFF) << 8)
                          : static_cast<ocr::EngineCharCode>(natural);
}

std::string CjkpassHexText(unsigned v, int digits) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, v);
    return buffer;
}

// UTF-8 text as zero-ended UTF-16 units of the Basic Multilingual Plane.
std::vector<std::uint16_t> Units(const std::string& text) {
    std::vector<std::uint16_t> units;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        if (extra < 0 || extra == 3 || i + static_cast<std::size_t>(extra) >= text.size())
            CjkpassFail("\"" + text + "\" is not UTF-8 text of the Basic Multilingual Plane");
        unsigned v = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            v = v << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        units.push_back(static_cast<std::uint16_t>(v));
        i += 1 + static_cast<std::size_t>(extra);
    }
    units.push_back(0);
    return units;
}

int Language(std::vector<std::string>& args, int low, int high, const char* usage) {
    if (args.size() < 2 || args[0] != "--lang") throw UsageError{takes(usage)};
    const int language = LanguageIdOf(args[1], toolcli::ocrLanguageRange(low, high));
    args.erase(args.begin(), args.begin() + 2);
    return language;
}

int Class(const std::vector<std::string>& args, std::ostream& out) {
    const char* usage = "class trad|simp|jis|ksc HEX...";
    if (args.size() < 2) throw UsageError{takes(usage)};
    const std::string& page = args[0];
    if (page != "trad" && page != "simp" && page != "jis" && page != "ksc") throw UsageError{takes(usage)};
    // Every code is read before the first answer, so that a bad one is refused with nothing written.
    for (std::size_t i = 1; i < args.size(); ++i)
        CjkpassHex(args[i]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const unsigned natural = CjkpassHex(args[i]);
        const ocr::EngineCharCode code = EngineCode(natural);
        int cls = page == "trad"   ? ocr::CocrCodeToClass(code, 0x10)
                  : page == "simp" ? ocr::CocrCodeToClass(code, 0x20)
                  : page == "jis"  ? ocr::JocrCodeToClass(code)
                                   : ocr::KocrCodeToClass(code);
        if (cls < 0) cls = -1;
        out << CjkpassHexText(natural, natural > 0xFF ? 4 : 2) << ' ' << cls << '\n';
    }
    return 0;
}

int Unicode(std::vector<std::string> args, std::ostream& out) {
    const int language = Language(args, 1, 32, "unicode --lang L HEX...");
    if (args.empty()) throw UsageError{takes("unicode --lang L HEX...")};
    for (const std::string& a : args)
        CjkpassHex(a);
    ocr::Ph30Dictionary table;
    if (language <= 4 && !ocr::CodeTableLoad(&table, language))
        CjkpassFail("cannot map the code table of language " + std::to_string(language));
    for (const std::string& a : args) {
        const unsigned natural = CjkpassHex(a);
        out << CjkpassHexText(natural, natural > 0xFF ? 4 : 2) << " U+"
            << CjkpassHexText(ocr::CodeToUnicode(table, EngineCode(natural), language), 4) << '\n';
    }
    ocr::CodeTableUnload(&table);
    return 0;
}

int Phrase(std::vector<std::string> args, std::ostream& out) {
    const int language = Language(args, 1, 4, "phrase --lang 1-4 TEXT...");
    if (args.empty()) throw UsageError{takes("phrase --lang 1-4 TEXT...")};
    ocr::Ph30Dictionary dictionary;
    if (!ocr::Ph30Load(&dictionary, language)) {
        out << "status -2\n";
        return 1;
    }
    for (const std::string& text : args)
        out << (ocr::Ph30Contains(dictionary, Units(text).data()) ? "yes" : "no") << '\n';
    ocr::Ph30Unload(&dictionary);
    return 0;
}

int KoWord(const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() < 2 || (args[0] != "grammar" && args[0] != "root"))
        throw UsageError{takes("koword grammar|root TEXT...")};
    // The lists are mapped with the Korean dictionary; without them every look-up answers -2.
    ocr::Ph30Dictionary& korean = ocr::Ph30KoreanDictionary();
    ocr::Ph30Load(&korean, 4);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::vector<std::uint16_t> word = Units(args[i]);
        out << (args[0] == "grammar" ? ocr::KoGrammarFind(word.data()) : ocr::KoRootFind(word.data()))
            << '\n';
    }
    ocr::Ph30Unload(&korean);
    return 0;
}

}  // namespace

bool IsCjkPassCommand(const std::string& command) {
    return command == "class" || command == "unicode" || command == "phrase" || command == "koword";
}

int CjkPassCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out) {
    langres::OcrInstallLangresServices();  // the data files are mapped through the language resources
    if (command == "class") return Class(args, out);
    if (command == "unicode") return Unicode(args, out);
    if (command == "phrase") return Phrase(args, out);
    return KoWord(args, out);
}

bool IsNeighbourListPath(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.rfind("bphrase1", 0) == 0 || name.rfind("fphrase1", 0) == 0;
}

int NeighbourListData(const std::string& path, std::ostream& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) CjkpassFail("cannot read " + path);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    out << path << ": neighbour list of " << bytes.size() << " bytes\n";
    const std::string fault = ocr::NeighbourListValidate(bytes.data(), bytes.size());
    if (!fault.empty()) {
        out << fault << '\n';
        return 1;
    }
    const ocr::NeighbourListShape shape = ocr::NeighbourListMeasure(bytes.data(), bytes.size());
    // The table's offsets: one a record, then the end of the last.
    out << "offsets " << shape.records + 1 << " longest " << shape.longest << "\nok\n";
    return 0;
}

void WriteNeighbourListFixture(const std::string& dir, std::ostream& out) {
    for (int page = ocr::NEIGHBOUR_BIG5; page <= ocr::NEIGHBOUR_KSC; ++page) {
        const std::vector<std::uint8_t> bytes = ocr::NeighbourListEncode(ocr::NeighbourListFixture(page));
        const std::filesystem::path path = std::filesystem::path(dir) / ocr::NeighbourListName(0, page);
        std::ofstream o(path, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!o) CjkpassFail("cannot write " + path.string());
        out << path.string() << ' ' << bytes.size() << '\n';
    }
}

}  // namespace ocrtool
