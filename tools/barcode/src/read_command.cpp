// barcode read: one line a picture, "FILE: TEXT" or "FILE: no barcode"; a picture that cannot be read gets
// "barcode: FILE: REASON" on standard error and the run goes on with the next.
#include <cstdlib>
#include <ostream>

#include "barcodetool/commands.h"
#include "barcodetool/picture.h"
#include "prepare.h"
#include "toolcli/command_line.h"

namespace barcodetool {

// Reads the pictures named on a command line one after another, all with the depth and mode parsed
// once beforehand. Loading comes first, and a picture that fails to load never reaches
// ReadPicture. The result keeps that failure in its error, apart from an empty text, so finding no
// barcode leaves the exit status at 0.
ReadResult ReadImageFile(const std::string& path, InputDepth depth, ocr::BarcodeMode mode,
                         std::vector<std::string>* explain) {
    ReadResult r;
    const auto picture = LoadReadingPicture(path, &r.error);
    if (!picture) return r;
    r.text = ReadPicture(*picture, depth, mode, explain);
    return r;
}

int ReadCommand(const Args& args, std::ostream& out, std::ostream& err) {
    ocr::BarcodeMode mode = ocr::kBarcodeAll;
    InputDepth depth = InputDepth::Engine;
    bool gray = false, explain = false;
    std::optional<std::string> modeText;
    toolcli::CommandLine line("barcode", kUsage);
    line.flag("--gray", &gray).flag("--explain", &explain).option("--mode", [&](const std::string& v) {
        modeText = v;
    });
    if (auto status = line.parse(args, out, err)) return *status;
    if (gray) depth = InputDepth::Gray;
    // An optional tells a mask that was not given, which leaves kBarcodeAll, from an empty one,
    // which is refused.
    if (modeText) {
        char* end = nullptr;
        const unsigned long m = std::strtoul(modeText->c_str(), &end, 16);
        // strtoul stops at the first character that is no hexadecimal digit: "1F" gives 31, "1G"
        // leaves `end` at the G. Empty text would pass as 0, hence its own test.
        if (modeText->empty() || *end || m > 0xFFFFFFFFul)
            return line.error(err, "--mode takes a hexadecimal mask, not \"" + *modeText + "\"");
        mode = static_cast<ocr::BarcodeMode>(m);
    }
    const std::vector<std::string>& images = line.arguments();
    if (images.empty()) return line.error(err, "read: no image given");
    int status = 0;
    for (const std::string& image : images) {
        std::vector<std::string> trace;
        const ReadResult r = ReadImageFile(image, depth, mode, explain ? &trace : nullptr);
        if (!r.error.empty()) {
            err << "barcode: " << image << ": " << r.error << "\n" << std::flush;
            // Stays 1 even if later pictures are read.
            status = 1;
            continue;
        }
        out << image << ": " << (r.text ? *r.text : std::string("no barcode")) << "\n";
        for (const std::string& t : trace)
            out << "  " << t << "\n";
        // Flushed for each picture, so lines on the two streams keep the pictures' order.
        out << std::flush;
    }
    return status;
}

}  // namespace barcodetool
