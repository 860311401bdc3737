#include "platform/image.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/graphics_context.h"
#include "platform/image_cairo.h"
#include "test_views.h"
#include "testsupport/temp_dir.h"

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

TEST(Image, RejectsDataThatIsNotACompletePNG) {
    Bytes png = desktoptest::redOverBlue(8, 8)->pngData();
    Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    for (const Bytes& bad : {Bytes{}, Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, truncated}) {
        NSErrorPtr error;
        EXPECT_FALSE(Image::fromPNGData(bad, &error));
        EXPECT_TRUE(error);
    }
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
