// Small views and helpers shared by the window-model tests.
#pragma once

#include "platform/graphics_context.h"
#include "platform/image.h"
#include "platform/view.h"

namespace desktoptest {

inline const platform::Pixel kRed{255, 0, 0, 255};
inline const platform::Pixel kBlue{0, 0, 255, 255};
inline const platform::Pixel kWhite{255, 255, 255, 255};

// Fills its bounds with one colour.
class FillView : public platform::View {
  public:
    FillView(platform::Rect frame, platform::Color color) : View(frame), color_(color) {}
    void draw(platform::GraphicsContext& g) override { g.fillRect(bounds(), color_); }

  private:
    platform::Color color_;
};

// Fills only the band of its own coordinates 0 <= y < 2 (the bottom unless flipped).
class LowBandView : public platform::View {
  public:
    using View::View;
    void draw(platform::GraphicsContext& g) override {
        g.fillRect({0, 0, bounds().width(), 2}, platform::Color::rgb(1, 0, 0));
    }
};

// An image whose top half is red and bottom half blue, drawn in image coordinates (y up).
inline platform::ImagePtr redOverBlue(double w, double h) {
    auto image = platform::Image::make({w, h}, platform::Color::rgb(0, 0, 1));
    image->drawInto([&](platform::GraphicsContext& g) {
        g.fillRect({0, h / 2, w, h / 2}, platform::Color::rgb(1, 0, 0));
    });
    return image;
}

}  // namespace desktoptest
