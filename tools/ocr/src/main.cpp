// ocr: the OCR engine and its language resources from the command line.
//
//   ocr [--data DIR] COMMAND ARGS...
//
// DIR is the OCR data directory (default: the resource directory). The engine's commands (version, decode,
// encode, binarise, inkmatch) are in ocr_commands.cpp; the language commands (langs, mask, prototype,
// predict, codepage, stardict) each in their own source file.
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "arabic_words_commands.h"
#include "commands.h"
#include "langres/data_directory.h"
#include "ocrfront/qz_ocr_controller.h"
#include "ocrinstall/engine_install.h"
#include "ocrtool/ocr_commands.h"
#include "toolcli/command_line.h"

namespace {
// Allocations of this many bytes or more are mapped of their own and returned to the system when freed.
constexpr int kMapThresholdBytes = 1 << 20;
}  // namespace

namespace ocrtool {

int usageError(const std::string& what) {
    return reportUsage(std::cerr, what);
}

namespace {

// A command's options as its own reading takes them, and its usage (after "ocr "). The command reads its
// arguments itself; these are checked first, so that --help prints the usage and an option the command
// does not take is refused in the one form before anything is read or written.
struct CommandSpec {
    std::vector<std::string> names;
    std::vector<std::string> values;
    std::vector<std::string> flags;
    const char* usage;
};

const std::vector<CommandSpec>& commandSpecs() {
    static const std::vector<CommandSpec> specs = {
        {{"version"}, {}, {}, "version"},
        {{"decode"}, {"--scale"}, {"--gray"}, "decode IN.jpg OUT.bmp [--gray] [--scale N]"},
        {{"encode"}, {"--bpp"}, {}, "encode IN OUT.jpg [--bpp B]"},
        {{"binarise"},
         {"--bpp", "--clip"},
         {"--interpolate", "--top-down"},
         "binarise IN OUT.bmp [--bpp B] [--clip L,T,R,B] [--interpolate] [--top-down]"},
        {{"inkmatch"}, {}, {}, "inkmatch A B"},
        {{"single"}, {"--mode", "--flow"}, {"--bmp"}, "single IMG --mode HEX [--flow N] [--bmp]"},
        {{"linerects"},
         {"--records", "--mode", "--flow"},
         {},
         "linerects IMG --records T.tsv --mode HEX [--flow N]"},
        {{"components"}, {}, {}, "components IMG"},
        {{"barcode"}, {"--mode", "--bpp"}, {}, "barcode IMG [--mode HEX] [--bpp B]"},
        {{"lines"}, {"--code", "--dir", "--bpp"}, {}, "lines IMG [--code N] [--dir 0|16|32] [--bpp B]"},
        {{"compare"}, {"--level", "--iou"}, {}, "compare REF.tsv CAND.tsv --level L [--iou T]"},
        {{"layout"}, {"--code", "--bpp"}, {"--masks"}, "layout IMG [--code N] [--bpp B] [--masks]"},
        {{"page"},
         {"--lang", "--mode", "--truth", "--capacity", "--client", "--bpp"},
         {"--front"},
         "page IMG --lang NAME | --mode HEX [--truth T.tsv] [--capacity N] [--client NAME] [--bpp B] | "
         "--front\n"
         "           (NAME: English, eng, en, Japanese, jpn, zh_CN, zh-Hans, chi_sim, ...)"},
        {{"point", "span", "rect"},
         {"--mode", "--truth", "--turn", "--x2"},
         {"--jpeg", "--near", "--interpolate"},
         "point IMG X Y [--x2 X2 | --near] [--interpolate] | span IMG X1 Y1 X2 Y2 | rect IMG L T R B\n"
         "           --mode HEX [--truth T.tsv] [--jpeg] [--turn 90|180|270]"},
        {{"mode"}, {}, {}, "mode HEX..."},
        {{"post"}, {"--words", "--image"}, {}, "post [--words FILE] [--image IMG] < LINE.json"},
        {{"line"},
         {"--mode", "--hint", "--capacity", "--without"},
         {"--vertical"},
         "line IMG --mode HEX [--hint H] [--capacity N] [--vertical] [--without NAME,...]"},
        {{"kotables"}, {}, {}, "kotables"},
        {{"verify"}, {"--cands"}, {}, "verify IMG --cands C,C,..."},
        {{"data"}, {}, {}, "data FILE..."},
        {{"fixture"}, {}, {}, "fixture DIR"},
        {{"class"}, {}, {}, "class trad|simp|jis|ksc HEX..."},
        {{"unicode"}, {"--lang"}, {}, "unicode --lang L HEX..."},
        {{"phrase"}, {"--lang"}, {}, "phrase --lang 1-4 TEXT..."},
        {{"koword"}, {}, {}, "koword grammar|root TEXT..."},
        {{"char"},
         {"--lang", "--mode", "--hints", "--set"},
         {"--second", "--ext"},
         "char IMG --lang 1-4 [--mode HEX] [--second] [--ext] [--hints HEX] [--set CODES]"},
        {{"glyph"},
         {"--lang", "--charset"},
         {"--single"},
         "glyph NAME WIDTH HEIGHT FILE.bmp | glyph IMG --lang ID --single [--charset N] (ID 6-15, 30)"},
        {{"langs"}, {}, {}, "langs"},
        {{"mask"}, {}, {}, "mask NAME|0xMASK"},
        {{"prototype"}, {"--lang"}, {}, "prototype --lang NAME WORD... (an OCR language)"},
        {{"predict"}, {"--lang", "--max"}, {}, "predict --lang NAME [--max N] PREFIX"},
        {{"codepage"}, {}, {}, "codepage N < input"},
        {{"stardict"},
         {"--index", "--dict"},
         {},
         "stardict sort IDX OUT | lookup --index IDX --dict DICT WORD..."},
        {{"textline"},
         {"--lang", "--charset", "--skip"},
         {},
         "textline IMG --lang ID [--charset N] [--skip merge,split,group,words] (ID 1-32)"},
        {{"lookup"}, {"--lang"}, {"--trace"}, "lookup --lang ID [--trace] WORD... (ID 1-32)"},
        {{"suggest"}, {"--lang"}, {}, "suggest --lang ID WORD... (ID 17, 18-24, 25)"},
        {{"baseform"}, {"--lang"}, {}, "baseform --lang 28 WORD..."},
    };
    return specs;
}

const CommandSpec* specOf(const std::string& command) {
    for (const CommandSpec& spec : commandSpecs())
        if (std::find(spec.names.begin(), spec.names.end(), command) != spec.names.end()) return &spec;
    return nullptr;
}

std::string ocrUsage() {
    std::string usage = "usage: ocr [--data DIR] COMMAND ...\n";
    for (const CommandSpec& spec : commandSpecs())
        usage += std::string("       ocr ") + spec.usage + "\n";
    usage += "DIR is the OCR data directory (default: the resource directory).\n";
    return usage;
}

}  // namespace

}  // namespace ocrtool

int main(int argc, char** argv) {
    using namespace ocrtool;
#ifdef __GLIBC__
    // Page-sized buffers (a picture, a block's work area) are mapped and given back when freed. Without a
    // fixed threshold the allocator raises its own after the first such buffer is freed, and the next ones
    // come from the heap, whose freed pages stay resident until the program ends.
    mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
#endif
    std::string data;
    bool dataGiven = false;
    toolcli::CommandLine top("ocr", ocrUsage());
    top.option("--data",
               [&](const std::string& dir) {
                   data = dir;
                   dataGiven = true;
               })
        .stopAtArgument();
    if (auto status = top.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (top.remaining().empty()) return top.error(std::cerr, "no command");
    const std::string command = top.remaining()[0];
    const Args args(top.remaining().begin() + 1, top.remaining().end());
    const CommandSpec* spec = specOf(command);
    if (!spec) return top.error(std::cerr, "unknown command " + command);

    const std::map<std::string, int (*)(const Args&)> commands = {
        {"langs", langsCommand},     {"mask", maskCommand},         {"prototype", prototypeCommand},
        {"predict", predictCommand}, {"codepage", codepageCommand}, {"stardict", stardictCommand},
    };
    std::map<std::string, int (*)(const Args&)> alphabetic = {{"textline", textlineCommand},
                                                              {"lookup", lookupCommand}};
    alphabetic["suggest"] = suggestCommand;
    alphabetic["baseform"] = baseformCommand;
    // `glyph --single` is the Western European build's whole-image glyph; `glyph` alone the CJK fixture's.
    const bool single = std::find(args.begin(), args.end(), "--single") != args.end();
    const bool engineCommand =
        !(command == "glyph" && single) && !commands.count(command) && !alphabetic.count(command);

    // The command's options, before anything is done: the engine's commands take --data anywhere.
    toolcli::CommandLine line("ocr", std::string("usage: ocr ") + spec->usage + "\n");
    for (const std::string& name : spec->values)
        line.option(name, [](const std::string&) {});
    for (const std::string& name : spec->flags)
        line.flag(name, [] {});
    if (engineCommand) line.option("--data", [](const std::string&) {});
    line.onArgument([](const std::string&) {});
    if (auto status = line.parse(args, std::cout, std::cerr)) return *status;

    // Every table of the engine, for every command (the engine's commands install it again in Run).
    ocr::OcrInstallEngine();
    if (engineCommand) {
        Args all;
        if (dataGiven) all = {"--data", data};
        all.insert(all.end(), top.remaining().begin(), top.remaining().end());
        return Run(all, std::cout, std::cerr);
    }
    ocrfront::QZOCRController::sharedInstance();  // sets the resource directory
    if (!data.empty()) langres::OcrSetDataDirectory(data.c_str());
    try {
        if (command == "glyph") return singleGlyphCommand(args);
        if (auto a = alphabetic.find(command); a != alphabetic.end()) return a->second(args);
        return commands.at(command)(args);
    } catch (const UsageError& usage) {
        return usageError(usage.what);
    }
}
