// barcode read: one JSON line an image, {"image": F, "text": T or null}, or {"image": F, "error": E}.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>

#include "commands.h"
#include "picture.h"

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
    std::vector<std::string> images;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--gray") {
            depth = InputDepth::Gray;
        } else if (args[i] == "--mode" && i + 1 < args.size()) {
            char* end = nullptr;
            const unsigned long m = std::strtoul(args[++i].c_str(), &end, 16);
            if (args[i].empty() || *end || m > 0xFFFFFFFFul) {
                err << "barcode read: --mode takes a hexadecimal mask, not \"" << args[i] << "\"\n";
                return 2;
            }
            mode = static_cast<ocr::BarcodeMode>(m);
        } else if (args[i].rfind("--", 0) == 0) {
            err << "barcode read: unknown option " << args[i] << "\n";
            return 2;
        } else {
            images.push_back(args[i]);
        }
    }
    if (images.empty()) {
        err << "barcode read: no image given\n";
        return 2;
    }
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
