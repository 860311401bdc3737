#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ocrtool/ocr_commands.h"
#include "page_render.h"
#include "pictures.h"
#include "platform/image.h"
#include "testsupport/temp_dir.h"

namespace ocrtool {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out, err;
};

Outcome Ocr(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = Run(args, out, err);
    return {code, out.str(), err.str()};
}

// A rendered page of 12-pt DejaVu Sans at 300 dpi, shared by the tests of this file.
class OcrTool : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir("ocr-tool");
        ocrrender::RenderOptions options;
        options.text = "Binarise this line of text.\nAnd a second line, 0123.\n";
        options.family = "DejaVu Sans";
        options.sizePoints = 12;
        ocrrender::RenderedPage page;
        std::string error;
        ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
        ASSERT_TRUE(ocrrender::WritePagePng(Path("page.png"), page, &error)) << error;
    }
    static void TearDownTestSuite() { delete dir_; }
    static std::string Path(const std::string& name) { return (dir_->path() / name).string(); }
    static std::vector<char> Bytes(const std::string& name) {
        std::ifstream in(Path(name), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static testsupport::TempDir* dir_;
};
testsupport::TempDir* OcrTool::dir_ = nullptr;

TEST_F(OcrTool, VersionAndUnknownCommands) {
    // The version, and the engine as the tool sets it up: no slot of any table left on its stand-in.
    EXPECT_EQ(Ocr({"version"}).out, "OcrEngine Version : Oct 25 2016\nstand-ins: none\n");
    const Outcome bad = Ocr({"--data", "/x/res", "frobnicate"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.err.rfind("error: ", 0), 0u);
}

TEST_F(OcrTool, BinarisedBitsDoNotDependOnDepthOrRowOrder) {
    std::vector<char> first;
    for (const std::vector<std::string>& extra :
         std::vector<std::vector<std::string>>{{"--bpp", "8"},
                                               {"--bpp", "24"},
                                               {"--bpp", "32"},
                                               {"--bpp", "24", "--top-down"},
                                               {"--bpp", "16"}}) {
        std::vector<std::string> args = {"binarise", Path("page.png"), Path("b.bmp")};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome r = Ocr(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out.rfind("size ", 0), 0u);
        if (first.empty()) {
            first = Bytes("b.bmp");
        } else if (extra[1] != "16") {
            EXPECT_EQ(Bytes("b.bmp"), first) << extra[1];
        }
    }
    // The binarised ink lies on the page's dark pixels.
    const Outcome match = Ocr({"inkmatch", Path("b.bmp"), Path("page.png")});
    ASSERT_EQ(match.code, 0) << match.err;
    double a = 0, b = 0;
    std::istringstream(match.out) >> a >> b;
    EXPECT_GE(a, 0.97);
    EXPECT_GE(b, 0.97);
}

TEST_F(OcrTool, OneBitSourcesAreCroppedAndSmallClipsRefused) {
    ASSERT_EQ(Ocr({"binarise", Path("page.png"), Path("full.bmp"), "--bpp", "1"}).code, 0);
    ASSERT_EQ(
        Ocr({"binarise", Path("page.png"), Path("crop.bmp"), "--bpp", "1", "--clip", "13,20,400,90"}).code,
        0);
    Picture full, crop;
    std::string error;
    ASSERT_TRUE(LoadPicture(Path("full.bmp"), &full, &error)) << error;
    ASSERT_TRUE(LoadPicture(Path("crop.bmp"), &crop, &error)) << error;
    ASSERT_EQ(crop.width(), 388);
    ASSERT_EQ(crop.height(), 71);
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 388; ++x)
            ASSERT_EQ(IsInk(crop, x, y), IsInk(full, x + 13, y + 20)) << x << "," << y;

    const Outcome tiny =
        Ocr({"binarise", Path("page.png"), Path("tiny.bmp"), "--bpp", "8", "--clip", "0,0,3,50"});
    EXPECT_EQ(tiny.code, 1);
    EXPECT_NE(tiny.out.find("status -2"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("tiny.bmp")));

    const Outcome doubled =
        Ocr({"binarise", Path("page.png"), Path("d.bmp"), "--clip", "0,0,99,49", "--interpolate"});
    ASSERT_EQ(doubled.code, 0);
    Picture d;
    ASSERT_TRUE(LoadPicture(Path("d.bmp"), &d, &error));
    EXPECT_EQ(d.width(), 200);
    EXPECT_EQ(d.height(), 100);
    const long long S = 100, G = S * 50, S2 = 200;
    EXPECT_EQ(
        doubled.out,
        "size " + std::to_string(9 * G + 2128 + std::max({8LL * 100, 32 * S2 + 50208, 50LL * 102})) + "\n");
}

TEST_F(OcrTool, JpegEncodingAndDecoding) {
    ASSERT_EQ(Ocr({"encode", Path("page.png"), Path("gray.jpg"), "--bpp", "8"}).code, 0);
    ASSERT_EQ(Ocr({"encode", Path("page.png"), Path("colour.jpg")}).code, 0);
    const Outcome refused = Ocr({"encode", Path("page.png"), Path("bw.jpg"), "--bpp", "1"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_FALSE(fs::exists(Path("bw.jpg")));

    ASSERT_EQ(Ocr({"decode", Path("colour.jpg"), Path("c.bmp")}).code, 0);
    ASSERT_EQ(Ocr({"decode", Path("colour.jpg"), Path("half.bmp"), "--scale", "2", "--gray"}).code, 0);
    Picture page, c, half;
    std::string error;
    ASSERT_TRUE(LoadPicture(Path("page.png"), &page, &error));
    ASSERT_TRUE(LoadPicture(Path("c.bmp"), &c, &error));
    ASSERT_TRUE(LoadPicture(Path("half.bmp"), &half, &error));
    EXPECT_EQ(c.width(), page.width());
    EXPECT_EQ(half.width(), (page.width() + 1) / 2);
    EXPECT_EQ(half.height(), (page.height() + 1) / 2);

    // Bad input: an error, exit 1 and no output file; a stream cut after its last rows (before its end
    // marker) still decodes, one cut where rows are missing is refused with the reason.
    std::ofstream(Path("text.png")) << "not an image";
    const std::vector<char> jpeg = Bytes("colour.jpg");
    std::ofstream(Path("head.jpg"), std::ios::binary).write(jpeg.data(), 100);
    std::ofstream(Path("late.jpg"), std::ios::binary)
        .write(jpeg.data(), static_cast<std::streamsize>(jpeg.size() - 2));
    std::ofstream(Path("cut.jpg"), std::ios::binary)
        .write(jpeg.data(), static_cast<std::streamsize>(jpeg.size() * 3 / 4));
    for (const std::string& input : {std::string("text.png"), std::string("head.jpg")}) {
        const Outcome r = Ocr({"binarise", Path(input), Path("out.bmp")});
        EXPECT_EQ(r.code, 1) << input;
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << input;
        EXPECT_FALSE(fs::exists(Path("out.bmp")));
    }
    const Outcome head = Ocr({"decode", Path("head.jpg"), Path("out.bmp")});
    EXPECT_EQ(head.code, 1);
    EXPECT_EQ(head.err.rfind("error: " + Path("head.jpg") + " is not a readable JPEG image: ", 0), 0u)
        << head.err;
    EXPECT_FALSE(fs::exists(Path("out.bmp")));
    const Outcome cut = Ocr({"decode", Path("cut.jpg"), Path("out.bmp")});
    EXPECT_EQ(cut.code, 1);
    EXPECT_NE(cut.err.find(": the JPEG data ends after "), std::string::npos) << cut.err;
    EXPECT_FALSE(fs::exists(Path("out.bmp")));
    EXPECT_EQ(Ocr({"decode", Path("late.jpg"), Path("late.bmp")}).code, 0);
}

// The page command's gray load holds the bits ConvertPicture makes of the 32-bit picture, for a colour PNG
// with translucent pixels and for a colour JPEG, and the page reads the same text as at 32 bits.
TEST_F(OcrTool, GrayLoadEqualsTheConvertedPicture) {
    const int w = 37, h = 23;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 37 % 251 + (i % 4 == 3 ? 4 : 0));
    const platform::ImagePtr colour = platform::Image::fromRGBAPixels(w, h, rgba.data());
    ASSERT_TRUE(colour);
    const platform::Bytes png = colour->pngData();
    std::ofstream(Path("colour.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ASSERT_EQ(Ocr({"encode", Path("page.png"), Path("gray-load.jpg")}).code, 0);
    for (const std::string name : {"colour.png", "gray-load.jpg", "page.png"}) {
        Picture full, converted, gray;
        std::string error;
        ASSERT_TRUE(LoadPicture(Path(name), &full, &error)) << error;
        ASSERT_TRUE(ConvertPicture(full, 8, &converted, &error)) << error;
        ASSERT_TRUE(LoadGrayPicture(Path(name), &gray, &error)) << error;
        ASSERT_EQ(gray.bits(), 8) << name;
        ASSERT_EQ(gray.width(), converted.width()) << name;
        ASSERT_EQ(gray.height(), converted.height()) << name;
        const std::size_t bytes = static_cast<std::size_t>(ocr::DibStride(gray.width(), 8)) * gray.height();
        EXPECT_EQ(std::memcmp(gray.image.bits, converted.image.bits, bytes), 0) << name;
    }
    const Outcome deep = Ocr({"page", Path("page.png"), "--lang", "English", "--bpp", "32"});
    const Outcome read = Ocr({"page", Path("page.png"), "--lang", "English"});
    ASSERT_EQ(read.code, 0) << read.err;
    EXPECT_EQ(read.out.rfind("Binarise this line", 0), 0u) << read.out;
    EXPECT_EQ(read.out, deep.out);
}

// The decoder's rows against the IJG command-line decoder, where it is installed.
TEST_F(OcrTool, DecodedRowsEqualDjpeg) {
    if (std::system("command -v djpeg > /dev/null 2>&1") != 0) GTEST_SKIP() << "djpeg is not installed";
    ASSERT_EQ(Ocr({"encode", Path("page.png"), Path("p.jpg")}).code, 0);
    struct Case {
        std::vector<std::string> ours;
        std::string djpeg;
    };
    const Case cases[] = {{{"--gray"}, "-grayscale"}, {{}, ""}, {{"--scale", "2"}, "-scale 1/2"}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"decode", Path("p.jpg"), Path("ours.bmp")};
        args.insert(args.end(), c.ours.begin(), c.ours.end());
        ASSERT_EQ(Ocr(args).code, 0);
        const std::string command =
            "djpeg " + c.djpeg + " -bmp " + Path("p.jpg") + " > " + Path("theirs.bmp");
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::vector<char> ours = Bytes("ours.bmp"), theirs = Bytes("theirs.bmp");
        auto offset = [](const std::vector<char>& b) {
            return static_cast<std::size_t>(static_cast<unsigned char>(b[10]) |
                                            static_cast<unsigned char>(b[11]) << 8);
        };
        ASSERT_GT(ours.size(), 54u);
        ASSERT_GT(theirs.size(), 54u);
        EXPECT_EQ(std::vector<char>(ours.begin() + 18, ours.begin() + 26),
                  std::vector<char>(theirs.begin() + 18, theirs.begin() + 26));
        EXPECT_TRUE(std::equal(ours.begin() + offset(ours), ours.end(), theirs.begin() + offset(theirs),
                               theirs.end()))
            << c.djpeg;
    }
}

}  // namespace
}  // namespace ocrtool
