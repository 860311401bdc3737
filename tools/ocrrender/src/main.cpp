// ocrrender --text FILE --font FAMILY --size PT [--dpi 300] [--layout lines|columns|vertical|rtl]
//           [--angle DEG] [--gutter EM] [--spacing PX] --out P        writes P.png and P.tsv
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "page_render.h"

namespace {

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
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Fail("missing value after " + arg);
        const std::string value = argv[++i];
        double number = 0;
        if (arg == "--text") {
            textFile = value;
        } else if (arg == "--font") {
            options.family = value;
        } else if (arg == "--size") {
            if (!ParseNumber(value, &number)) return Fail("--size takes a number of points");
            options.sizePoints = number;
            haveSize = true;
        } else if (arg == "--dpi") {
            if (!ParseNumber(value, &number)) return Fail("--dpi takes a number");
            options.dpi = static_cast<int>(number);
        } else if (arg == "--layout") {
            if (!ocrrender::ParseLayout(value, &options.layout)) return Fail("unknown layout " + value);
        } else if (arg == "--angle") {
            if (!ParseNumber(value, &number)) return Fail("--angle takes degrees");
            options.angleDegrees = number;
        } else if (arg == "--gutter") {
            if (!ParseNumber(value, &number) || number < 0) return Fail("--gutter takes a width in em");
            options.gutterEm = number;
        } else if (arg == "--spacing") {
            if (!ParseNumber(value, &number) || number < -50 || number > 50)
                return Fail("--spacing takes pixels between -50 and 50");
            options.spacingPixels = number;
        } else if (arg == "--out") {
            out = value;
        } else {
            return Fail("unknown option " + arg);
        }
    }
    if (textFile.empty() || options.family.empty() || !haveSize || out.empty()) {
        return Fail(
            "usage: ocrrender --text FILE --font FAMILY --size PT [--dpi 300] "
            "[--layout lines|columns|vertical|rtl] [--angle DEG] [--gutter EM] [--spacing PX] --out P");
    }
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
