// ocreval: measures the OCR engine's recognizers on rendered print.
//
//   ocreval glyphs --lang 5|26 --font FAMILY [--misses 1]   (--misses lists the glyphs read wrong)
//   ocreval lines --lang 5|16-25 --font FAMILY --size PT --lines N [--seed S] [--data DIR] [--dpi D]
//   [--spacing PX] [--skip GROUPS]
//   ocreval lines --lang 1-4 --font FAMILY --size PT --lines N [--without NAMES] [--seed S]
//   ocreval chars --lang 1-4 --font FAMILY [--size PX]   (CJK classifiers on single characters)
//   ocreval hangul --font FAMILY [--size PX]   (the Hangul verifier's checks on rendered syllables)
//   ocreval pages --lang ID|all [--lines N] [--seed S] [--variants clean|all] [--readers R,...]
//   [--ceiling CER] [--data DIR] [--keep DIR] [--timing]   (whole pages through the front, `ocr page` and
//   tesseract; --timing: the front's time of each engine stage a page)
//   ocreval version   (the engine's version and its slots on stand-ins)
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "eval_commands.h"
#include "ocrinstall/engine_install.h"
#include "toolcli/command_line.h"
// Lines of Chinese, Japanese and Korean.
#include "cjk_lines_command.h"

int main(int argc, char** argv) {
    toolcli::CommandLine top("ocreval", ocreval::Usage());
    top.stopAtArgument();
    if (auto status = top.parse(argc, argv, std::cout, std::cerr)) return *status;
    const std::vector<std::string>& words = top.remaining();
    if (words.empty())
        return top.error(std::cerr, "no command (glyphs, lines, chars, hangul, pages, version)");
    const std::string& command = words[0];
    const std::vector<std::string> args(words.begin() + 1, words.end());
    // Every command measures the engine as a program sets it up.
    ocr::OcrInstallEngine();
    if (command == "glyphs") return ocreval::GlyphsCommand(args);
    if (command == "lines" && ocreval::IsCjkLinesRequest(args))
        return ocreval::CjkLinesCommand(args, argv[0]);
    if (command == "lines") return ocreval::LinesCommand(args, argv[0]);
    if (command == "chars") return ocreval::CharsCommand(args);
    if (command == "hangul") return ocreval::HangulCommand(args);
    if (command == "pages") return ocreval::PagesCommand(args, argv[0]);
    if (command == "version") {
        std::map<std::string, std::string> none;
        if (auto status = ocreval::ReadOptions("version", args, {}, &none)) return *status;
        return ocreval::VersionCommand();
    }
    return top.error(std::cerr, "unknown command " + command);
}
