// What the tool and the engine read in test pictures, and zint's symbols as gray pictures, for the tests
// of `barcode read`.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "barcode/barcode_decode.h"
#include "barcodetool/commands.h"
#include "barcodetool/picture.h"
#include "barcodetool/reader_input.h"
#include "run_program.h"
#include "testsupport/temp_dir.h"

namespace barcodetool {

// The text of `barcode read FILE`'s one line ("no barcode" for nothing); a line of another form is returned
// marked "(bad line)", and anything on standard error fails the test.
inline std::string ToolReads(const std::string& file) {
    std::ostringstream out, err;
    Run({"read", file}, out, err);
    EXPECT_EQ(err.str(), "") << file;
    const std::string line = out.str();
    const std::string head = file + ": ";
    if (line.rfind(head, 0) != 0 || line.empty() || line.back() != '\n') return "(bad line) " + line;
    return line.substr(head.size(), line.size() - head.size() - 1);
}

// What the engine alone reads in a picture binarised as the tool binarises it, "no barcode" for nothing.
inline std::string EngineReads(const GrayPicture& picture) {
    char result[ocr::kBarcodeResultSize] = {};
    const ReaderImage image = KernelOneBitReaderImage(picture);
    return ocr::BarcodeDecode(image.image, result, ocr::kBarcodeAll) ? std::string(result)
                                                                     : std::string("no barcode");
}

// zint's symbol of `type` and `data` without human-readable text, drawn into `dir` as `name` and read back
// gray; `extra` holds further zint options (e.g. "--quietzones").
inline GrayPicture ZintSymbol(const testsupport::TempDir& dir, const std::string& type,
                              const std::string& data, const std::string& scale, const std::string& name,
                              const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"zint", "-b", type, "-d", data, "--scale", scale, "--notext"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"-o", name});
    const auto run = RunProgram(args, dir.path().string());
    EXPECT_TRUE(run && run->exitCode == 0) << "zint " << type << " " << data;
    std::string error;
    const auto picture = LoadPicture((dir / name).string(), &error);
    EXPECT_TRUE(picture) << error;
    return picture ? ToGray(*picture) : GrayPicture{};
}

}  // namespace barcodetool
