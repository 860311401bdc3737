// ocr: the OCR engine and its language resources from the command line.
//
//   ocr [--data DIR] COMMAND ARGS...
//
// DIR is the OCR data directory (default: the resource directory). The engine's commands (version, decode,
// encode, binarise, inkmatch) are in ocr_commands.cpp; the language commands (langs, mask, prototype,
// predict, codepage, stardict) each in their own source file.
#include <cstring>
#include <iostream>
#include <map>
#include <set>

#include "arabic_words_commands.h"
#include "commands.h"
#include "langres/data_directory.h"
#include "ocr_commands.h"
#include "ocrfront/qz_ocr_controller.h"
#include "ocrinstall/engine_install.h"

namespace ocrtool {

int usageError(const std::string& message) {
    std::cerr << "ocr: " << message << "\n";
    return 2;
}

}  // namespace ocrtool

int main(int argc, char** argv) {
    using namespace ocrtool;
    const std::map<std::string, int (*)(const Args&)> commands = {
        {"langs", langsCommand},     {"mask", maskCommand},         {"prototype", prototypeCommand},
        {"predict", predictCommand}, {"codepage", codepageCommand}, {"stardict", stardictCommand},
    };
    std::map<std::string, int (*)(const Args&)> alphabetic = {{"textline", textlineCommand},
                                                              {"lookup", lookupCommand}};
    alphabetic["suggest"] = suggestCommand;
    alphabetic["baseform"] = baseformCommand;
    std::set<std::string> engineCommands = {"version", "decode", "encode", "binarise", "inkmatch"};
    // The line-image kernel's commands.
    engineCommands.insert({"single", "linerects", "components", "barcode"});
    engineCommands.insert({"lines", "compare"});
    engineCommands.insert({"layout", "page", "point", "span", "rect"});
    engineCommands.insert({"mode", "post", "line"});
    // Every table of the engine, for every command (the engine's commands install it again in Run).
    ocr::OcrInstallEngine();
    engineCommands.insert({"kotables", "verify"});
    engineCommands.insert({"data", "fixture"});
    engineCommands.insert({"class", "unicode", "phrase", "koword"});
    engineCommands.insert({"char", "glyph"});
    int i = 1;
    std::string data;
    if (i + 1 < argc && std::strcmp(argv[i], "--data") == 0) {
        data = argv[i + 1];
        i += 2;
    }
    if (i >= argc) return usageError("usage: ocr [--data DIR] COMMAND ...");
    // `glyph --single` is the Western European build's whole-image glyph; `glyph` alone the CJK fixture's.
    bool single = false;
    for (int j = i + 1; j < argc; ++j)
        single = single || std::strcmp(argv[j], "--single") == 0;
    if (single && std::strcmp(argv[i], "glyph") == 0) {
        ocrfront::QZOCRController::sharedInstance();
        if (!data.empty()) langres::OcrSetDataDirectory(data.c_str());
        return singleGlyphCommand(Args(argv + i + 1, argv + argc));
    }
    if (engineCommands.count(argv[i]))
        return Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    if (auto a = alphabetic.find(argv[i]); a != alphabetic.end()) {
        ocrfront::QZOCRController::sharedInstance();
        if (!data.empty()) langres::OcrSetDataDirectory(data.c_str());
        return a->second(Args(argv + i + 1, argv + argc));
    }
    auto it = commands.find(argv[i]);
    if (it == commands.end()) return usageError(std::string("unknown command: ") + argv[i]);
    ocrfront::QZOCRController::sharedInstance();  // sets the resource directory
    if (!data.empty()) langres::OcrSetDataDirectory(data.c_str());
    return it->second(Args(argv + i + 1, argv + argc));
}
