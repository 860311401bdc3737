// barcode read on files: zint's PNG symbols, PBM and PGM, the input depths, long texts and bad files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands.h"
#include "run_program.h"
#include "testsupport/temp_dir.h"

namespace {

using barcodetool::Run;

struct Output {
    int status;
    std::string out;
};

Output Barcode(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = Run(args, out, err);
    return {status, out.str()};
}

std::string Zint(const testsupport::TempDir& dir, const std::string& name,
                 const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"zint"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--notext", "-o", name});
    const auto run = barcodetool::RunProgram(argv, dir.path().string());
    EXPECT_TRUE(run && run->exitCode == 0) << "zint " << args[1] << " " << args[3];
    return (dir / name).string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Line(const std::string& image, const char* text) {
    return std::string("{\"image\":\"") + image +
           "\",\"text\":" + (text ? "\"" + std::string(text) + "\"" : "null") + "}\n";
}

TEST(BarcodeRead, ZintSymbolsInTwoColours) {
    testsupport::TempDir dir("barcode-read");
    const std::string code128 = Zint(dir, "c128.png", {"-b", "CODE128", "-d", "Hello 128", "--scale", "1"});
    const std::string ean =
        Zint(dir, "ean.png", {"-b", "EANX", "-d", "590123412345+12345", "--scale", "1.5"});
    EXPECT_EQ(Barcode({"read", code128, ean}).out,
              Line(code128, "Hello 128") + Line(ean, "590123412345712345"));
    // The mode keeps the decoders it names; --gray hands over the gray levels unchanged.
    EXPECT_EQ(Barcode({"read", "--mode", "2", code128}).out, Line(code128, nullptr));
    EXPECT_EQ(Barcode({"read", "--gray", code128}).out, Line(code128, "Hello 128"));
}

TEST(BarcodeRead, TextsLongerThanTheResultAreNotRead) {
    testsupport::TempDir dir("barcode-read");
    const std::string sixty(60, 'A');
    const std::string longOne = Zint(dir, "long.png", {"-b", "CODE128", "-d", sixty, "--scale", "1"});
    const std::string fits =
        Zint(dir, "fits.png", {"-b", "CODE128", "-d", sixty.substr(0, 39), "--scale", "1"});
    EXPECT_EQ(Barcode({"read", longOne, fits}).out,
              Line(longOne, nullptr) + Line(fits, sixty.substr(0, 39).c_str()));
}

TEST(BarcodeRead, NetpbmFilesAndGrayPictures) {
    testsupport::TempDir dir("barcode-read");
    // Interleaved 2 of 5 "1234" from its module bits, 2 px a module, 8 rows.
    const std::string bits = "10101110100010101110001110111010001010001110100";
    std::string plainPbm = "P1\n# interleaved\n" + std::to_string(2 * bits.size() + 20) + " 8\n";
    std::string rawPgm = "P5 " + std::to_string(2 * bits.size() + 20) + " 8 255\n";
    for (int r = 0; r < 8; ++r) {
        std::string row(10, '0');
        for (char b : bits)
            row += std::string(2, b);
        row += std::string(10, '0');
        for (char c : row) {
            plainPbm += c;
            plainPbm += ' ';
            rawPgm += static_cast<char>(c == '1' ? 40 : 220);  // gray, not two-tone black and white
        }
        plainPbm += '\n';
    }
    WriteFile((dir / "i25.pbm").string(), plainPbm);
    WriteFile((dir / "i25.pgm").string(), rawPgm);
    const std::string pbm = (dir / "i25.pbm").string(), pgm = (dir / "i25.pgm").string();
    EXPECT_EQ(Barcode({"read", pbm, pgm}).out, Line(pbm, "1234") + Line(pgm, "1234"));
    // Handed over as 8 bits, only 0 is dark: bars of gray 40 are no bars.
    EXPECT_EQ(Barcode({"read", "--gray", pgm}).out, Line(pgm, nullptr));
}

TEST(BarcodeRead, FilesThatAreNotImagesGiveAnErrorLineAndStatusOne) {
    testsupport::TempDir dir("barcode-read");
    WriteFile((dir / "notes.png").string(), "just some text\n");
    WriteFile((dir / "short.pgm").string(), "P5 100 100 255\nabc");
    const std::string notes = (dir / "notes.png").string(), shortPgm = (dir / "short.pgm").string();
    const std::string missing = (dir / "missing.png").string();
    const Output o = Barcode({"read", notes, shortPgm, missing});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "{\"image\":\"" + notes + "\",\"error\":\"not a PNG, BMP, PBM or PGM image\"}\n" +
                         "{\"image\":\"" + shortPgm + "\",\"error\":\"PGM raster too short\"}\n" +
                         "{\"image\":\"" + missing + "\",\"error\":\"cannot open the file\"}\n");
    EXPECT_EQ(Barcode({"read"}).status, 2);
    EXPECT_EQ(Barcode({"read", "--mode", "zz", notes}).status, 2);
}

}  // namespace
