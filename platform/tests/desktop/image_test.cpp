#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/graphics_context.h"
#include "platform/image_cairo.h"
#include "test_views.h"
#include "testsupport/temp_dir.h"
#include "testsupport/tiff_reader.h"

using namespace platform;
using desktoptest::kBlue;
using desktoptest::kRed;

TEST(Image, DrawingCoordinatesStartAtTheLowerLeftCorner) {
    auto image = Image::make({10, 10});
    image->drawInto([](GraphicsContext& g) {
        EXPECT_FALSE(g.isFlipped());
        g.fillRect({0, 0, 10, 2}, Color::rgb(1, 0, 0));
    });
    // Stored rows count from the top, so the band drawn at y 0..2 is in rows 8 and 9.
    EXPECT_EQ(image->pixelAt(3, 9), kRed);
    EXPECT_EQ(image->pixelAt(3, 8), kRed);
    EXPECT_EQ(image->pixelAt(3, 7).alpha, 0);
    EXPECT_EQ(image->pixelAt(3, 0).alpha, 0);
    EXPECT_EQ(image->pixelAt(-1, 0), Pixel{});
    EXPECT_EQ(image->pixelAt(10, 0), Pixel{});
}

TEST(Image, PNGRoundTripKeepsPixelsAndTransparency) {
    auto image = desktoptest::redOverBlue(6, 4);
    image->drawInto([](GraphicsContext& g) {
        g.fillRect({0, 0, 1, 1}, Color::clear(), CompositingOperation::Copy);
    });
    Bytes png = image->pngData();
    ASSERT_GT(png.size(), 8u);
    NSErrorPtr error;
    auto back = Image::fromPNGData(png, &error);
    ASSERT_TRUE(back) << error->description();
    EXPECT_EQ(back->pixelsWide(), 6);
    EXPECT_EQ(back->pixelsHigh(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(back->pixelAt(x, y), image->pixelAt(x, y)) << x << "," << y;
    EXPECT_EQ(back->pixelAt(0, 3).alpha, 0);
    EXPECT_EQ(back->pixelAt(1, 3), kBlue);
    EXPECT_EQ(back->pixelAt(0, 0), kRed);
}

// TIFF as other programs read it (libtiff): the same pixels, transparency kept where the image has alpha,
// and an image without alpha written without it.
TEST(Image, TIFFKeepsPixelsAndTransparency) {
    auto clearCorner = desktoptest::redOverBlue(70, 90);  // more rows than one strip holds
    clearCorner->drawInto([](GraphicsContext& g) {
        g.fillRect({0, 0, 1, 1}, Color::clear(), CompositingOperation::Copy);
    });
    auto opaque = Image::fromData(desktoptest::redOverBlue(5, 3)->copy()->pngData());
    for (const ImagePtr& image : {clearCorner, opaque}) {
        ASSERT_TRUE(image);
        const Bytes tiff = image->tiffData();
        ASSERT_GT(tiff.size(), 8u);
        EXPECT_TRUE((tiff[0] == 'I' && tiff[1] == 'I') || (tiff[0] == 'M' && tiff[1] == 'M'));
        auto back = testsupport::imageFromTIFF(tiff);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->pixelsWide(), image->pixelsWide());
        ASSERT_EQ(back->pixelsHigh(), image->pixelsHigh());
        for (int y = 0; y < image->pixelsHigh(); ++y)
            for (int x = 0; x < image->pixelsWide(); ++x)
                ASSERT_EQ(back->pixelAt(x, y), image->pixelAt(x, y)) << x << "," << y;
    }
    EXPECT_EQ(testsupport::imageFromTIFF(clearCorner->tiffData())->pixelAt(0, 89).alpha, 0);
    EXPECT_TRUE(Image::make({0, 0})->tiffData().empty());
}

TEST(Image, RejectsDataThatIsNotACompletePNG) {
    Bytes png = desktoptest::redOverBlue(8, 8)->pngData();
    Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    for (const Bytes& bad : {Bytes{}, Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, truncated}) {
        NSErrorPtr error;
        EXPECT_FALSE(Image::fromPNGData(bad, &error));
        EXPECT_TRUE(error);
    }
}

namespace {

std::uint32_t crc32Of(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void putBE32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A well-formed chunk (its CRC right) claiming `claimed` bytes while holding `body`.
Bytes pngChunk(const char* type, const Bytes& body, std::uint32_t claimed) {
    Bytes c(8, 0);
    putBE32(c, 0, claimed);
    std::memcpy(&c[4], type, 4);
    c.insert(c.end(), body.begin(), body.end());
    c.resize(c.size() + 4);
    putBE32(c, c.size() - 4, crc32Of(&c[4], c.size() - 8));
    return c;
}

}  // namespace

// Sizes a file claims are checked against what it holds before the decoder allocates them: a text chunk
// that claims 2 GB, a header of 20,000 x 20,000 pixels (1.6 GB of surface) over a few bytes of data, and
// image data too short for its rows however well compressed (said as such, not as "out of memory").
TEST(Image, RefusesPNGSizesTheBytesCannotHold) {
    const Bytes png = desktoptest::redOverBlue(4, 4)->pngData();
    const std::size_t afterHeader = 8 + 25;
    Bytes text(png.begin(), png.begin() + afterHeader);
    const Bytes claim = pngChunk("tEXt", Bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'}, 0x7FFF0000u);
    text.insert(text.end(), claim.begin(), claim.end());
    text.insert(text.end(), png.begin() + afterHeader, png.end());

    Bytes huge = png;
    putBE32(huge, 16, 20000);
    putBE32(huge, 20, 20000);
    putBE32(huge, 29, crc32Of(&huge[12], 17));

    // 69 bytes: a header of 10,000 x 10,000 grey pixels over 12 bytes of image data.
    const Bytes shortData = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                             0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x27, 0x10, 0x00, 0x00, 0x27, 0x10,
                             0x08, 0x00, 0x00, 0x00, 0x00, 0x9f, 0x25, 0x3d, 0xfb, 0x00, 0x00, 0x00,
                             0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0xa0, 0x3d, 0x00,
                             0x00, 0x00, 0x64, 0x00, 0x01, 0x86, 0x64, 0x3c, 0x35, 0x00, 0x00, 0x00,
                             0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    Bytes noData(png.begin(), png.begin() + afterHeader);
    const Bytes end = pngChunk("IEND", Bytes{}, 0);
    noData.insert(noData.end(), end.begin(), end.end());

    const struct {
        const Bytes& data;
        const char* reason;
    } cases[] = {
        {text, "claims 2147418112 bytes"},
        {huge, "20000 x 20000 pixels, more than the limit"},
        {shortData, "the PNG image data holds 12 bytes, too few for the 100010000 bytes of its rows"},
        {noData, "the PNG data holds no image data"}};
    for (const auto& c : cases) {
        NSErrorPtr error;
        EXPECT_FALSE(Image::fromData(c.data, &error));
        ASSERT_TRUE(error);
        EXPECT_NE(error->localizedDescription().find(c.reason), std::string::npos)
            << error->localizedDescription();
    }
    // The same file with the chunk's true length reads as before.
    Bytes fixed(png.begin(), png.begin() + afterHeader);
    const Bytes honest = pngChunk("tEXt", Bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'}, 10);
    fixed.insert(fixed.end(), honest.begin(), honest.end());
    fixed.insert(fixed.end(), png.begin() + afterHeader, png.end());
    auto image = Image::fromData(fixed);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(0, 0), kRed);
}

TEST(Image, NamedImagesComeFromTheResourceDirectory) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv env{{"HWR_RESOURCE_DIR", dir.path().string()}};
    ASSERT_TRUE(desktoptest::redOverBlue(4, 2)->writePNG((dir / "ic_space.png").string()));
    for (const char* name : {"ic_space", "ic_space.png"}) {
        auto image = Image::named(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->size(), (Size{4, 2}));
    }
    EXPECT_FALSE(Image::named("ic_missing"));
    EXPECT_FALSE(Image::named("../" + dir.path().filename().string() + "/ic_space"));
}

TEST(Image, SetSizeChangesOnlyTheDrawnSizeAndCopiesAreIndependent) {
    auto image = desktoptest::redOverBlue(20, 20);
    image->setSize({10, 10});
    EXPECT_EQ(image->pixelsWide(), 20);
    auto copy = image->copy();
    EXPECT_EQ(copy->size(), (Size{10, 10}));
    copy->fill(Color::clear());
    EXPECT_EQ(image->pixelAt(0, 0), kRed);
    EXPECT_EQ(copy->pixelAt(0, 0).alpha, 0);
    // Drawing in points reaches every pixel of the larger bitmap.
    image->drawInto([](GraphicsContext& g) { g.fillRect({0, 0, 10, 10}, Color::rgb(1, 0, 0)); });
    EXPECT_EQ(image->pixelAt(19, 19), kRed);
}

namespace {

// A 2 x 2 BMP file, 24 bits a pixel, rows bottom-up as BMP stores them: bottom row blue, top row red.
Bytes redOverBlueBMP() {
    Bytes file{'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
               40,  0,   0,  0, 2, 0, 0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,
               16,  0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
    const Bytes rows{0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0};  // blue, green, red
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

}  // namespace

TEST(Image, FromDataReadsPNGAndBMPAndTellsWhetherThereIsAlpha) {
    Bytes bmp = redOverBlueBMP();
    ASSERT_EQ(bmp.size(), 70u);
    NSErrorPtr error;
    auto image = Image::fromData(bmp, &error);
    ASSERT_TRUE(image) << error->description();
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_EQ(image->size(), (Size{2, 2}));
    EXPECT_EQ(image->pixelAt(1, 0), kRed);
    EXPECT_EQ(image->pixelAt(0, 1), kBlue);
    EXPECT_EQ(image->description(), "<Image 2x2 RGB>");
    EXPECT_FALSE(image->copy()->hasAlpha());

    // An opaque image is written as a PNG without alpha; one transparent pixel keeps the alpha channel.
    auto opaque = desktoptest::redOverBlue(2, 2);
    auto png = Image::fromData(opaque->pngData());
    ASSERT_TRUE(png);
    EXPECT_FALSE(png->hasAlpha());
    EXPECT_EQ(png->pixelAt(1, 0), kRed);
    opaque->drawInto([](GraphicsContext& g) {
        g.fillRect({0, 0, 1, 1}, Color::clear(), CompositingOperation::Copy);
    });
    png = Image::fromData(opaque->pngData());
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->hasAlpha());
    EXPECT_EQ(png->pixelAt(0, 1).alpha, 0);

    Bytes shortRows(bmp.begin(), bmp.end() - 1);
    for (const Bytes& bad : {shortRows, Bytes{'B', 'M'}, Bytes{'G', 'I', 'F', '8', '9', 'a'}}) {
        error.reset();
        EXPECT_FALSE(Image::fromData(bad, &error));
        EXPECT_TRUE(error);
    }
    error.reset();
    EXPECT_FALSE(Image::fromPNGData(bmp, &error));  // PNG only
    EXPECT_TRUE(error);

    testsupport::TempDir dir;
    testsupport::ScopedEnv env{{"HWR_RESOURCE_DIR", dir.path().string()}};
    {
        std::ofstream out(dir / "tile.bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    }
    for (const auto& loaded : {Image::fromFile((dir / "tile.bmp").string()), Image::named("tile.bmp")}) {
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->pixelAt(0, 0), kRed);
    }
}

TEST(Image, CairoSurfacesBecomeARGB32Images) {
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3, 2);
    cairo_t* cr = cairo_create(opaque);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto image = imageWithCairoSurface(opaque);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_EQ(image->size(), (Size{3, 2}));
    EXPECT_EQ(image->pixelAt(2, 1), kBlue);
    EXPECT_EQ(cairo_image_surface_get_format(cairoSurfaceOf(*image)), CAIRO_FORMAT_ARGB32);

    auto drawn = Image::make({4, 4});
    EXPECT_TRUE(drawn->hasAlpha());
    EXPECT_EQ(cairo_image_surface_get_width(cairoSurfaceOf(*drawn)), 4);

    EXPECT_FALSE(imageWithCairoSurface(nullptr));
    EXPECT_FALSE(imageWithCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, 5)));
}
