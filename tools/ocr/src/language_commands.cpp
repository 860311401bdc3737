// ocr langs                          NAME 0xMASK for every available OCR language
// ocr mask NAME | 0xMASK             string=0x... languageID=0x..., or the identifier of a mask (nil)
// NAME is any of the tools' names of an OCR language (English, eng, en, MLS_English, 5).
// ocr prototype --lang NAME WORD...  WORD<TAB>BASE ("-" for none)
// ocr predict --lang NAME [--max N] PREFIX   one completion a line; nothing at all exits 1
#include <cstdio>
#include <iostream>

#include "commands.h"
#include "ocrfront/qz_ocr_controller.h"

namespace ocrtool {

namespace {

std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// The front's mask of --lang NAME at args[at]; 0 when args[at] is not --lang. A name that is no language the
// front reads (the alphanumeric forms are none) is a usage error that lists the names.
std::uint32_t languageMask(const Args& args, size_t& at) {
    if (at + 1 >= args.size() || args[at] != "--lang") return 0;
    std::vector<int> frontLanguages;
    for (const toolcli::OcrLanguage& l : toolcli::ocrLanguages())
        if (*l.frontKey) frontLanguages.push_back(l.id);
    std::string error;
    const toolcli::OcrLanguage* language = toolcli::readOcrLanguage(args[at + 1], &error, frontLanguages);
    if (language == nullptr) throw UsageError{error};
    at += 2;
    return ocrfront::modeMaskFromString(std::string(language->frontKey));
}

}  // namespace

int langsCommand(const Args& args) {
    if (!args.empty()) return usageError(takes("langs"));
    for (const auto& key : ocrfront::arrayOfAvailableOCRLanguages())
        std::cout << key << " " << hex(ocrfront::dictionaryOfAvailableOCRLanguages().at(key)) << "\n";
    return 0;
}

int maskCommand(const Args& args) {
    if (args.size() != 1) return usageError(takes("mask NAME|0xMASK"));
    const std::string& a = args[0];
    if (a.rfind("0x", 0) == 0 || a.rfind("0X", 0) == 0) {
        char* end = nullptr;
        unsigned long v = std::strtoul(a.c_str() + 2, &end, 16);
        if (a.size() == 2 || *end) return usageError("not a mask: " + a);
        auto name = ocrfront::stringFromModeMask(static_cast<std::uint32_t>(v));
        std::cout << (name ? *name : "nil") << "\n";
        return 0;
    }
    std::cout << "string=" << hex(ocrfront::modeMaskFromString(a))
              << " languageID=" << hex(ocrfront::modeMaskFromLanguageID(a)) << "\n";
    return 0;
}

int prototypeCommand(const Args& args) {
    size_t at = 0;
    std::uint32_t mask = languageMask(args, at);
    if (!mask) return usageError(takes("prototype --lang NAME WORD... (an OCR language)"));
    auto& c = ocrfront::QZOCRController::sharedInstance();
    for (; at < args.size(); ++at) {
        auto base = c.prototypeWordFromString(args[at], mask);
        std::cout << args[at] << "\t" << (base ? *base : "-") << "\n";
    }
    return 0;
}

int predictCommand(const Args& args) {
    size_t at = 0;
    std::uint32_t mask = languageMask(args, at);
    int max = 10;
    if (at + 1 < args.size() && args[at] == "--max") {
        max = std::atoi(args[at + 1].c_str());
        at += 2;
    }
    if (!mask || at + 1 != args.size()) return usageError(takes("predict --lang NAME [--max N] PREFIX"));
    auto words = ocrfront::QZOCRController::sharedInstance().prefixStringWithString(args[at], mask, max);
    if (!words) return 1;
    for (const auto& w : *words)
        std::cout << w << "\n";
    return 0;
}

}  // namespace ocrtool
