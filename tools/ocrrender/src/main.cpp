// ocrrender --text FILE --font FAMILY --size PT [--dpi 300] [--layout lines|columns|vertical|rtl|rtl-columns]
//           [--angle DEG] [--gutter EM] [--spacing PX] --out P        writes P.png and P.tsv
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "page_render.h"
#include "toolcli/command_line.h"

namespace {

constexpr const char* kUsage =
    "usage: ocrrender --text FILE --font FAMILY --size PT [--dpi 300] [--layout "
    "lines|columns|vertical|rtl|rtl-columns]\n"
    "                 [--angle DEG] [--gutter EM] [--spacing PX] --out P\n"
    "Renders the text of FILE as a page and writes P.png and P.tsv (the boxes of its characters).\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return 1;
}

bool ParseNumber(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(*value);
}

}  // namespace

int main(int argc, char** argv) {
    ocrrender::RenderOptions options;
    std::string textFile, out;
    bool haveSize = false;
    toolcli::CommandLine line("ocrrender", kUsage);
    // A value that is not what its option takes is said once reading ends, in the usage errors' form.
    std::string badValue;
    auto refuse = [&badValue](const std::string& what) {
        if (badValue.empty()) badValue = what;
    };
    auto number = [&refuse](const char* what, double low, double high, std::function<void(double)> take) {
        return [&refuse, what, low, high, take](const std::string& value) {
            double n = 0;
            if (ParseNumber(value, &n) && n >= low && n <= high)
                take(n);
            else
                refuse(what);
        };
    };
    constexpr double kAny = HUGE_VAL;  // ParseNumber takes finite numbers alone
    line.option("--text", &textFile)
        .option("--font", &options.family)
        .option("--size", number("--size takes a number of points", -kAny, kAny,
                                 [&](double n) {
                                     options.sizePoints = n;
                                     haveSize = true;
                                 }))
        .option("--dpi", number("--dpi takes a number", -kAny, kAny,
                                [&](double n) { options.dpi = static_cast<int>(n); }))
        .option("--layout",
                [&](const std::string& value) {
                    if (!ocrrender::ParseLayout(value, &options.layout)) refuse("unknown layout " + value);
                })
        .option("--angle",
                number("--angle takes degrees", -kAny, kAny, [&](double n) { options.angleDegrees = n; }))
        .option("--gutter",
                number("--gutter takes a width in em", 0, kAny, [&](double n) { options.gutterEm = n; }))
        .option("--spacing", number("--spacing takes pixels between -50 and 50", -50, 50,
                                    [&](double n) { options.spacingPixels = n; }))
        .option("--out", &out);
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (!badValue.empty()) return line.error(std::cerr, badValue);
    if (!line.arguments().empty()) return line.error(std::cerr, "unexpected argument " + line.arguments()[0]);
    if (textFile.empty() || options.family.empty() || !haveSize || out.empty())
        return line.error(std::cerr, "--text, --font, --size and --out are needed");
    std::ifstream in(textFile, std::ios::binary);
    if (!in) return Fail("cannot read " + textFile);
    std::ostringstream text;
    text << in.rdbuf();
    options.text = text.str();
    ocrrender::RenderedPage page;
    std::string error;
    if (!ocrrender::RenderPage(options, &page, &error)) return Fail(error);
    if (!ocrrender::WritePagePng(out + ".png", page, &error)) return Fail(error);
    if (!ocrrender::WritePageTsv(out + ".tsv", page, &error)) return Fail(error);
    return 0;
}
