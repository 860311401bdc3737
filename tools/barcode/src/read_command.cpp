// barcode read: one JSON line an image, {"image": F, "text": T or null}, or {"image": F, "error": E}.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>

#include "commands.h"
#include "picture.h"
#include "toolcli/command_line.h"

namespace barcodetool {

ReadResult ReadImageFile(const std::string& path, InputDepth depth, ocr::BarcodeMode mode) {
    ReadResult r;
    const auto picture = LoadPicture(path, &r.error);
    if (!picture) return r;
    ReaderImage input = MakeReaderImage(*picture, depth);
    char result[ocr::kBarcodeResultSize] = {};
    if (ocr::BarcodeDecode(input.image, result, mode)) r.text = std::string(result);
    return r;
}

int ReadCommand(const Args& args, std::ostream& out, std::ostream& err) {
    ocr::BarcodeMode mode = ocr::kBarcodeAll;
    InputDepth depth = InputDepth::Engine;
    bool gray = false;
    std::optional<std::string> modeText;
    toolcli::CommandLine line("barcode", kUsage);
    line.flag("--gray", &gray).option("--mode", [&](const std::string& v) { modeText = v; });
    if (auto status = line.parse(args, out, err)) return *status;
    if (gray) depth = InputDepth::Gray;
    if (modeText) {
        char* end = nullptr;
        const unsigned long m = std::strtoul(modeText->c_str(), &end, 16);
        if (modeText->empty() || *end || m > 0xFFFFFFFFul)
            return line.error(err, "--mode takes a hexadecimal mask, not \"" + *modeText + "\"");
        mode = static_cast<ocr::BarcodeMode>(m);
    }
    const std::vector<std::string>& images = line.arguments();
    if (images.empty()) return line.error(err, "read: no image given");
    int status = 0;
    for (const std::string& image : images) {
        const ReadResult r = ReadImageFile(image, depth, mode);
        nlohmann::ordered_json line = {{"image", image}};
        if (!r.error.empty()) {
            line["error"] = r.error;
            status = 1;
        } else {
            line["text"] = r.text ? nlohmann::ordered_json(*r.text) : nlohmann::ordered_json(nullptr);
        }
        out << line.dump() << "\n";
    }
    return status;
}

}  // namespace barcodetool
