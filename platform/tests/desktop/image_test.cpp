#include "platform/image.h"

#include <gtest/gtest.h>

#include "platform/graphics_context.h"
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
